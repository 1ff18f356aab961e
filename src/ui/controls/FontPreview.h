#pragma once
/// The font preview grid: a sample text set in every font of a font list,
/// as a scrolling grid of cells with the font's name under each. A click
/// selects or lets go of a font; the grid can show only the selected fonts
/// and scale its cells.
///
/// The pictures are copies of the sample set in each font. They are made
/// for the first 40 fonts at once and then in batches of at most 40 as
/// cells come into view; pictures far from the view are let go again, so
/// scrolling a long list keeps only what is near the view. A click redraws
/// only the cell outlines.
///
/// The dialog owns the grid, its scroll view and bar, and borrows the grid
/// the font list and the sample, which stay alive while shown. Positions are
/// logical pixels of the control; cell sizes at zoom 1 are internal units
/// (96 to the inch). Interface thread only.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/draw/DrawingContext.h"
#include "ui/controls/Scrolling.h"
#include "ui/core/Event.h"

class CQN_VeskObject;
class FontPackageReader;
class FontRecord;

class CQN_VeskControlFontPreview : public CQN_ControlScrollViewContent
{
public:
    /// The picture of the sample in one font; null when none can be made.
    using PictureMaker = std::function<std::unique_ptr<CQN_VeskObject>(const CQN_VeskObject& sample,
                                                                       const FontRecord& font)>;
    /// How many pictures are made at once.
    static constexpr int kBatch = 40;

    CQN_VeskControlFontPreview();
    ~CQN_VeskControlFontPreview() override;

    /// The fonts shown, in order (borrowed); the pictures and the selection go.
    void SetFonts(std::vector<const FontRecord*> fonts);
    [[nodiscard]] const std::vector<const FontRecord*>& GetFonts() const { return fonts_; }
    /// Passed to each copy's font change (the main window's font settings).
    void SetFontPackageReader(FontPackageReader* reader) { reader_ = reader; }
    /// Replaces the standard picture: a copy of the sample set in the font,
    /// filled and stroked black.
    void SetPictureMaker(PictureMaker maker) { maker_ = std::move(maker); }

    /// The text shown in every font (borrowed; null: empty cells).
    void SetSample(const CQN_VeskObject* object);
    /// Shows only the selected fonts; the host scrolls back to the top.
    void SetSelectedOnly(bool selectedOnly);
    [[nodiscard]] bool IsSelectedOnly() const { return selectedOnly_; }
    /// Scale of the cells (the slider position / 100).
    void SetZoom(double zoom);
    [[nodiscard]] double GetZoom() const { return zoom_; }
    /// The selected font indices, ascending.
    [[nodiscard]] const std::vector<int>& GetSelection() const { return selection_; }
    void ClearSelection();

    /// The font index under a point, or -1 (gaps, margins, beside the last
    /// column and below the last cell pick nothing).
    [[nodiscard]] int HitTest(int x, int y) const;
    /// Selects or lets go of the font under the point; fires selectionEvent.
    bool OnClick(int x, int y);

    bool Subclass() override;
    void GetContentSize(int& width, int& height) const override;
    void ScrollTo(int x, int y) override;
    void Redraw(bool flag) override;
    void ContentHook(long a, long b, long c) override;
    bool OnMouseDown(int x, int y, unsigned keys) override;
    /// One notch scrolls one row.
    bool OnWheel(int delta) override;
    bool OnResize(int width, int height) override;
    void OnPaint(CQN_DrawingContext& context, int width, int height) override;

    /// The grid's geometry for the current cells, zoom and view width.
    struct Layout
    {
        int cellWidth = 0, cellHeight = 0; ///< pixels
        int leftMargin = 10, topMargin = 10, columnGap = 16, rowGap = 30;
        int columns = 1;
        int cells = 0; ///< shown
        int contentHeight = 0;
    };
    [[nodiscard]] Layout ComputeLayout() const;
    /// The cell size at zoom 1, internal units.
    [[nodiscard]] int GetCellWidthUnits() const { return cellWidthUnits_; }
    [[nodiscard]] int GetCellHeightUnits() const { return cellHeightUnits_; }
    /// Pictures alive now and made so far.
    [[nodiscard]] int GetPictureCount() const { return pictureCount_; }
    [[nodiscard]] long GetPicturesMade() const { return picturesMade_; }
    /// Paints the grid as the window shows it (the benches and tests).
    void PaintGrid(CQN_DrawingContext& context, int width, int height, bool framesOnly);

    TQN_UiEvent<CQN_VeskControlFontPreview*> selectionEvent;

protected:
    [[nodiscard]] const CQN_DrawingContext* PresentedSurface() const override;

private:
    /// Font index of a shown cell.
    [[nodiscard]] int FontAt(int position) const;
    /// Pictures of the font and those after it, at most kBatch.
    void MakePictures(int first);
    /// Lets go of the pictures of cells far from the shown positions.
    void ForgetPicturesOutside(int firstPosition, int lastPosition);
    void FreePictures();
    void Stale(bool framesOnly);
    bool EnsureSurface();

    std::vector<const FontRecord*> fonts_;
    std::vector<std::unique_ptr<CQN_VeskObject>> pictures_;
    std::vector<int> selection_;
    const CQN_VeskObject* sample_ = nullptr;
    FontPackageReader* reader_ = nullptr;
    PictureMaker maker_;
    bool selectedOnly_ = false;
    double zoom_ = 1.0;
    int cellWidthUnits_ = 100, cellHeightUnits_ = 100;
    int viewWidth_ = 400, viewHeight_ = 1;
    int pictureCount_ = 0;
    long picturesMade_ = 0;
    std::unique_ptr<CQN_DrawingContext> surface_;
    bool stale_ = true;
    bool framesStale_ = false;
};
