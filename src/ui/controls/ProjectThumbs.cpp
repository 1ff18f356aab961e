// Project pictures: the grid of saved projects with their names.
#include "ui/controls/ProjectThumbs.h"

#include <cairo.h>

#include <algorithm>

#include "foundation/draw/DrawingContext.h"
#include "imaging/CairoImage.h"
#include "imaging/Image.h"
#include "ui/core/GdiText.h"

namespace {

// A card with a picture gets a white ground, which shows in the strips that the fitted picture
// leaves free. The light grey marks a card without one.
constexpr std::uint32_t kCard = 0x00FFFFFF;
constexpr std::uint32_t kPlainCard = 0x00EEEEEE;
constexpr std::uint32_t kFrame = 0x00BBBBBB;
constexpr int kLabelPoints = 10;
constexpr int kPictureInset = 4;
/// Longer names end in an ellipsis so that they stay under their card.
constexpr std::size_t kLongestName = 22;

} // namespace

// Gives back the reference the grid holds on the surface. The owning pointer does not call this
// for a null entry, so plain cards need no check.
void CQN_VeskControlProjectThumbs::SurfaceFree::operator()(_cairo_surface* surface) const
{
    cairo_surface_destroy(surface);
}

CQN_VeskControlProjectThumbs::CQN_VeskControlProjectThumbs() = default;
CQN_VeskControlProjectThumbs::~CQN_VeskControlProjectThumbs() = default;

void CQN_VeskControlProjectThumbs::SetPaths(std::vector<CQN_FilePath> paths)
{
    paths_ = std::move(paths);
    Reload();
}

void CQN_VeskControlProjectThumbs::Reload()
{
    // Clearing first matters: resize alone would keep old surfaces at their indices, and a project
    // that no longer has a picture would show a stale one. Afterwards there is one entry per path,
    // which OnPaint relies on when it indexes without a check.
    pictures_.clear();
    pictures_.resize(paths_.size());
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (!loader_ || paths_[i].IsEmpty() || !paths_[i].Exists())
            continue; // a plain card
        CQN_Image picture;
        // A false answer leaves the null entry made by resize, which is drawn as a plain card. The
        // entry takes ownership of the new surface.
        if (loader_(paths_[i], picture))
            pictures_[i].reset(CreateCairoSurface(picture));
    }
    // A shorter list can leave the hot index past its end. Going through SetHot also clears the
    // info text that still names the old project.
    if (hot_ >= static_cast<int>(paths_.size()))
        SetHot(-1);
    UpdateBars();
    Repaint();
}

void CQN_VeskControlProjectThumbs::Repaint() { Invalidate(); }

bool CQN_VeskControlProjectThumbs::HasPicture(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < pictures_.size() &&
           pictures_[static_cast<std::size_t>(index)] != nullptr;
}

CQN_WideString CQN_VeskControlProjectThumbs::CardName(const CQN_FilePath& path)
{
    CQN_WideString name(path.GetFileName(PathFlags::NoExtension));
    std::u16string_view text = name.Str();
    if (text.size() <= kLongestName)
        return name;
    // Counts UTF-16 units, not pixels. A name of 30 units keeps its first 21 and gains the
    // ellipsis, 22 in all.
    std::u16string shortened(text.substr(0, kLongestName - 1));
    shortened += u'\u2026';
    return CQN_WideString(std::u16string_view(shortened));
}

// --- layout and hits -------------------------------------------------------------------------

CQN_VeskControlProjectThumbs::Layout CQN_VeskControlProjectThumbs::ComputeLayout() const
{
    Layout layout;
    const int step = layout.card + layout.gap;
    // The last column needs no gap after it, so one gap is added before dividing. A view of 404
    // pixels gives 408 / 136 = 3 columns, one of 403 gives 2. At least one column is kept because
    // the next line and the painting divide by the count.
    layout.columns = std::max(1, (viewWidth_ - layout.leftMargin + layout.gap) / step);
    const int count = static_cast<int>(paths_.size());
    // Rounds up, so 5 projects in 2 columns take 3 rows, and an empty list takes none.
    const int rows = (count + layout.columns - 1) / layout.columns;
    layout.contentHeight = layout.topMargin + rows * (layout.card + layout.labelHeight + layout.gap);
    return layout;
}

int CQN_VeskControlProjectThumbs::HitTest(int x, int y) const
{
    const Layout layout = ComputeLayout();
    int sx = 0, sy = 0;
    GetHostScrollPosition(sx, sy);
    const int dx = x - layout.leftMargin, dy = y + std::max(0, sy) - layout.topMargin;
    // Must come before the divisions: they truncate toward zero, so a point 5 pixels left of the
    // first card would otherwise count as column 0.
    if (dx < 0 || dy < 0)
        return -1;
    const int across = layout.card + layout.gap, down = layout.card + layout.labelHeight + layout.gap;
    const int column = dx / across, row = dy / down;
    // With dx = 130 the column is 0, but 130 % 136 = 130 lies past the 120-pixel card, so the
    // point is in the gap.
    if (column >= layout.columns || dx % across >= layout.card || dy % down >= layout.card + layout.labelHeight)
        return -1; // a gap, or beside the last column
    // The last row may be short. With 5 projects in 2 columns, its second place is index 5 and
    // gives -1.
    const int index = row * layout.columns + column;
    return index < static_cast<int>(paths_.size()) ? index : -1;
}

// --- events ------------------------------------------------------------------------------------

bool CQN_VeskControlProjectThumbs::Subclass()
{
    if (!CQN_ControlScrollViewContent::Subclass())
        return false;
    int width = 0, height = 0;
    if (GetSize(width, height) && width > 0 && height > 0) {
        viewWidth_ = width;
        viewHeight_ = height;
    }
    UpdateBars();
    return true;
}

void CQN_VeskControlProjectThumbs::GetContentSize(int& width, int& height) const
{
    // The content is as wide as the view, so the grid scrolls only up and down. HitTest and
    // OnPaint accordingly ignore the horizontal position.
    width = viewWidth_;
    height = ComputeLayout().contentHeight;
}

void CQN_VeskControlProjectThumbs::ScrollTo(int x, int y)
{
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(x, y);
    Repaint();
}

void CQN_VeskControlProjectThumbs::UpdateBars()
{
    // Hands the host its own position back, so the grid stays where it was while its content
    // height changes.
    if (CQN_ControlScrollView* host = GetHost()) {
        int sx = 0, sy = 0;
        GetHostScrollPosition(sx, sy);
        host->UpdateScrollBars(sx, sy);
    }
}

bool CQN_VeskControlProjectThumbs::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    const int index = HitTest(x, y);
    if (index >= 0)
        OnChosen(index);
    return index >= 0;
}

bool CQN_VeskControlProjectThumbs::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    SetHot(HitTest(x, y));
    return false;
}

bool CQN_VeskControlProjectThumbs::OnMouseLeave()
{
    SetHot(-1);
    return false;
}

void CQN_VeskControlProjectThumbs::SetHot(int index)
{
    if (index == hot_)
        return;
    // Stored before OnHover, so a handler that asks for the hot index gets the new one.
    hot_ = index;
    OnHover(index);
    Repaint();
}

bool CQN_VeskControlProjectThumbs::OnWheel(int delta)
{
    const Layout layout = ComputeLayout();
    int x = 0, y = 0;
    GetHostScrollPosition(x, y);
    // The division comes first, so the grid moves by whole rows: a delta of 120 goes up 156
    // pixels, -240 goes down 312, and less than 120 either way moves nothing.
    ScrollTo(x, y - delta / 120 * (layout.card + layout.labelHeight + layout.gap));
    return true;
}

bool CQN_VeskControlProjectThumbs::OnResize(int width, int height)
{
    // An empty size is refused, so the layout keeps the last usable one.
    if (width <= 0 || height <= 0)
        return false;
    viewWidth_ = width;
    viewHeight_ = height;
    UpdateBars(); // the columns, and so the height, follow the width
    Repaint();
    return true;
}

// --- painting ----------------------------------------------------------------------------------

void CQN_VeskControlProjectThumbs::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    viewWidth_ = width;
    viewHeight_ = height;
    context.FillRect({0, 0, width, height}, ThemeWindowColor());
    const Layout layout = ComputeLayout();
    int sx = 0, sy = 0;
    GetHostScrollPosition(sx, sy);
    sy = std::max(0, sy);
    GdiTextContext text;
    InitGdiTextContext(text);
    (void)SetGdiTextContextFontSize(text, kLabelPoints);
    context.SetFont(text.font);
    cairo_t* cr = context.GetCairo();
    const int down = layout.card + layout.labelHeight + layout.gap;
    const int marked = MarkedIndex();
    for (int i = 0; i < static_cast<int>(paths_.size()); ++i) {
        const int x = layout.leftMargin + i % layout.columns * (layout.card + layout.gap);
        const int y = layout.topMargin + i / layout.columns * down - sy;
        // Rows wholly above the view are skipped. The first row below it ends the loop, as y does
        // not decrease with the index.
        if (y + down <= 0)
            continue;
        if (y >= height)
            break;
        cairo_surface_t* picture = pictures_[static_cast<std::size_t>(i)].get();
        context.FillRect({x, y, x + layout.card, y + layout.card}, picture != nullptr ? kCard : kPlainCard);
        if (picture != nullptr) {
            // Fitted into the card, its proportions kept and centred.
            const double w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
            const double room = layout.card - 2.0 * kPictureInset;
            // A 200 x 100 picture in the 112-pixel room gets min(0.56, 1.12) = 0.56 and is drawn
            // 112 x 56, with 28 pixels free above and below. Small pictures are enlarged the same
            // way.
            const double scale = std::min(room / w, room / h);
            cairo_save(cr);
            cairo_translate(cr, x + kPictureInset + (room - w * scale) / 2, y + kPictureInset + (room - h * scale) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, picture, 0, 0);
            // The filter belongs to the current source pattern, so it has to be set after the
            // surface becomes the source and before the paint.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        const bool lit = i == hot_ || i == marked;
        cairo_save(cr);
        context.SetColor(lit ? ThemeHighlightColor() : kFrame);
        cairo_set_line_width(cr, lit ? 2 : 1);
        // Half the line width, so that both frames lie wholly inside the card and cover full
        // pixels.
        const double inset = lit ? 1 : 0.5;
        cairo_rectangle(cr, x + inset, y + inset, layout.card - 2 * inset, layout.card - 2 * inset);
        cairo_stroke(cr);
        cairo_restore(cr);
        context.SetColor(ThemeTextColor());
        context.DrawText(CardName(paths_[static_cast<std::size_t>(i)]).Str(),
                         {x - layout.gap / 2, y + layout.card, x + layout.card + layout.gap / 2,
                          y + layout.card + layout.labelHeight - 4},
                         1);
    }
}

// --- the two grids -----------------------------------------------------------------------------

void CQN_VeskControlWelcomeRecentThumbs::OnChosen(int index)
{
    const std::vector<CQN_FilePath>& paths = GetPaths();
    // The copy lasts until the call returns, so the handler's reference stays valid even when the
    // list it came from is replaced.
    if (openRequest && index >= 0 && static_cast<std::size_t>(index) < paths.size())
        (void)openRequest(CQN_FilePath(paths[static_cast<std::size_t>(index)])); // the request may reload the list
}

void CQN_VeskControlProjectThumbs::OnHover(int index)
{
    if (!infoText)
        return;
    const std::vector<CQN_FilePath>& paths = GetPaths();
    infoText(index >= 0 && static_cast<std::size_t>(index) < paths.size()
                 ? paths[static_cast<std::size_t>(index)].GetPathText()
                 : CQN_WideString());
}

void CQN_VeskControlRecoveredDocsThumbs::SetSelectedIndex(int index)
{
    // Checked against the current paths, so a stale index becomes -1. The parent is not told here,
    // which lets code select a project without choosing it.
    selected_ = index >= 0 && static_cast<std::size_t>(index) < GetPaths().size() ? index : -1;
    Repaint();
}

void CQN_VeskControlRecoveredDocsThumbs::Refresh(std::vector<CQN_FilePath> paths)
{
    // The new paths must be in place first, because the selection is checked against them. It is
    // kept by position: index 4 is dropped when 3 projects remain.
    SetPaths(std::move(paths));
    SetSelectedIndex(selected_);
}

void CQN_VeskControlRecoveredDocsThumbs::OnChosen(int index)
{
    // Selected before the parent is told, so that the dialog can read the index while it answers.
    // Nothing of the grid is used after the notification.
    SetSelectedIndex(index);
    if (selected_ >= 0)
        (void)NotifyParent(kNotifyChosen);
}
