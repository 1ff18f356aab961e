// The tab bar, thumbnail grid, folder tree and font list of the library browsers.
#include "libraryui/LibraryControls.h"

#include "foundation/draw/DrawingContext.h"
#include "library/ContentContext.h"
#include "model/font/FontPreview.h"
#include "model/object/Object.h"
#include "model/text/ObjectGlyph.h"
#include "ui/files/FileDialog.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>

namespace {

// Paints the panes of the library browsers and turns clicks, drags and wheel steps into calls on
// the host. Selecting a tree folder asks the host to show it; the grid and the list are filled
// through their own ShowFolder and report a chosen entry with ChooseEntry. Such a call may refill
// the control that made it, so the entry is held by an EntryPtr meanwhile. Both grids work out
// columns first, then the scroll range, then the position. The scroll bar reports moves made by
// the user but not positions set by a grid, which keeps the two from calling each other in
// circles.
constexpr std::uint32_t kBackground = 0xffffff;
constexpr std::uint32_t kCellFrame = 0xd8d8d8;
constexpr std::uint32_t kCellSelected = 0xf7e3cc; // a light blue, 0xBBGGRR
constexpr std::uint32_t kTabFill = 0xeeeeee;
constexpr std::uint32_t kTabCurrent = 0xffffff;
constexpr std::uint32_t kTabText = 0x202020;
// Added on both sides of a tab's title.
constexpr int kTabPadding = 14;
// The strip at the foot of a cell kept for the title; DrawCell takes it off the height left for
// the picture.
constexpr int kCaptionHeight = 16;
/// Characters drawn filled and stroked as the file previews draw designs.
constexpr unsigned kPreviewDrawFlags = 7;

/// Draws a character at `scale` pixels per unit with the middle of its
/// bounds at (cx, cy), in lines one pixel wide.
void DrawCentred(CQN_VeskObject& glyph, const CQN_VeskBounds& bounds, CQN_DrawingContext& context,
                 double scale, double cx, double cy)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return;
    // cairo_restore brings back only cairo's own state, so these two fields of the context are
    // saved and put back by hand.
    const double savedScale = context.scale, savedTolerance = context.pathTolerance;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Cairo applies the last transformation first: the middle of the bounds moves to the origin,
    // is scaled there and then lands on (cx, cy). Bounds from (0, 0) to (700, 1000) are shifted by
    // (-350, -500).
    cairo_translate(cr, -(bounds.x0 + bounds.x1) / 2, -(bounds.y0 + bounds.y1) / 2);
    // The width is in the glyph's units, so it is divided by the scale: at 0.1 pixels per unit a
    // line of 10 units comes out one pixel wide.
    cairo_set_line_width(cr, 1 / scale);
    context.scale = scale;
    // Half a pixel in the glyph's units; at a scale of 0.1 that is 5 units.
    context.pathTolerance = 0.5 / scale;
    (void)glyph.Draw(context, kPreviewDrawFlags, nullptr, nullptr);
    cairo_restore(cr);
    context.scale = savedScale;
    context.pathTolerance = savedTolerance;
}

} // namespace

// --- tabs --------------------------------------------------------------------------------------

void CQN_VeskControlMyLibraryTabs::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, kTabFill);
    const std::vector<CQN_WideString> titles = owner_.GetViewTitles();
    const int current = owner_.GetCurrentView();
    // Painting records where each tab lies, and TabAt reads it. The widths depend on the measured
    // text, so before the first paint no tab can be hit.
    edges_.clear();
    cairo_t* cr = context.GetCairo();
    int x = 0;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        cairo_text_extents_t extents{};
        const std::string text = titles[i].ToUtf8String();
        // Set before measuring, as the extents depend on the font size.
        cairo_set_font_size(cr, 12);
        cairo_text_extents(cr, text.c_str(), &extents);
        // A title 45 pixels wide gives a tab of 45 + 2 * 14 = 73 pixels.
        const int tabWidth = static_cast<int>(extents.x_advance) + 2 * kTabPadding;
        if (static_cast<int>(i) == current)
            context.FillRect({x, 0, x + tabWidth, height}, kTabCurrent);
        context.StrokeRect({x, 0, x + tabWidth, height}, kCellFrame);
        context.SetColor(kTabText);
        cairo_move_to(cr, x + kTabPadding, height / 2.0 + 4);
        cairo_show_text(cr, text.c_str());
        edges_.emplace_back(x, x + tabWidth);
        x += tabWidth;
    }
}

// The right edge is not part of a tab, so a border shared by two tabs belongs to the right one:
// with tabs at 0-73 and 73-150, x = 73 answers 1. Past the last tab the answer is -1.
int CQN_VeskControlMyLibraryTabs::TabAt(int x) const
{
    for (std::size_t i = 0; i < edges_.size(); ++i)
        if (x >= edges_[i].first && x < edges_[i].second)
            return static_cast<int>(i);
    return -1;
}

bool CQN_VeskControlMyLibraryTabs::OnMouseDown(int x, int /*y*/, unsigned /*keys*/)
{
    const int tab = TabAt(x);
    if (tab < 0)
        return false;
    owner_.SelectView(tab);
    Invalidate();
    return true;
}

// --- thumbnails --------------------------------------------------------------------------------

CQN_VeskControlMyLibraryThumbnails::CQN_VeskControlMyLibraryThumbnails(CQN_VeskMyLibraryViewHost& owner,
                                                                       const CQN_VeskContentContext& content)
    : owner_(owner), content_(content)
{
}

// The cache owns its surfaces. cairo_surface_destroy ignores null, so pictures that could not be
// made need no test.
CQN_VeskControlMyLibraryThumbnails::~CQN_VeskControlMyLibraryThumbnails()
{
    for (auto& [entry, cached] : thumbnails_)
        cairo_surface_destroy(cached.picture);
}

// Keeps the pictures of entries still in the grid and frees the rest. It works from entries_, so
// it has to run after that list is refilled.
void CQN_VeskControlMyLibraryThumbnails::DropThumbnailsNotShown()
{
    std::set<const CQN_VeskFileEntry*> shown;
    for (const EntryPtr& entry : entries_)
        shown.insert(entry.get());
    for (auto it = thumbnails_.begin(); it != thumbnails_.end();) {
        // A live entry's address is its own; an expired one is dropped anyway.
        const EntryPtr entry = it->first.lock();
        // The lock fails for an entry that no longer exists, and its picture goes as well.
        if (entry != nullptr && shown.count(entry.get()) != 0) {
            ++it;
            continue;
        }
        cairo_surface_destroy(it->second.picture);
        it = thumbnails_.erase(it);
    }
}

// Shows the files directly in the folder, not its subfolders; null empties the grid. The selection
// is cleared and the view returns to the top.
void CQN_VeskControlMyLibraryThumbnails::ShowFolder(CQN_VeskFileEntry* folder)
{
    entries_.clear();
    selected_.reset();
    if (folder != nullptr)
        for (const EntryPtr& child : folder->Children())
            if (!child->IsFolder())
                entries_.push_back(child);
    // The order matters: the range in UpdateBar is computed from the columns that Layout has just
    // set.
    DropThumbnailsNotShown();
    Layout();
    UpdateBar(true);
    Invalidate();
    if (GetHost() != nullptr)
        GetHost()->ScrollTo(0, 0);
}

void CQN_VeskControlMyLibraryThumbnails::SetScale(double scale)
{
    // Scale 1 is a cell of 100 pixels. The result is kept between 16 and 400, so a scale of 0.1
    // gives 16, and cell_ can be used as a divisor.
    const int edge = static_cast<int>(scale * 100.0 + 0.5);
    cell_ = std::clamp(edge, 16, 400);
    // Thumbnail does not compare the picture size when it looks into the cache, so pictures of the
    // old size have to be thrown away here.
    for (auto& [entry, cached] : thumbnails_)
        cairo_surface_destroy(cached.picture);
    thumbnails_.clear();
    Layout();
    UpdateBar(true);
    if (GetHost() != nullptr)
        GetHost()->ScrollTo(0, 0);
    Invalidate();
}

void CQN_VeskControlMyLibraryThumbnails::SetScrollBar(CQN_VeskControlMyLibraryScrollBar* bar)
{
    bar_ = bar;
    if (bar_ != nullptr) {
        bar_->lineStep = 10;
        // The position itself is not needed: painting asks the bar for it through GetScrollY, so a
        // repaint is enough.
        bar_->positionEvent.Connect([this](long) { Invalidate(); });
    }
    UpdateBar(true);
}

// Fits the bar to the present content, either back at the top or as near the old position as the
// new range allows. With 300 pixels of rows in a pane 200 high, the range ends at 100.
void CQN_VeskControlMyLibraryThumbnails::UpdateBar(bool toTop)
{
    if (bar_ == nullptr)
        return;
    int contentWidth = 0, contentHeight = 0;
    GetContentSize(contentWidth, contentHeight);
    const int keep = toTop ? 0 : bar_->GetPosition();
    const int maximum = std::max(0, contentHeight - height_);
    // The range is set before the position, because the bar refuses a position outside its range;
    // the min below keeps it inside.
    bar_->SetRangeMax(maximum);
    (void)bar_->SetPosition(std::min(keep, maximum));
}

// The attached bar is the one source of the vertical position; without a bar the host's scroll
// position is used.
int CQN_VeskControlMyLibraryThumbnails::GetScrollY() const
{
    if (bar_ != nullptr)
        return bar_->GetPosition();
    int x = 0, y = 0;
    GetHostScrollPosition(x, y);
    return y;
}

bool CQN_VeskControlMyLibraryThumbnails::OnWheel(int delta)
{
    if (bar_ == nullptr || delta == 0)
        return false;
    // a step of 10 pixels per notch; a step past either end leaves the position
    const int position = bar_->GetPosition() + (delta > 0 ? -10 : 10);
    if (position >= 0 && position <= bar_->GetRangeMax())
        (void)bar_->SetPosition(position);
    Invalidate();
    return true;
}

void CQN_VeskControlMyLibraryThumbnails::Layout()
{
    // Until the first resize width_ is not known, and the control is asked for its size.
    int width = width_;
    if (width <= 0) {
        int h = 0;
        (void)GetSize(width, h);
    }
    // At least one column, even in a pane narrower than a cell: 350 pixels with cells of 100 give
    // 3, 60 pixels give 1.
    columns_ = std::max(1, width / cell_);
}

// Bit 1 lays the grid out anew and keeps the scroll position where it can; bit 2 repaints. A value
// of 3 does both.
void CQN_VeskControlMyLibraryThumbnails::Refresh(unsigned flags)
{
    if ((flags & 1) != 0) {
        Layout();
        UpdateBar(false);
    }
    if ((flags & 2) != 0)
        Invalidate();
}

void CQN_VeskControlMyLibraryThumbnails::GetContentSize(int& width, int& height) const
{
    // Rounds up to whole rows: 7 entries in 3 columns make (7 + 2) / 3 = 3 rows.
    const int rows = entries_.empty() ? 0 : (static_cast<int>(entries_.size()) + columns_ - 1) / columns_;
    width = columns_ * cell_;
    height = rows * cell_;
}

// Both sizes are stored first, since Layout reads the width and UpdateBar the height.
bool CQN_VeskControlMyLibraryThumbnails::OnResize(int width, int height)
{
    width_ = width;
    height_ = height;
    Layout();
    UpdateBar(false);
    return true;
}

// Answers the cached picture while the entry's path and modification time are unchanged, else
// makes a new one. The cache keeps ownership, so the caller must not destroy the surface.
cairo_surface_t* CQN_VeskControlMyLibraryThumbnails::Thumbnail(const EntryPtr& entry, int edge)
{
    const auto found = thumbnails_.find(entry);
    // A failed picture is not tried again until the file changes.
    if (found != thumbnails_.end() && found->second.path == entry->path.GetPathUtf8() &&
        found->second.modified == entry->modified)
        return found->second.picture;
    ++made_;
    CachedThumbnail& cached = thumbnails_[entry];
    // Frees the outdated picture before its slot is overwritten; otherwise it would leak.
    cairo_surface_destroy(cached.picture);
    cached = {entry->path.GetPathUtf8(), entry->modified, entry->CreateThumbnailBitmap(&content_, edge)};
    return cached.picture;
}

void CQN_VeskControlMyLibraryThumbnails::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, kBackground);
    int scrollX = 0, scrollY = 0;
    GetHostScrollPosition(scrollX, scrollY);
    // The host's value holds for the horizontal direction; the vertical one is replaced by the
    // bar's when there is a bar.
    scrollY = GetScrollY();
    const int firstRow = scrollY / cell_;
    // Includes the row cut off at the bottom: scrolled to 150 in a pane 200 high, cells of 100
    // give rows 1 to 3.
    const int lastRow = (scrollY + height) / cell_;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < columns_; ++column) {
            const std::size_t index = static_cast<std::size_t>(row) * columns_ + column;
            // Indices only grow from here on, so the first one past the end finishes the painting.
            if (index >= entries_.size())
                return;
            DrawCell(context, entries_[index], column * cell_ - scrollX, row * cell_ - scrollY,
                     entries_[index] == selected_);
        }
}

void CQN_VeskControlMyLibraryThumbnails::DrawCell(CQN_DrawingContext& context, const EntryPtr& entry, int x,
                                                  int y, bool selected)
{
    cairo_t* cr = context.GetCairo();
    if (selected)
        context.FillRect({x + 2, y + 2, x + cell_ - 2, y + cell_ - 2}, kCellSelected);
    context.StrokeRect({x + 2, y + 2, x + cell_ - 2, y + cell_ - 2}, kCellFrame);
    // What is left beside the title strip and the margins: a cell of 100 gives a picture of 76,
    // drawn from y + 4 to y + 80, while the title strip begins at y + 82. The smallest cells would
    // give 0 or less, hence the floor of 8.
    const int edge = std::max(8, cell_ - kCaptionHeight - 8);
    if (cairo_surface_t* picture = Thumbnail(entry, edge)) {
        cairo_set_source_surface(cr, picture, x + (cell_ - edge) / 2, y + 4);
        cairo_paint(cr);
    }
    const std::string caption = entry->title.ToUtf8String();
    context.SetColor(kTabText);
    cairo_save(cr);
    // Clips the title to its strip, so that a long one does not run into the next cell. The save
    // and restore around it end the clip.
    cairo_rectangle(cr, x + 4, y + cell_ - kCaptionHeight - 2, cell_ - 8, kCaptionHeight);
    cairo_clip(cr);
    cairo_set_font_size(cr, 10);
    cairo_move_to(cr, x + 4, y + cell_ - 6);
    cairo_show_text(cr, caption.c_str());
    cairo_restore(cr);
}

// Takes a point of the scrolled content, not of the pane; EntryAtPoint converts. Answers null
// where there is no entry.
EntryPtr CQN_VeskControlMyLibraryThumbnails::EntryAt(int x, int y) const
{
    // The right margin has to be refused: with 3 columns of 100 pixels, x = 320 would otherwise
    // count as column 3 and hit the first cell of the next row.
    if (x < 0 || y < 0 || x >= columns_ * cell_)
        return nullptr;
    const std::size_t index =
        static_cast<std::size_t>(y / cell_) * columns_ + static_cast<std::size_t>(x / cell_);
    return index < entries_.size() ? entries_[index] : nullptr;
}

EntryPtr CQN_VeskControlMyLibraryThumbnails::EntryAtPoint(int x, int y) const
{
    int sx = 0, sy = 0;
    GetHostScrollPosition(sx, sy);
    return EntryAt(x + sx, y + GetScrollY());
}

// Measures against the pane itself without scrolling. The drag code uses it to tell whether the
// pointer has left the grid.
bool CQN_VeskControlMyLibraryThumbnails::IsInside(int x, int y) const
{
    int width = 0, height = 0;
    (void)GetSize(width, height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

void CQN_VeskControlMyLibraryThumbnails::ScreenPoint(int x, int y, int& screenX, int& screenY) const
{
    CQN_IntRect screen;
    (void)GetScreenRect(screen);
    screenX = screen.left + x;
    screenY = screen.top + y;
}

bool CQN_VeskControlMyLibraryThumbnails::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    // Clears a press or drag whose release never arrived, before a new one begins.
    EndPress();
    EntryPtr entry = EntryAtPoint(x, y);
    if (entry == nullptr)
        return false;
    // Selects at once, but the owner hears of the choice only on release, as the press may still
    // become a drag.
    selected_ = entry;
    pressed_ = std::move(entry);
    Invalidate();
    return true;
}

// A press becomes a drag when the pointer leaves the grid and the owner allows it. From then on
// each move shifts the picture and tells the owner the screen position, also when the pointer
// comes back over the grid.
bool CQN_VeskControlMyLibraryThumbnails::OnMouseMove(int x, int y, unsigned keys)
{
    if (pressed_ == nullptr)
        return false;
    if ((keys & static_cast<unsigned>(KeyFlags::LeftButton)) == 0) { // the release went elsewhere
        EndPress();
        return false;
    }
    if (!dragging_) {
        // Still a plain press. The owner is asked again on the next move outside, as dragging_ has
        // not been set.
        if (IsInside(x, y) || !owner_.CanDragEntries())
            return true;
        dragging_ = true;
        const EntryPtr dragged = pressed_;
        (void)dragPicture_.Begin(cell_, cell_, [this, &dragged](CQN_DrawingContext& context) {
            context.FillRect({0, 0, cell_, cell_}, kBackground);
            DrawCell(context, dragged, 0, 0, false);
        });
    }
    dragPicture_.Follow();
    int screenX = 0, screenY = 0;
    ScreenPoint(x, y, screenX, screenY);
    owner_.DragEntriesOver(screenX, screenY);
    return true;
}

// Ends a drag with a drop or a cancel, or a plain press with a choice. A drag released over the
// grid counts as cancelled.
bool CQN_VeskControlMyLibraryThumbnails::OnMouseUp(int x, int y, unsigned /*keys*/)
{
    if (pressed_ == nullptr)
        return false;
    const EntryPtr pressed = pressed_; // choosing or dropping may refill the grid
    // Both states are copied because EndPress clears them, and it has to run before the owner is
    // called.
    const bool dragged = dragging_;
    EndPress();
    if (dragged) {
        int screenX = 0, screenY = 0;
        ScreenPoint(x, y, screenX, screenY);
        // DropEntries is asked only outside the grid; when it refuses, the owner still gets
        // CancelEntryDrag and can end the drag.
        if (IsInside(x, y) || !owner_.DropEntries(screenX, screenY))
            owner_.CancelEntryDrag();
    } else if (EntryAtPoint(x, y) == pressed) {
        owner_.ChooseEntry(pressed, false);
    }
    return true;
}

// Returns to the state with no press; it also runs when no drag was begun.
void CQN_VeskControlMyLibraryThumbnails::EndPress()
{
    pressed_.reset();
    dragging_ = false;
    dragPicture_.End();
}

bool CQN_VeskControlMyLibraryThumbnails::OnDoubleClick(int x, int y, unsigned /*keys*/)
{
    // The entry is held for the whole call; the true tells the owner that this is a double click.
    if (EntryPtr entry = EntryAtPoint(x, y)) {
        owner_.ChooseEntry(entry, true);
        return true;
    }
    return false;
}

bool CQN_VeskControlMyLibraryThumbnails::OnRightMouseDown(int x, int y, unsigned /*keys*/)
{
    if (EntryPtr entry = EntryAtPoint(x, y)) {
        // the menu opens at the pointer, a point of the screen
        int screenX = 0, screenY = 0;
        ScreenPoint(x, y, screenX, screenY);
        owner_.ShowEntryMenu(entry, screenX, screenY);
        return true;
    }
    return false;
}

// --- scroll bar ------------------------------------------------------------------------------

void CQN_VeskControlMyLibraryScrollBar::SetRangeMax(int maximum)
{
    // A negative range counts as 0, which means that everything is in view.
    maximum = std::max(0, maximum);
    if (maximum == maximum_)
        return;
    maximum_ = maximum;
    // Keeps the position inside the smaller range. No event is fired; the caller that changed the
    // range has to take the new position into account.
    position_ = std::min(position_, maximum_);
    Invalidate();
}

// For the owner of the bar: refuses a position out of range instead of moving to the nearest, and
// fires no event. MoveTo is the counterpart for the user's moves.
bool CQN_VeskControlMyLibraryScrollBar::SetPosition(int position)
{
    if (position < 0 || position > maximum_)
        return false;
    if (position != position_) {
        position_ = position;
        Invalidate();
    }
    return true;
}

// Works out the thumb from the track and the range. A track of 300 with a maximum of 600 shows 300
// of 900 pixels, so the thumb is 300 * 300 / 900 = 100 long; at position 300 its top is 200 * 300
// / 600 = 100.
void CQN_VeskControlMyLibraryScrollBar::Thumb(int& top, int& length) const
{
    // At least 1, so that the division below is valid before the first resize.
    const int track = std::max(1, height_);
    // the bar is as tall as the part in view: the thumb is its share of the whole
    length = std::clamp(static_cast<int>(static_cast<long long>(track) * track / (track + maximum_)),
                        std::min(16, track), track);
    // Multiplied in 64 bits before dividing, as the product can exceed an int with a long range.
    top = maximum_ > 0 ? static_cast<int>(static_cast<long long>(track - length) * position_ / maximum_) : 0;
}

// Clamps to the range and fires the event only for a real change, so dragging on at an end causes
// no further events.
void CQN_VeskControlMyLibraryScrollBar::MoveTo(int position)
{
    position = std::clamp(position, 0, maximum_);
    if (position == position_)
        return;
    position_ = position;
    Invalidate();
    // Fired last, when the new position is stored, because a listener may read it back from the
    // bar.
    positionEvent.Fire(position_);
}

void CQN_VeskControlMyLibraryScrollBar::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, ThemeWindowColor());
    context.FillRect({0, 0, 1, height}, ThemeFrameColor());
    if (maximum_ <= 0)
        return; // everything is in view: no thumb
    int top = 0, length = 0;
    Thumb(top, length);
    context.FillRect({3, top + 2, width - 2, top + length - 2},
                     grab_ >= 0 ? ThemeHighlightColor() : ThemeFrameColor());
}

bool CQN_VeskControlMyLibraryScrollBar::OnMouseDown(int /*x*/, int y, unsigned /*keys*/)
{
    if (maximum_ <= 0)
        return false;
    int top = 0, length = 0;
    Thumb(top, length);
    // A click beside the thumb moves by one page, the height of the bar.
    if (y < top)
        MoveTo(position_ - height_);
    else if (y >= top + length)
        MoveTo(position_ + height_);
    else {
        // The distance from the thumb's top to the pointer; kept during the drag so that the thumb
        // does not jump under the pointer. A value of 0 or more also marks the drag as running.
        grab_ = y - top;
        Invalidate();
    }
    return true;
}

bool CQN_VeskControlMyLibraryScrollBar::OnMouseMove(int /*x*/, int y, unsigned /*keys*/)
{
    if (grab_ < 0)
        return false;
    int top = 0, length = 0;
    Thumb(top, length);
    const int room = height_ - length;
    // The reverse of Thumb: with 200 pixels of room and a maximum of 600, a thumb top at 100 gives
    // position 300. When the thumb fills the track there is no room, and the division is skipped.
    if (room > 0)
        MoveTo(static_cast<int>(static_cast<long long>(y - grab_) * maximum_ / room));
    return true;
}

bool CQN_VeskControlMyLibraryScrollBar::OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (grab_ < 0)
        return false;
    grab_ = -1;
    Invalidate();
    return true;
}

bool CQN_VeskControlMyLibraryScrollBar::OnWheel(int delta)
{
    if (delta == 0)
        return false;
    // Three lines per call: with a line step of 10 that is 30 pixels, upwards for a positive
    // delta.
    MoveTo(position_ + (delta > 0 ? -3 : 3) * lineStep);
    return true;
}

bool CQN_VeskControlMyLibraryScrollBar::OnResize(int /*width*/, int height)
{
    height_ = height;
    return false;
}

// --- font characters ---------------------------------------------------------------------------

CQN_VeskControlMyLibraryThumbnails_Fonts::CQN_VeskControlMyLibraryThumbnails_Fonts() = default;
// Defined here, where FontPreview.h is included, because destroying the preview needs the complete
// type.
CQN_VeskControlMyLibraryThumbnails_Fonts::~CQN_VeskControlMyLibraryThumbnails_Fonts() = default;

// Builds a new preview only when another font record is given; the same pointer again merely
// scrolls to the top. The record is not copied, so it has to stay alive while it is shown.
void CQN_VeskControlMyLibraryThumbnails_Fonts::ShowFont(const FontRecord* font, FontPackageReader* reader)
{
    if (font != font_) {
        preview_.reset(); // one font's characters at a time
        // Zero means not measured yet; ReferenceSize then measures the new font's letters.
        reference_ = 0;
        if (font != nullptr) {
            preview_ = std::make_unique<FontPreview>();
            (void)preview_->Build(*font, reader, true);
        }
    }
    font_ = font;
    ScrollTo(0);
}

void CQN_VeskControlMyLibraryThumbnails_Fonts::SetScale(double scale)
{
    // The same scale rule as in the thumbnail grid: 1 is 100 pixels, within 16 to 400. No pictures
    // are dropped, since the characters are drawn anew at each paint.
    cell_ = std::clamp(static_cast<int>(scale * 100.0 + 0.5), 16, 400);
    Layout();
    ScrollTo(0);
}

void CQN_VeskControlMyLibraryThumbnails_Fonts::SetScrollBar(CQN_VeskControlMyLibraryScrollBar* bar)
{
    bar_ = bar;
    if (bar_ != nullptr) {
        bar_->lineStep = 10;
        // ScrollTo answers by setting the bar's position, which fires no event, so this does not
        // loop.
        bar_->positionEvent.Connect([this](long position) { ScrollTo(static_cast<int>(position)); });
    }
    UpdateBar();
}

void CQN_VeskControlMyLibraryThumbnails_Fonts::Layout()
{
    columns_ = std::max(1, width_ / cell_);
}

// The greatest scroll position. While the preview is incomplete it goes by the font's character
// count, afterwards by the characters really shown. With 95 characters in 3 columns, cells of 100
// and a pane of 200, it is 32 * 100 - 200 = 3000.
int CQN_VeskControlMyLibraryThumbnails_Fonts::Farthest() const
{
    if (preview_ == nullptr)
        return 0;
    const std::size_t count = preview_->IsComplete() ? preview_->ShownCount() : preview_->CharacterCount();
    const long long rows = (static_cast<long long>(count) + columns_ - 1) / columns_;
    return static_cast<int>(std::clamp(rows * cell_ - height_, 0LL, static_cast<long long>(INT_MAX)));
}

void CQN_VeskControlMyLibraryThumbnails_Fonts::UpdateBar()
{
    if (bar_ == nullptr)
        return;
    // The range first, or the bar could refuse the position.
    bar_->SetRangeMax(Farthest());
    (void)bar_->SetPosition(scrollY_);
}

// Every change of position passes through here, so scrollY_, the bar and the painted cells agree.
void CQN_VeskControlMyLibraryThumbnails_Fonts::ScrollTo(int position)
{
    position = std::max(0, position);
    // the cells the position shows are built first: where the characters run
    // out among them, the range shrinks to the grid's true end
    (void)Cell(((position + height_) / cell_ + 1) * columns_ - 1);
    // Farthest is asked after the cells are built, since building them can complete the preview
    // and change its answer.
    scrollY_ = std::min(position, Farthest());
    UpdateBar();
    Invalidate();
}

bool CQN_VeskControlMyLibraryThumbnails_Fonts::OnResize(int width, int height)
{
    width_ = width;
    height_ = height;
    // The columns have to be right before ScrollTo works out which cells come into view; it then
    // pulls the old position back into the new range.
    Layout();
    ScrollTo(scrollY_);
    return true;
}

CQN_VeskObjectGlyph* CQN_VeskControlMyLibraryThumbnails_Fonts::Cell(int k)
{
    // Null for a missing preview or a cell past the last character; the callers treat both as an
    // empty cell.
    return preview_ != nullptr ? preview_->GetGlyph(k) : nullptr;
}

// Takes a point of the pane and adds the scroll position itself. Zero means that there is no
// character there.
char16_t CQN_VeskControlMyLibraryThumbnails_Fonts::CharacterAt(int x, int y)
{
    if (font_ == nullptr || x < 0 || y < 0 || x >= columns_ * cell_)
        return 0;
    const CQN_VeskObjectGlyph* glyph = Cell(((y + scrollY_) / cell_) * columns_ + x / cell_);
    return glyph != nullptr ? glyph->glyph_id : 0;
}

void CQN_VeskControlMyLibraryThumbnails_Fonts::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, kBackground);
    if (font_ == nullptr)
        return;
    for (int row = scrollY_ / cell_; row <= (scrollY_ + height) / cell_; ++row)
        for (int column = 0; column < columns_; ++column) {
            CQN_VeskObjectGlyph* glyph = Cell(row * columns_ + column);
            // Cells are filled in order, so the first empty one ends the grid.
            if (glyph == nullptr)
                return;
            const int x = column * cell_, y = row * cell_ - scrollY_;
            context.StrokeRect({x + 2, y + 2, x + cell_ - 2, y + cell_ - 2}, kCellFrame);
            // every character at the scale that fits the font's widest and
            // tallest letters, so that "." stays small beside "W"; a single
            // stroke ("I", "-") has one side of no width and is sized by the other
            const CQN_VeskBounds b = glyph->GetBounds();
            const double extent = std::max(b.x1 - b.x0, b.y1 - b.y0);
            // Written so that a NaN extent is skipped as well as 0; the cell keeps its empty
            // frame, and the division below stays valid.
            if (!(extent > 0))
                continue;
            const double inner = cell_ - 12;
            // The second limit is for characters larger than the reference. With 88 pixels inside
            // and a reference of 1000 units, the scale is 0.088; one of 1200 units gets 88 / 1200
            // = 0.073 so that it still fits.
            const double scale = std::min(inner / ReferenceSize(), inner / extent);
            DrawCentred(*glyph, b, context, scale, x + cell_ / 2.0, y + cell_ / 2.0);
        }
}

// The longest side among W, H and g, measured once per font and then kept. ShowFont builds the
// first cells through ScrollTo before painting asks for it.
double CQN_VeskControlMyLibraryThumbnails_Fonts::ReferenceSize()
{
    if (reference_ > 0)
        return reference_;
    double size = 0;
    // the letters are looked up among the cells built so far: the Latin
    // capitals and small letters come first in a font's character order
    const std::size_t built = preview_ != nullptr ? preview_->ShownCount() : 0;
    for (std::size_t k = 0; k < built; ++k) {
        CQN_VeskObjectGlyph* glyph = preview_->GetGlyph(static_cast<int>(k));
        if (glyph->glyph_id == u'W' || glyph->glyph_id == u'H' || glyph->glyph_id == u'g') {
            const CQN_VeskBounds b = glyph->GetBounds();
            size = std::max({size, b.x1 - b.x0, b.y1 - b.y0});
        }
    }
    // Without these letters it becomes 1, which avoids dividing by zero and marks the size as
    // measured. Characters larger than 1 unit are then scaled to fit their cell one by one.
    reference_ = size > 0 ? size : 1;
    return reference_;
}

bool CQN_VeskControlMyLibraryThumbnails_Fonts::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    const char16_t character = CharacterAt(x, y);
    // An unset callback leaves the click unhandled, as does a click on an empty cell.
    if (character == 0 || !chosen)
        return false;
    chosen(character);
    return true;
}

bool CQN_VeskControlMyLibraryThumbnails_Fonts::OnWheel(int delta)
{
    if (delta == 0)
        return false;
    // a step of 10 pixels per notch, as the bar's line; a step past either
    // end leaves the position
    const int position = scrollY_ + (delta > 0 ? -10 : 10);
    // A step out of range scrolls to the present position instead: from 5, a step up to -5 leaves
    // 5.
    ScrollTo(position >= 0 && position <= Farthest() ? position : scrollY_);
    return true;
}

// --- list --------------------------------------------------------------------------------------

void CQN_VeskControlMyLibraryThumbListView::ShowFolder(CQN_VeskFileEntry* folder)
{
    // Blocks Choose while rows are removed and inserted, so that a selection event during the
    // refill does not reach the owner.
    filling_ = true;
    // The remembered item is about to be deleted, and a later one must not be mistaken for it.
    clicked_ = nullptr;
    (void)DeleteChildren(nullptr);
    rows_.clear();
    if (folder != nullptr)
        for (const EntryPtr& child : folder->Children()) {
            if (child->IsFolder())
                continue;
            (void)InsertItem(nullptr, child->title.IsEmpty() ? child->name : child->title,
                             static_cast<std::intptr_t>(rows_.size()));
            // Appended after the item that carries its index, so the first row has parameter 0 and
            // lies at rows_[0].
            rows_.push_back(child);
        }
    filling_ = false;
}

// Answers null for a row out of range, including the -1 of GetFirstSelectedIndex.
EntryPtr CQN_VeskControlMyLibraryThumbListView::EntryAt(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row] : nullptr;
}

int CQN_VeskControlMyLibraryThumbListView::GetFirstSelectedIndex() const
{
    Item item = GetSelection();
    return item != nullptr ? static_cast<int>(GetItemParam(item)) : -1;
}

void CQN_VeskControlMyLibraryThumbListView::OnItemSelected(Item /*item*/)
{
    // A new selection forgets the last click, so activating the item afterwards counts as a choice
    // of its own.
    clicked_ = nullptr;
}

void CQN_VeskControlMyLibraryThumbListView::OnItemClicked(Item item)
{
    // Remembered so that an activation following the click on the same item does not choose the
    // entry a second time.
    clicked_ = item;
    Choose(item);
}

void CQN_VeskControlMyLibraryThumbListView::OnItemActivated(Item item)
{
    if (item != clicked_)
        Choose(item);
}

void CQN_VeskControlMyLibraryThumbListView::Choose(Item item)
{
    if (filling_ || item == nullptr)
        return;
    if (EntryPtr entry = EntryAt(static_cast<int>(GetItemParam(item))))
        owner_.ChooseEntry(entry, false); // choosing may refill the list: the entry is held
}

void CQN_VeskControlMyLibraryThumbListView::ShowItemMenu(Item item, int x, int y, int /*flag*/)
{
    if (item == nullptr)
        return;
    if (EntryPtr entry = EntryAt(static_cast<int>(GetItemParam(item))))
        owner_.ShowEntryMenu(entry, x, y);
}

// --- tree --------------------------------------------------------------------------------------

CQN_WideString CQN_VeskControlMyLibraryTree::ItemText(const CQN_VeskFileEntry& entry)
{
    // A folder with 12 files reads "Cards (12)", one without files just "Cards".
    const int files = entry.CountFiles(false);
    const CQN_WideString& name = entry.title.IsEmpty() ? entry.name : entry.title;
    CQN_WideString text;
    if (files > 0)
        (void)text.Format(u"%s (%d)", name, files);
    else
        (void)text.Format(u"%s", name);
    return text;
}

CQN_ControlTree::Item CQN_VeskControlMyLibraryTree::InsertEntryItem(CQN_VeskFileEntry* entry, Item parent)
{
    if (entry == nullptr)
        return nullptr;
    // The item stores the bare address and does not keep the entry alive, so items have to be
    // removed before their entry is destroyed.
    return InsertItem(parent, ItemText(*entry), reinterpret_cast<std::intptr_t>(entry));
}

CQN_VeskFileEntry* CQN_VeskControlMyLibraryTree::GetItemEntry(Item item) const
{
    return reinterpret_cast<CQN_VeskFileEntry*>(GetItemParam(item));
}

// Searches depth first, so a child's whole subtree comes before its next sibling. It compares
// addresses, not names; a null start means the top level.
CQN_ControlTree::Item CQN_VeskControlMyLibraryTree::FindItemByEntry(const CQN_VeskFileEntry* entry,
                                                                    Item start) const
{
    for (int i = 0, n = GetChildCount(start); i < n; ++i) {
        Item child = GetChild(start, i);
        if (GetItemEntry(child) == entry)
            return child;
        if (Item found = FindItemByEntry(entry, child))
            return found;
    }
    return nullptr;
}

// For finding a folder again when its entry object may be a new one: the path texts have to be
// identical. The found pointer is written only on a match, so the caller has to set it beforehand.
CQN_ControlTree::Item CQN_VeskControlMyLibraryTree::FindItemByPath(const CQN_FilePath& path, Item start,
                                                                   CQN_VeskFileEntry** found) const
{
    for (int i = 0, n = GetChildCount(start); i < n; ++i) {
        Item child = GetChild(start, i);
        CQN_VeskFileEntry* entry = GetItemEntry(child);
        if (entry != nullptr && entry->path.GetPathUtf8() == path.GetPathUtf8()) {
            if (found != nullptr)
                *found = entry;
            return child;
        }
        if (Item deeper = FindItemByPath(path, child, found))
            return deeper;
    }
    return nullptr;
}

void CQN_VeskControlMyLibraryTree::RefreshItemText(Item item, const CQN_VeskFileEntry* entry, bool recursive)
{
    // An entry without an item is looked up in the whole tree. With neither given, a recursive
    // call renews the texts of all items from the top level down.
    if (item == nullptr && entry != nullptr)
        item = FindItemByEntry(entry, nullptr);
    if (item != nullptr)
        if (const CQN_VeskFileEntry* shown = GetItemEntry(item))
            (void)SetItemText(item, ItemText(*shown));
    if (recursive)
        for (int i = 0, n = GetChildCount(item); i < n; ++i)
            RefreshItemText(GetChild(item, i), nullptr, true);
}

bool CQN_VeskControlMyLibraryTree::DeleteChildItems(const CQN_VeskFileEntry* entry)
{
    Item item = entry != nullptr ? FindItemByEntry(entry, nullptr) : nullptr;
    // This test is needed because a null item means the top level: without it, an entry that is
    // not in the tree would clear the whole tree. A null entry asks for just that.
    if (entry != nullptr && item == nullptr)
        return false;
    return DeleteChildren(item);
}

void CQN_VeskControlMyLibraryTree::InsertChildItems(CQN_VeskFileEntry* entry, Item item, bool recursive)
{
    if (entry == nullptr)
        return;
    for (const EntryPtr& child : entry->Children())
        if (child->IsFolder()) {
            Item inserted = InsertEntryItem(child.get(), item);
            // A container gets its own item, but the recursion stops there and its subfolders are
            // not inserted.
            if (recursive && !child->IsContainer())
                InsertChildItems(child.get(), inserted, true);
        }
}

void CQN_VeskControlMyLibraryTree::OnItemSelected(Item item)
{
    owner_.ShowFolder(GetItemEntry(item));
}

// --- font list ---------------------------------------------------------------------------------

std::vector<CQN_WideString> CQN_VeskControlMyLibraryListView_Fonts::ColumnTitles()
{
    return {CQN_WideString("Name"), CQN_WideString("Sample")};
}

bool CQN_VeskControlMyLibraryListView_Fonts::Subclass()
{
    // The base has to be set up before columns can be added, and the columns have to exist before
    // their widths are set.
    if (!CQN_ControlListView::Subclass() || !SetColumns(ColumnTitles()))
        return false;
    return SetColumnWidth(0, kNameWidth) && SetColumnWidth(1, kSampleWidth);
}

void CQN_VeskControlMyLibraryListView_Fonts::Fill(const std::vector<CQN_WideString>& faceNames)
{
    Empty();
    for (const CQN_WideString& face : faceNames) {
        auto row = std::make_shared<CQN_VeskFileEntryFolder>(face, FolderKind::FontFolder);
        CQN_ListViewItem item;
        item.mask = CQN_ListViewItem::Text | CQN_ListViewItem::Param;
        item.item = static_cast<int>(rows_.size());
        item.text = face;
        // The list item points at the row object, which rows_ keeps alive; the shared object
        // itself does not move when rows_ grows.
        item.param = reinterpret_cast<std::intptr_t>(row.get());
        const int index = InsertItem(item);
        item.mask = CQN_ListViewItem::Text;
        // Uses the index the list answered for the new row, so the sample text lands in the same
        // row as the name.
        item.item = index;
        item.subItem = 1;
        item.text = face; // the sample row is drawn in the face by the pane
        (void)SetItem(item);
        rows_.push_back(std::move(row));
    }
}

void CQN_VeskControlMyLibraryListView_Fonts::Empty()
{
    (void)DeleteAllItems();
    // Cleared after the items are deleted, as those still point at these rows.
    rows_.clear();
}

// --- categories --------------------------------------------------------------------------------

const std::vector<CQN_WideString>& LibraryCategories()
{
    // Built on the first call and shared from then on, so the reference stays valid. The order
    // matters: the import dialogs use a row number as an index, and entry 0 stands for no
    // category.
    static const std::vector<CQN_WideString> categories = [] {
        std::vector<CQN_WideString> list;
        for (const char* name : {"<Select a Category>",
                                 "Alphabets",
                                 "Anatomy",
                                 "Animals",
                                 "Architecture",
                                 "Baby",
                                 "Birthday",
                                 "Boxes & Bags",
                                 "Borders & Frames",
                                 "Cards",
                                 "Celebration",
                                 "Christmas",
                                 "Clothing",
                                 "Easter",
                                 "Fabric",
                                 "Fantasy",
                                 "Flowers",
                                 "Food",
                                 "Graduation",
                                 "Halloween",
                                 "History",
                                 "Holidays",
                                 "Household",
                                 "Kids",
                                 "Kitchen",
                                 "Love",
                                 "Miscellaneous",
                                 "Music",
                                 "Nature",
                                 "Objects",
                                 "Office",
                                 "People",
                                 "Phrases",
                                 "Places",
                                 "Religion",
                                 "Reptiles & Bugs",
                                 "Seasons",
                                 "School",
                                 "Shapes",
                                 "Sports",
                                 "Stencils",
                                 "Swirls & Flourishes",
                                 "Tools",
                                 "Transportation",
                                 "Valentine",
                                 "Weather",
                                 "Wedding"})
            list.emplace_back(name);
        return list;
    }();
    return categories;
}

int FindLibraryCategory(const CQN_WideString& text)
{
    const auto& list = LibraryCategories();
    const auto it = std::find(list.begin(), list.end(), text);
    // Unknown text answers 0, the same as the first row; "Animals" answers 3.
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// Shows the chooser and answers the picked files, or an empty list on cancel. It takes over the
// request, which must not be null, and allows several files whatever flags the caller set.
std::vector<CQN_FilePath> ChooseFilesToOpen(std::unique_ptr<CQN_FileDialogRequest> request, CQN_Dialog* owner)
{
    request->flags |= FileRequestFlag::MultipleFiles;
    CQN_FileOpenDialog chooser;
    std::vector<CQN_FilePath> chosen;
    (void)chooser.Run(std::move(request), owner, [&chosen](CQN_FileDialog* dialog) {
        const CQN_FileDialogResult* result = dialog->GetResult();
        if (result == nullptr || !result->ok)
            return;
        // The first file is kept apart from the others in the result, so the two are joined here.
        chosen.push_back(result->path);
        chosen.insert(chosen.end(), result->morePaths.begin(), result->morePaths.end());
    });
    chooser.Finish();
    return chosen;
}
