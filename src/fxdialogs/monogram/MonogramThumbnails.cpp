/*
 * Shows a folder's entries as a scrolling grid of cards. Size, zoom and entry count go through
 * ComputeGrid into columns_, rows_ and contentHeight_, which painting, hit testing and scrolling
 * all read, so the grid must be laid out again with Relayout after SetZoom. Painting asks Card for
 * a 100-pixel surface, made on first use and kept until SetFolder, and scales it to the cell.
 * Mouse moves and scrolling both keep hovered_ up to date, and the painter draws that card last.
 */
#include "fxdialogs/monogram/MonogramThumbnails.h"

#include "formats/svg/ImporterSvg.h"
#include "foundation/draw/DrawingContext.h"
#include "library/FileEntry.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/Object.h"
#include "ui/core/Icons.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr int kCard = 100;   ///< the card's side in pixels, before zooming
constexpr int kBacking = 96; ///< the card's backing, at (2, 2)
constexpr int kBackingAt = 2;
/// How far the raised card's backing lies up and to the left of its cell.
constexpr int kRaise = 6;
constexpr int kPicture = 80; ///< the preview inside the backing, at (10, 10)

constexpr int kBackingIcon = 357;

/// The card picture of icon 357, drawn once by the program's own SVG
/// reading; null when the icon or the preview drawing is missing.
cairo_surface_t* BackingIcon()
{
    // The lambda runs on the first call only; its result, null included, is kept for the rest of
    // the run.
    static cairo_surface_t* icon = []() -> cairo_surface_t* {
        const std::string file = FindIconFile(kBackingIcon);
        const CQN_VeskPreviewDrawing& drawing = PreviewDrawing();
        if (file.empty() || !drawing.draw)
            return nullptr;
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CQN_VeskObjectImporterSvg importer;
        std::unique_ptr<CQN_VeskObject> card = importer.ImportFromMemory(text.data(), text.size(), 0);
        if (card == nullptr)
            return nullptr;
        std::vector<CQN_VeskObject*> parts;
        if (drawing.collect)
            drawing.collect(*card, 1, parts);
        // Without a collected part the imported object itself is drawn. The parts are plain
        // pointers, so card must stay alive until the drawing is done.
        if (parts.empty())
            parts.push_back(card.get());
        CQN_DrawingContext context;
        if (!context.CreateSurface(kCard, kCard, DrawingSurfaceKind::Image))
            return nullptr;
        context.ClearTransparent();
        // the drawing's own extent, from the rim to the shadow's far edge
        drawing.draw(parts, context, {2, 2, kCard, kCard}, 7, nullptr);
        // The added reference lets the surface outlive the local context.
        return cairo_surface_reference(context.GetSurface());
    }();
    return icon;
}

/// The backing of a card: icon 357, or without it a white card with a
/// soft grey rim and shadow.
void DrawBacking(cairo_t* cr)
{
    if (cairo_surface_t* icon = BackingIcon()) {
        cairo_set_source_surface(cr, icon, 0, 0);
        cairo_paint(cr);
        return;
    }
    // The grey square covers 4 to 100 and the white one 2 to 98, which leaves a strip of 2 pixels
    // at the right and bottom as the shadow.
    cairo_set_source_rgb(cr, 0.70, 0.70, 0.70);
    cairo_rectangle(cr, 4, 4, kBacking, kBacking);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 2, 2, kBacking, kBacking);
    // Filling with preserve keeps the path, so the stroke below can draw the rim along the same
    // square.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.62, 0.62, 0.62);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

} // namespace

MonogramPictureRect FitMonogramPicture(int pictureWidth, int pictureHeight, int left, int top, int width, int height)
{
    MonogramPictureRect r{0, 0, pictureWidth, pictureHeight};
    // An empty picture gets an empty rectangle at the corner; this also keeps zero out of the
    // divisions below.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return {left, top, 0, 0};
    if (pictureWidth > width || pictureHeight > height) {
        // The tighter direction decides: 200 x 100 into 100 x 100 gives 0.5, so 100 x 50 at top
        // 25. At least one pixel is kept, as for 1000 x 2, whose height would otherwise truncate
        // to 0.
        const double scale = std::min(double(width) / pictureWidth, double(height) / pictureHeight);
        r.width = std::max(1, static_cast<int>(pictureWidth * scale));
        r.height = std::max(1, static_cast<int>(pictureHeight * scale));
    }
    r.left = left + width / 2 - r.width / 2;
    r.top = top + height / 2 - r.height / 2;
    return r;
}

void CQN_VeskControlMonogramThumbnails::SurfaceFree::operator()(_cairo_surface* surface) const
{
    cairo_surface_destroy(surface);
}

CQN_VeskControlMonogramThumbnails::CQN_VeskControlMonogramThumbnails() = default;
CQN_VeskControlMonogramThumbnails::~CQN_VeskControlMonogramThumbnails() = default;

// cards_ gets one empty slot for each child counted here, and Card indexes it unchecked, so a
// folder whose children change must be set again. The hover is reset before Relayout, which may
// find a new one under a resting pointer.
void CQN_VeskControlMonogramThumbnails::SetFolder(CQN_VeskFileEntry* folder)
{
    folder_ = folder;
    cards_.clear();
    cards_.resize(static_cast<std::size_t>(GetEntryCount()));
    hovered_ = selected_ = -1;
    scrollY_ = 0;
    Relayout();
}

void CQN_VeskControlMonogramThumbnails::SetZoom(double zoom)
{
    // The limits give cells of 10 to 400 pixels.
    zoom_ = std::clamp(zoom, 0.1, 4.0);
}

int CQN_VeskControlMonogramThumbnails::GetEntryCount() const
{
    return folder_ != nullptr ? static_cast<int>(folder_->Children().size()) : 0;
}

CQN_VeskFileEntry* CQN_VeskControlMonogramThumbnails::GetEntryAt(int index) const
{
    // The -1 that HitTest gives for a miss ends here as null, which OnMouseDown relies on.
    if (index < 0 || index >= GetEntryCount())
        return nullptr;
    return folder_->Children()[static_cast<std::size_t>(index)].get();
}

void CQN_VeskControlMonogramThumbnails::ComputeGrid()
{
    const int cell = std::max(1, CellSize());
    const int n = GetEntryCount();
    // With a width of 320, cells of 50 and 20 entries there are 6 columns and, rounded up, 4 rows.
    // When all entries fit in one row, or not even one cell fits the width, everything goes into a
    // single row.
    columns_ = width_ / cell;
    if (columns_ >= n || columns_ <= 0)
        columns_ = n;
    rows_ = columns_ > 0 ? (n + columns_ - 1) / columns_ : 0;
    contentHeight_ = rows_ * cell;
}

void CQN_VeskControlMonogramThumbnails::Relayout()
{
    // The grid comes first because SetScrollY clamps against its height and hit tests with its
    // columns; the bar then gets the clamped position.
    ComputeGrid();
    SetScrollY(scrollY_);
    UpdateBar();
    Invalidate();
}

void CQN_VeskControlMonogramThumbnails::SetScrollBar(CQN_ControlScrollBar* bar)
{
    bar_ = bar;
    if (bar_ != nullptr)
        bar_->positionEvent.Connect([this](long position) {
            SetScrollY(static_cast<int>(position));
            Invalidate();
        });
    UpdateBar();
}

void CQN_VeskControlMonogramThumbnails::UpdateBar()
{
    if (bar_ == nullptr)
        return;
    bar_->lineStep = std::max(1, CellSize());
    bar_->SetRangeMax(std::max(0, contentHeight_ - height_));
    bar_->SetPosition(scrollY_);
}

void CQN_VeskControlMonogramThumbnails::SetScrollY(int y)
{
    // Content shorter than the control gives an upper limit of 0, which pins the grid to the top.
    // Repainting is left to the caller.
    scrollY_ = std::clamp(y, 0, std::max(0, contentHeight_ - height_));
    if (pointerInside_)
        hovered_ = HitTest(pointerX_, pointerY_);
}

int CQN_VeskControlMonogramThumbnails::HitTest(int x, int y) const
{
    const int cell = CellSize();
    // A cell of 8 pixels or less is all rim. Without the check on the right edge, a point beside
    // the grid would count as the first cell of the next row.
    if (folder_ == nullptr || cell <= 2 * kGutter || x < kGutter || y < kGutter || x >= columns_ * cell)
        return -1;
    // With cells of 50, 6 columns and scrollY_ 30, the point (60, 40) lies at content height 70,
    // in column 1 and row 1, so it hits index 7.
    const int contentY = y + scrollY_;
    const int column = x / cell, row = contentY / cell;
    const int inX = x - column * cell, inY = contentY - row * cell;
    if (inX < kGutter || inY < kGutter || inX >= cell - kGutter || inY >= cell - kGutter)
        return -1;
    const int index = column + columns_ * row;
    return index < GetEntryCount() ? index : -1;
}

// The index must be valid, as neither the slot nor the entry is checked. A card without a readable
// preview stays a bare backing and is not tried again until SetFolder.
_cairo_surface* CQN_VeskControlMonogramThumbnails::Card(int index)
{
    Surface& card = cards_[static_cast<std::size_t>(index)];
    if (card != nullptr)
        return card.get();
    card.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCard, kCard));
    cairo_t* cr = cairo_create(card.get());
    DrawBacking(cr);
    if (const auto bytes = GetEntryAt(index)->ReadThumbnailBytes()) {
        ++decodes_;
        if (cairo_surface_t* picture = DecodeThumbnailPicture(*bytes)) {
            const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
            // The preview is fitted into the card and shown at 80 % inside the backing.
            const MonogramPictureRect in = FitMonogramPicture(w, h, 0, 0, kCard, kCard);
            cairo_save(cr);
            // Read from the last transform to the first: the picture is scaled to its fitted size,
            // moved to its centred place, then shrunk into 10 to 90 of the card. A picture of 200
            // x 100 ends up at 10 to 90 across and 30 to 70 down.
            cairo_translate(cr, 10, 10);
            cairo_scale(cr, 0.8, 0.8);
            cairo_translate(cr, in.left, in.top);
            cairo_scale(cr, double(in.width) / w, double(in.height) / h);
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(picture);
        }
    }
    cairo_destroy(cr);
    return card.get();
}

void CQN_VeskControlMonogramThumbnails::GetContentSize(int& width, int& height) const
{
    width = columns_ * CellSize();
    height = contentHeight_;
}

void CQN_VeskControlMonogramThumbnails::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, kEmptyColor);
    const int cell = CellSize();
    if (folder_ == nullptr || columns_ <= 0 || cell <= 0)
        return;
    cairo_t* cr = context.GetCairo();
    const double scale = cell / double(kCard);
    // Only rows that touch the visible part are drawn, so cards further down are not decoded yet.
    // With cells of 50, scrollY_ 120 and height 100 these are rows 2 to 4.
    const int firstRow = scrollY_ / cell;
    const int lastRow = std::min(rows_ - 1, (scrollY_ + height) / cell);
    const auto drawCard = [&](int index, double x, double y) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, Card(index), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < columns_; ++column) {
            const int index = row * columns_ + column;
            if (index >= GetEntryCount())
                break;
            // The hovered card is left for last; drawn here, later neighbours could not be covered
            // by it, and above zoom 1 its scaled copy would show around the full-size one.
            if (index != hovered_)
                drawCard(index, column * cell, row * cell - scrollY_);
        }
    // The hovered card is shown at its full size over its neighbours, lifted
    // up and to the left of its cell and kept inside the control.
    if (hovered_ >= 0 && hovered_ < GetEntryCount()) {
        const int column = hovered_ % columns_, row = hovered_ / columns_;
        // A control smaller than the backing is not clamped, because std::clamp needs its lower
        // limit not to exceed the upper.
        const auto inside = [](int at, int extent) {
            return extent >= kBacking ? std::clamp(at, 0, extent - kBacking) : at;
        };
        // In a control 320 wide with cells of 50, column 0 moves from -6 to 0 and column 5 from
        // 244 to 224.
        const int x = inside(column * cell - kRaise, width),
                  y = inside(row * cell - scrollY_ - kRaise, height);
        cairo_save(cr);
        // The card is shifted by its 2-pixel margin so that the backing starts at (x, y); the
        // rectangle cuts off the rest of the card.
        cairo_set_source_surface(cr, Card(hovered_), x - kBackingAt, y - kBackingAt);
        cairo_rectangle(cr, x, y, kBacking, kBacking);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

bool CQN_VeskControlMonogramThumbnails::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    SetFocus();
    // A click on a rim or an empty place clears the selection and calls nothing.
    selected_ = HitTest(x, y);
    if (CQN_VeskFileEntry* entry = GetEntryAt(selected_); entry != nullptr && chosen)
        chosen(entry);
    return true;
}

bool CQN_VeskControlMonogramThumbnails::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    pointerInside_ = true;
    pointerX_ = x;
    pointerY_ = y;
    const int index = HitTest(x, y);
    if (index != hovered_) {
        hovered_ = index;
        Invalidate();
    }
    return true;
}

bool CQN_VeskControlMonogramThumbnails::OnMouseLeave()
{
    // Cleared so that later scrolling does not raise a card again.
    pointerInside_ = false;
    if (hovered_ >= 0) {
        hovered_ = -1;
        Invalidate();
    }
    return true;
}

bool CQN_VeskControlMonogramThumbnails::OnResize(int width, int height)
{
    width_ = width;
    height_ = height;
    Relayout();
    return true;
}

bool CQN_VeskControlMonogramThumbnails::OnWheel(int delta)
{
    // A delta of 120 moves one row up: with cells of 50, scrollY_ goes from 120 to 70.
    SetScrollY(scrollY_ - delta / 120 * std::max(1, CellSize()));
    UpdateBar();
    Invalidate();
    return true;
}
