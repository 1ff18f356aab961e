// The font preview grid: cells of the sample in each font, made near the view.
#include "ui/controls/FontPreview.h"

#include <cairo.h>

#include <algorithm>

#include "model/font/FontRecord.h"
#include "model/object/Object.h"
#include "model/text/ObjectGroupText.h"
#include "ui/core/GdiText.h"

namespace {
constexpr double kUnits = 96.0;
constexpr std::uint32_t kField = 0x00DDDDDD;
constexpr std::uint32_t kCell = 0x00FFFFFF;
constexpr std::uint32_t kFrame = 0x00BBBBBB;
constexpr std::uint32_t kSelectedFrame = 0x00FF0000; // blue
constexpr std::uint32_t kPictureFlags = 7;
/// Cells narrower than this get wider gaps, so that the names fit.
constexpr int kMinimumColumn = 150;
constexpr int kLabelHeight = 14;
constexpr int kLabelPoints = 10;
constexpr int kPictureInset = 4;

// Works on a clone, so the sample keeps its own font and colours. A sample that is not a group
// text takes no font and is merely painted black. A null result leaves the cell without a picture.
std::unique_ptr<CQN_VeskObject> StandardPicture(const CQN_VeskObject& sample, const FontRecord& font,
                                                FontPackageReader* reader)
{
    std::unique_ptr<CQN_VeskObject> picture = sample.Clone(CloneGeometry);
    if (!picture)
        return nullptr;
    if (auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(picture.get()))
        (void)text->SetFont(&font, reader, true);
    picture->SetFillColor(CQN_Color::FromRgb(0, 0, 0));
    picture->SetStrokeColor(CQN_Color::FromRgb(0, 0, 0));
    return picture;
}
} // namespace

CQN_VeskControlFontPreview::CQN_VeskControlFontPreview() = default;
CQN_VeskControlFontPreview::~CQN_VeskControlFontPreview() = default;

// pictures_ runs parallel to fonts_, one slot per font and null until made, and selection_ holds
// indices into both. The three must change together, so pictures and selection are dropped before
// the new list arrives. The records are not copied and must live as long as they are listed.
void CQN_VeskControlFontPreview::SetFonts(std::vector<const FontRecord*> fonts)
{
    FreePictures();
    fonts_ = std::move(fonts);
    pictures_.resize(fonts_.size());
    if (sample_ != nullptr)
        MakePictures(0);
    Stale(false);
}

void CQN_VeskControlFontPreview::FreePictures()
{
    pictures_.clear();
    pictures_.resize(fonts_.size());
    selection_.clear();
    // Counts the pictures held now; picturesMade_ is not reset and goes on counting those ever
    // made.
    pictureCount_ = 0;
}

void CQN_VeskControlFontPreview::SetSample(const CQN_VeskObject* object)
{
    FreePictures();
    // Only the pointer is kept, and it is read again whenever pictures are made, so the object
    // must live until another sample or null is set.
    sample_ = object;
    selectedOnly_ = false;
    if (object != nullptr) {
        double width = 1, height = 1;
        const_cast<CQN_VeskObject*>(object)->GetSize(width, height);
        // At kUnits per unit of size, a width of 1.5 gives a cell of 144 before the zoom.
        cellWidthUnits_ = static_cast<int>(kUnits * width);
        cellHeightUnits_ = static_cast<int>(kUnits * height);
        MakePictures(0);
    } else {
        cellWidthUnits_ = cellHeightUnits_ = 100;
    }
    Stale(false);
}

// Fills the empty slots among the kBatch fonts from first on and keeps pictures already made. One
// that fails stays null and is tried again by the next call that covers it.
void CQN_VeskControlFontPreview::MakePictures(int first)
{
    if (sample_ == nullptr)
        return;
    const int end = std::min(static_cast<int>(fonts_.size()), first + kBatch);
    for (int i = std::max(0, first); i < end; ++i) {
        if (pictures_[static_cast<std::size_t>(i)] || fonts_[static_cast<std::size_t>(i)] == nullptr)
            continue;
        const FontRecord& font = *fonts_[static_cast<std::size_t>(i)];
        pictures_[static_cast<std::size_t>(i)] = maker_ ? maker_(*sample_, font) : StandardPicture(*sample_, font, reader_);
        if (pictures_[static_cast<std::size_t>(i)]) {
            ++pictureCount_;
            ++picturesMade_;
        }
    }
}

void CQN_VeskControlFontPreview::ForgetPicturesOutside(int firstPosition, int lastPosition)
{
    // A batch ahead and a screen either side stay, so that scrolling back
    // and forth does not make them again.
    const int reach = kBatch + (lastPosition - firstPosition + 1);
    const int low = firstPosition - reach, high = lastPosition + reach;
    // low and high are grid positions, not font indices. In the selected-only grid they go through
    // selection_ first: with {4, 9, 30}, position 1 keeps picture 9. In the full grid the two
    // numbers are the same, so the loop further down compares i directly.
    if (selectedOnly_) {
        std::vector<bool> keep(pictures_.size(), false);
        for (int p = std::max(0, low); p <= high && p < static_cast<int>(selection_.size()); ++p)
            keep[static_cast<std::size_t>(selection_[static_cast<std::size_t>(p)])] = true;
        for (std::size_t i = 0; i < pictures_.size(); ++i)
            if (!keep[i] && pictures_[i]) {
                pictures_[i].reset();
                --pictureCount_;
            }
        return;
    }
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i] && (static_cast<int>(i) < low || static_cast<int>(i) > high)) {
            pictures_[i].reset();
            --pictureCount_;
        }
}

void CQN_VeskControlFontPreview::SetSelectedOnly(bool selectedOnly)
{
    selectedOnly_ = selectedOnly;
    Stale(false);
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(0, 0);
}

void CQN_VeskControlFontPreview::SetZoom(double zoom)
{
    zoom_ = zoom;
    Stale(false);
}

void CQN_VeskControlFontPreview::ClearSelection()
{
    selection_.clear();
    Stale(false);
}

// --- layout and hits ---------------------------------------------------------------------------

CQN_VeskControlFontPreview::Layout CQN_VeskControlFontPreview::ComputeLayout() const
{
    // A cell 100 wide adds 50 to both the column gap and the left margin. At least one column is
    // kept, even in a view narrower than a cell, because the row count divides by it. Rows round
    // up: 10 cells in 4 columns make (10 + 3) / 4 = 3.
    Layout layout;
    layout.cellWidth = static_cast<int>(cellWidthUnits_ * zoom_);
    layout.cellHeight = static_cast<int>(cellHeightUnits_ * zoom_);
    if (layout.cellWidth < kMinimumColumn) {
        layout.columnGap += kMinimumColumn - layout.cellWidth;
        layout.leftMargin += kMinimumColumn - layout.cellWidth;
    }
    layout.columns = std::max(1, (viewWidth_ - layout.leftMargin) / (layout.cellWidth + layout.columnGap));
    layout.cells = selectedOnly_ ? static_cast<int>(selection_.size()) : static_cast<int>(fonts_.size());
    const int rows = (layout.cells + layout.columns - 1) / layout.columns;
    layout.contentHeight = rows * (layout.cellHeight + layout.rowGap) + layout.topMargin;
    return layout;
}

int CQN_VeskControlFontPreview::FontAt(int position) const
{
    if (position < 0)
        return -1;
    if (selectedOnly_)
        return position < static_cast<int>(selection_.size()) ? selection_[static_cast<std::size_t>(position)] : -1;
    return position < static_cast<int>(fonts_.size()) ? position : -1;
}

int CQN_VeskControlFontPreview::HitTest(int x, int y) const
{
    const Layout layout = ComputeLayout();
    int sx = 0, sy = 0;
    GetHostScrollPosition(sx, sy);
    sy = std::max(0, sy);
    const int p = layout.cellWidth + layout.columnGap, q = layout.cellHeight + layout.rowGap;
    const int dx = x - layout.leftMargin, dy = y + sy - layout.topMargin;
    // Tested before the division, which rounds towards zero and would put a small negative dx in
    // column 0.
    if (dx < 0 || dy < 0)
        return -1; // the margins before the first cell
    const int column = dx / p;
    // With p = 170 and a gap of 20, dx = 160 gives column 0, and 170 - 20 = 150 is less than 160,
    // so the point is in the gap. Rows have no such test: the strip under a cell, where its name
    // is drawn, counts as the cell.
    if (p * (column + 1) - layout.columnGap < dx || column >= layout.columns)
        return -1; // a gap, or beside the last column: not a cell of the next row
    return FontAt(column + dy / q * layout.columns);
}

bool CQN_VeskControlFontPreview::OnClick(int x, int y)
{
    const int font = HitTest(x, y);
    if (font < 0)
        return false;
    // lower_bound finds the place that keeps selection_ sorted, which this search and the
    // binary_search in PaintGrid rely on. With {2, 5, 9}, a click on 5 leaves {2, 9} and one on 7
    // gives {2, 5, 7, 9}.
    const auto at = std::lower_bound(selection_.begin(), selection_.end(), font);
    if (at != selection_.end() && *at == font)
        selection_.erase(at);
    else
        selection_.insert(at, font);
    // Shown in full, the grid changes only its outlines.
    Stale(!selectedOnly_);
    // In the selected-only grid a click takes the cell out of view, so the content height can
    // shrink and the scroll bars must follow.
    if (selectedOnly_)
        if (CQN_ControlScrollView* host = GetHost()) {
            int sx = 0, sy = 0;
            GetHostScrollPosition(sx, sy);
            host->UpdateScrollBars(sx, sy);
        }
    selectionEvent.Fire(this);
    return false;
}

// --- scroll view protocol ------------------------------------------------------------------------

bool CQN_VeskControlFontPreview::Subclass()
{
    if (!CQN_ControlScrollViewContent::Subclass())
        return false;
    int width = 0, height = 0;
    if (GetSize(width, height) && width > 0 && height > 0) {
        viewWidth_ = width;
        viewHeight_ = height;
    }
    pictures_.resize(fonts_.size());
    Stale(false);
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(0, 0);
    return true;
}

void CQN_VeskControlFontPreview::GetContentSize(int& width, int& height) const
{
    // The columns wrap to the view, so only the height calls for scrolling.
    width = viewWidth_;
    height = ComputeLayout().contentHeight;
}

void CQN_VeskControlFontPreview::ScrollTo(int x, int y)
{
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(x, y);
    Stale(false);
}

void CQN_VeskControlFontPreview::Redraw(bool /*flag*/) { Stale(false); }

void CQN_VeskControlFontPreview::ContentHook(long /*a*/, long /*b*/, long /*c*/) { Stale(false); }

bool CQN_VeskControlFontPreview::OnMouseDown(int x, int y, unsigned /*keys*/) { return OnClick(x, y); }

bool CQN_VeskControlFontPreview::OnWheel(int delta)
{
    const Layout layout = ComputeLayout();
    int x = 0, y = 0;
    GetHostScrollPosition(x, y);
    // Each full 120 of delta moves one row, and a positive delta moves up: 240 at a row pitch of
    // 200 takes 400 from y.
    ScrollTo(x, y - delta / 120 * (layout.cellHeight + layout.rowGap));
    return true;
}

bool CQN_VeskControlFontPreview::OnResize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    viewWidth_ = width;
    viewHeight_ = height;
    Stale(false);
    if (CQN_ControlScrollView* host = GetHost()) {
        int sx = 0, sy = 0;
        GetHostScrollPosition(sx, sy);
        host->UpdateScrollBars(sx, sy); // the columns, and so the height, follow the width
    }
    return true;
}

// --- painting ------------------------------------------------------------------------------------

void CQN_VeskControlFontPreview::Stale(bool framesOnly)
{
    // Outlines can be redrawn over the kept surface, while other changes need the cells painted
    // again. Setting one flag does not clear the other.
    if (framesOnly)
        framesStale_ = true;
    else
        stale_ = true;
    Invalidate();
}

// Paints only the rows near the view. With framesOnly, just the outlines are drawn over the fills,
// pictures and names already there, so the context must hold an earlier full painting at the same
// scroll position and layout.
void CQN_VeskControlFontPreview::PaintGrid(CQN_DrawingContext& context, int width, int height, bool framesOnly)
{
    if (width != viewWidth_ || height != viewHeight_) {
        viewWidth_ = width;
        viewHeight_ = height;
    }
    const Layout layout = ComputeLayout();
    if (!framesOnly)
        context.FillRect({0, 0, width, height}, kField);
    int sx = 0, sy = 0;
    GetHostScrollPosition(sx, sy);
    const int y = std::max(0, sy);
    const int q = layout.cellHeight + layout.rowGap;
    // Skips the whole rows above the view: at y = 450, q = 200 and 4 columns it starts at position
    // 8, and top moves up by the 50 left over. A scroll beyond the last cell starts at the first
    // one instead.
    int position = y / q * layout.columns;
    if (position >= layout.cells)
        position = 0;
    int top = layout.topMargin - y % q;
    const int rows = (height - layout.topMargin) / q + (layout.cells % layout.columns != 0 ? 1 : 0) + 2;

    GdiTextContext text;
    InitGdiTextContext(text);
    (void)SetGdiTextContextFontSize(text, kLabelPoints);
    context.SetFont(text.font);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    const int firstPosition = position;
    for (int row = 0; row < rows && position < layout.cells; ++row, top += q) {
        int x = layout.leftMargin;
        for (int column = 0; column < layout.columns && position < layout.cells; ++column, ++position) {
            // The loop keeps position below layout.cells, so FontAt does not return -1 and the
            // result can index pictures_ and fonts_.
            const int font = FontAt(position);
            const int w = layout.cellWidth, h = layout.cellHeight;
            if (!framesOnly)
                context.FillRect({x, top, x + w, top + h}, kCell);
            const bool selected = selectedOnly_ || std::binary_search(selection_.begin(), selection_.end(), font);
            context.SetColor(selected ? kSelectedFrame : kFrame);
            // The half offset centres the one-unit line on a pixel at scale 1; on whole
            // coordinates it would spread over two.
            cairo_rectangle(cr, x + 0.5, top + 0.5, std::max(0, w - 1), std::max(0, h - 1));
            cairo_stroke(cr);
            CQN_VeskObject* picture = pictures_[static_cast<std::size_t>(font)].get();
            if (picture == nullptr && sample_ != nullptr) {
                // A cell that comes back into view gets its picture (and
                // the batch after it) now, drawn in this painting: nothing
                // else would repaint the cell.
                MakePictures(font);
                picture = pictures_[static_cast<std::size_t>(font)].get();
            }
            if (picture != nullptr && !framesOnly)
                picture->DrawPreview(context, {x + kPictureInset, top + kPictureInset, x + w - kPictureInset,
                                               top + h - kPictureInset},
                                     kPictureFlags);
            if (!framesOnly && fonts_[static_cast<std::size_t>(font)] != nullptr) {
                context.SetColor(0);
                context.DrawText(fonts_[static_cast<std::size_t>(font)]->GetFaceName().Str(),
                                 {x, top + h, x + w, top + h + kLabelHeight}, 1);
            }
            x += w + layout.columnGap;
        }
    }
    cairo_restore(cr);
    // Waits until the loop has ended, when the painted range is known; position - 1 is the last
    // cell painted.
    if (!framesOnly && position > firstPosition)
        ForgetPicturesOutside(firstPosition, position - 1);
}

bool CQN_VeskControlFontPreview::EnsureSurface()
{
    int width = 0, height = 0;
    bool remade = false;
    if (!FitKeptSurface(surface_, width, height, remade))
        return false;
    // A new surface holds no earlier painting to draw outlines over.
    if (remade)
        stale_ = true;
    const double ratio = GetDevicePixelRatio();
    if (stale_ || framesStale_) {
        cairo_t* cr = surface_->GetCairo();
        cairo_save(cr);
        cairo_scale(cr, ratio, ratio);
        // A full repaint wins when both flags are set, and it covers the outlines too, so both are
        // cleared afterwards.
        PaintGrid(*surface_, width, height, !stale_);
        cairo_restore(cr);
        stale_ = framesStale_ = false;
    }
    return true;
}

const CQN_DrawingContext* CQN_VeskControlFontPreview::PresentedSurface() const
{
    auto* self = const_cast<CQN_VeskControlFontPreview*>(this); // the kept picture fills on demand
    return self->EnsureSurface() ? surface_.get() : nullptr;
}

void CQN_VeskControlFontPreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // Goes straight into the given context and leaves the kept surface and its stale flags as they
    // are.
    PaintGrid(context, width, height, false);
}
