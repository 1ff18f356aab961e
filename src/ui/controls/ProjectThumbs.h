#pragma once
/// Project pictures: a scrolling grid of saved projects, each the preview
/// picture the project file carries with the project's name under it. A
/// project whose file is gone or holds no picture shows a plain card.
///
/// The welcome screen's recent projects and the list of recovered projects
/// are the two grids; each answers a click and a hover in its own way. The
/// pictures are read when the paths are set or reloaded, through a loader
/// the owner gives (the grid itself knows no project format). Positions are
/// logical pixels of the control. Interface thread only.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/files/FilePath.h"
#include "foundation/text/WideString.h"
#include "ui/controls/Scrolling.h"

class CQN_Image;
struct _cairo_surface;

class CQN_VeskControlProjectThumbs : public CQN_ControlScrollViewContent
{
public:
    /// Reads a project's picture; false (or no pixels) when there is none.
    using PreviewLoader = std::function<bool(const CQN_FilePath& path, CQN_Image& picture)>;

    CQN_VeskControlProjectThumbs();
    ~CQN_VeskControlProjectThumbs() override;
    CQN_VeskControlProjectThumbs(const CQN_VeskControlProjectThumbs&) = delete;
    CQN_VeskControlProjectThumbs& operator=(const CQN_VeskControlProjectThumbs&) = delete;

    void SetPreviewLoader(PreviewLoader loader) { loader_ = std::move(loader); }
    /// The projects shown, in order; their pictures are read at once.
    void SetPaths(std::vector<CQN_FilePath> paths);
    [[nodiscard]] const std::vector<CQN_FilePath>& GetPaths() const { return paths_; }
    /// Reads every picture again (a file may have been saved or removed).
    void Reload();
    void Repaint();
    /// Whether the project at the index showed a picture (else a plain card).
    [[nodiscard]] bool HasPicture(int index) const;

    /// The name under a card: the file name without its extension.
    [[nodiscard]] static CQN_WideString CardName(const CQN_FilePath& path);

    /// The grid's geometry for the current paths and view width.
    struct Layout
    {
        int card = 120; ///< square picture area
        int labelHeight = 20;
        int leftMargin = 12, topMargin = 12, gap = 16;
        int columns = 1;
        int contentHeight = 0;
    };
    [[nodiscard]] Layout ComputeLayout() const;
    /// The index of the card under a point (picture or name), or -1.
    [[nodiscard]] int HitTest(int x, int y) const;
    [[nodiscard]] int GetHotIndex() const { return hot_; }

    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    bool Subclass() override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseLeave() override;
    bool OnWheel(int delta) override;
    bool OnResize(int width, int height) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;

    /// Shows the hovered project's path under the pictures (empty: clears it).
    std::function<void(const CQN_WideString& text)> infoText;

protected:
    /// A card was clicked.
    virtual void OnChosen(int /*index*/) {}
    /// The pointer came onto a card, or left every card (-1): tells
    /// `infoText` the card's path.
    virtual void OnHover(int index);
    /// A card drawn as chosen (the recovered list's selection); -1 for none.
    [[nodiscard]] virtual int MarkedIndex() const { return -1; }

private:
    struct SurfaceFree
    {
        void operator()(_cairo_surface* surface) const;
    };
    using Picture = std::unique_ptr<_cairo_surface, SurfaceFree>;
    void SetHot(int index);
    void UpdateBars();

    std::vector<CQN_FilePath> paths_;
    std::vector<Picture> pictures_; ///< one per path; null: a plain card
    PreviewLoader loader_;
    int viewWidth_ = 400, viewHeight_ = 200;
    int hot_ = -1;
};

/// The welcome screen's recent projects: a click asks to open the project,
/// hovering shows its path in the welcome screen's info text.
class CQN_VeskControlWelcomeRecentThumbs : public CQN_VeskControlProjectThumbs
{
public:
    /// Opens the project; true when it opened.
    std::function<bool(const CQN_FilePath& path)> openRequest;

protected:
    void OnChosen(int index) override;
};

/// The recovered projects: a click selects a project and tells the dialog,
/// which takes it as OK and opens the selected one.
class CQN_VeskControlRecoveredDocsThumbs : public CQN_VeskControlProjectThumbs
{
public:
    /// The OnControlNotify code of a chosen project: the dialog answers it
    /// as OK.
    static constexpr int kNotifyChosen = 0x2396;

    [[nodiscard]] int GetSelectedIndex() const { return selected_; }
    /// -1 or an index of the paths; anything else selects nothing.
    void SetSelectedIndex(int index);
    /// Shows the paths again, after the list changed; the selection stays
    /// while it still names a project.
    void Refresh(std::vector<CQN_FilePath> paths);

protected:
    void OnChosen(int index) override;
    [[nodiscard]] int MarkedIndex() const override { return selected_; }

private:
    int selected_ = -1;
};
