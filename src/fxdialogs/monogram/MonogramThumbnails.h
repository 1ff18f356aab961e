#pragma once
/// The grid of monogram thumbnails in the two panes of the Monogram dialog:
/// the entries of one folder as square cells (100 pixels times the zoom),
/// each the package's preview picture on a card. A click chooses the entry
/// under it; the card under the pointer is shown at its full size, raised
/// over its neighbours, until the pointer leaves it or the control. The
/// pane's scroll bar moves the rows.
///
/// Each preview picture is decoded and drawn into its card once per folder;
/// zooming and scrolling only scale the cards. The entries are borrowed
/// from the folder.

#include "ui/controls/Scrolling.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CQN_VeskFileEntry;
struct _cairo_surface;

/// Where a picture of that size goes in the rectangle: scaled down to fit
/// keeping its proportions when it is larger in either direction, kept at
/// its size otherwise, and centred (integer halving).
struct MonogramPictureRect
{
    int left = 0, top = 0, width = 0, height = 0;
};
[[nodiscard]] MonogramPictureRect FitMonogramPicture(int pictureWidth, int pictureHeight, int left, int top,
                                                     int width, int height);

class CQN_VeskControlMonogramThumbnails : public CQN_ControlScrollViewContent
{
public:
    /// The rim of a cell in which clicks choose nothing.
    static constexpr int kGutter = 4;
    /// The colour of empty areas (0x00BBGGRR).
    static constexpr std::uint32_t kEmptyColor = 0x00DDDDDD;

    CQN_VeskControlMonogramThumbnails();
    ~CQN_VeskControlMonogramThumbnails() override;
    CQN_VeskControlMonogramThumbnails(const CQN_VeskControlMonogramThumbnails&) = delete;
    CQN_VeskControlMonogramThumbnails& operator=(const CQN_VeskControlMonogramThumbnails&) = delete;

    /// Shows the entries of the folder (null: nothing) from the top; every
    /// card is drawn again.
    void SetFolder(CQN_VeskFileEntry* folder);
    [[nodiscard]] CQN_VeskFileEntry* GetFolder() const { return folder_; }
    /// Cell size in pixels divided by 100.
    void SetZoom(double zoom);
    [[nodiscard]] double GetZoom() const { return zoom_; }
    /// Lays the grid out for the control's size and repaints.
    void Relayout();
    /// The scroll bar that moves the rows; its range follows the grid.
    void SetScrollBar(CQN_ControlScrollBar* bar);
    /// Also raises the thumbnail that comes to lie under a pointer resting
    /// over the control.
    void SetScrollY(int y);
    [[nodiscard]] int GetScrollY() const { return scrollY_; }

    [[nodiscard]] CQN_VeskFileEntry* GetEntryAt(int index) const;
    [[nodiscard]] int GetEntryCount() const;
    /// The index of the cell under a point of the control, or -1 outside
    /// the cells, in their rims and beside the grid.
    [[nodiscard]] int HitTest(int x, int y) const;
    [[nodiscard]] int CellSize() const { return static_cast<int>(zoom_ * 100); }
    [[nodiscard]] int GetColumns() const { return columns_; }
    [[nodiscard]] int GetRows() const { return rows_; }
    [[nodiscard]] int GetHoveredIndex() const { return hovered_; }
    [[nodiscard]] int GetSelectedIndex() const { return selected_; }
    /// How many preview pictures were decoded since the control was made.
    [[nodiscard]] std::uint64_t DecodeCount() const { return decodes_; }

    /// Called with the entry a click chose.
    std::function<void(CQN_VeskFileEntry* entry)> chosen;

    void GetContentSize(int& width, int& height) const override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    bool OnDoubleClick(int /*x*/, int /*y*/, unsigned /*keys*/) override { return true; }
    bool OnMouseMove(int x, int y, unsigned keys) override;
    bool OnMouseLeave() override;
    bool OnResize(int width, int height) override;
    bool OnWheel(int delta) override;

private:
    struct SurfaceFree
    {
        void operator()(_cairo_surface* surface) const;
    };
    using Surface = std::unique_ptr<_cairo_surface, SurfaceFree>;

    void ComputeGrid();
    /// The card of an entry, drawn on first use.
    _cairo_surface* Card(int index);
    void UpdateBar();

    CQN_VeskFileEntry* folder_ = nullptr;
    double zoom_ = 0.5;
    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0, contentHeight_ = 0;
    int scrollY_ = 0;
    int hovered_ = -1;
    /// Where the pointer last moved over the control, while it is there.
    bool pointerInside_ = false;
    int pointerX_ = 0, pointerY_ = 0;
    int selected_ = -1;
    std::uint64_t decodes_ = 0;
    std::vector<Surface> cards_;
    CQN_ControlScrollBar* bar_ = nullptr;
};
