// The properties views (group headers with their dock and float buttons)
// and the floating section windows.
#include "panels/sidebar/PropertiesView.h"

#include <cairo.h>

#include <algorithm>

#include "foundation/draw/DrawingContext.h"
#include "foundation/system/SystemInfo.h"
#include "panels/PanelPalette.h"
#include "panels/sidebar/PropSideBar.h"
#include "ui/core/DialogTemplates.h"

namespace {

void SetSource(cairo_t* cr, std::uint32_t color)
{
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
}

Layout ViewTemplate() { return Column({}).Resizable(); }

/// The dock button (an arrow into the bar) or the float button (a window
/// leaving it), 16 x 16 at (x, y).
void DrawDockButton(cairo_t* cr, int x, int y, bool floating, std::uint32_t ink)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_set_line_width(cr, 1.3);
    SetSource(cr, ink);
    cairo_rectangle(cr, 2.5, 4.5, 11, 9);
    cairo_stroke(cr);
    cairo_rectangle(cr, 2.5, 4.5, 11, 2.5);
    cairo_fill(cr);
    if (floating) {
        // Docked back: an arrow down into the pane.
        cairo_move_to(cr, 8, 8);
        cairo_line_to(cr, 8, 12);
        cairo_move_to(cr, 6, 10.5);
        cairo_line_to(cr, 8, 12.5);
        cairo_line_to(cr, 10, 10.5);
    } else {
        // Float out: an arrow leaving to the top right.
        cairo_move_to(cr, 6, 12);
        cairo_line_to(cr, 14.5, 1.5);
        cairo_move_to(cr, 10.5, 1.5);
        cairo_line_to(cr, 14.5, 1.5);
        cairo_line_to(cr, 14.5, 5.5);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

CQN_VeskPropertiesParentView::CQN_VeskPropertiesParentView(CQN_VeskPropSideBarUI& sideBar,
                                                           CQN_VeskPropSideBarGroupList& list)
    : sideBar_(sideBar), list_(list), headers_(*this)
{
}

CQN_VeskPropertiesParentView::~CQN_VeskPropertiesParentView() = default;

bool CQN_VeskPropertiesParentView::CreateIn(CQN_Dialog& host, int placeholderItem, int dialogId)
{
    if (!CreatePaneLayout(ViewTemplate(), host, placeholderItem, dialogId))
        return false;
    GetClientSize(width_, height_);
    headers_.Create(*this, 0, {0, 0, std::max(width_, 1), std::max(height_, 1)}, CQN_WideString());
    list_.SetHostView(this);
    return true;
}

CQN_IntRect CQN_VeskPropertiesParentView::ClientRect() const
{
    int width = 0, height = 0;
    if (!GetClientSize(width, height)) {
        width = width_;
        height = height_;
    }
    return {0, 0, width, height};
}

bool CQN_VeskPropertiesParentView::OnSize(int width, int height)
{
    width_ = width;
    height_ = height;
    headers_.MoveTo({0, 0, width, height});
    list_.LayoutWidths({0, 0, width, height});
    if (list_.IsFloating()) {
        if (CQN_VeskPropSideBarGroup* last = list_.Last())
            list_.ResizeGroup(last, height - last->top, 1);
    } else {
        sideBar_.OnStripResized(height);
    }
    headers_.Invalidate();
    return false;
}

void CQN_VeskPropertiesParentView::InvalidateView() { headers_.Invalidate(); }

void CQN_VeskPropertiesParentView::PaintHeaders(CQN_DrawingContext& context, int width, int /*height*/)
{
    // The headers and the pane under them follow the theme, so that titles
    // and sections stay readable on a dark one.
    const PanelPalette palette = PanelPalette::FromTheme();
    context.Clear(palette.window);
    cairo_t* cr = context.GetCairo();
    for (std::size_t i = 0; i < list_.Count(); ++i) {
        const CQN_VeskPropSideBarGroup& group = *list_.Group(i);
        context.FillRect({0, group.top, width, group.top + 11}, palette.headerUpper);
        context.FillRect({0, group.top + 11, width, group.top + 22}, palette.headerLower);
        if (group.current == nullptr || cr == nullptr)
            continue;
        const std::string title = SectionTitle(group.current->Kind()).ToUtf8String();
        cairo_save(cr);
        cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 11);
        cairo_font_extents_t font;
        cairo_font_extents(cr, &font);
        SetSource(cr, palette.headerText);
        cairo_rectangle(cr, 8, group.top, std::max(0, width - 8 - kButtonRightInset), 22);
        cairo_clip(cr);
        cairo_move_to(cr, 8, group.top + 11 + (font.ascent - font.descent) / 2);
        cairo_show_text(cr, title.c_str());
        cairo_restore(cr);
        DrawDockButton(cr, width - kButtonRightInset, group.top + 3, group.current->State() == 1, palette.ink);
    }
}

void CQN_VeskPropertiesParentView::Dock(CQN_VeskPropSideBarUI_Entry& entry)
{
    entry.SetState(0);
}

bool CQN_VeskPropertiesParentView::OnHeaderPress(int x, int y, bool doubleClick)
{
    // The press of a double click on the button has already floated or
    // docked a section; the double click must not act on the next one.
    const bool pressActed = pressActed_;
    pressActed_ = false;
    if (doubleClick && pressActed)
        return true;
    const int right = ClientRect().right;
    for (std::size_t i = 0; i < list_.Count(); ++i) {
        CQN_VeskPropSideBarGroup& group = *list_.Group(i);
        if (y < group.top || y >= group.top + CQN_VeskPropSideBarGroup::kHeaderHeight)
            continue;
        CQN_VeskPropSideBarUI_Entry* entry = group.current;
        if (entry == nullptr)
            return true;
        const bool onButton = x >= right - kButtonRightInset && x < right - 8;
        if (!onButton && !doubleClick)
            return true;
        if (!list_.IsFloating()) {
            if (entry->State() == 0) {
                entry->SetState(1);
                pressActed_ = !doubleClick;
            }
        } else if (entry->State() == 1) {
            Dock(*entry);
            pressActed_ = !doubleClick;
        }
        sideBar_.Repaint();
        return true;
    }
    return false;
}

// --- floating section windows ---------------------------------------------------------------

CQN_VeskPropertiesSectionWindow4::CQN_VeskPropertiesSectionWindow4(CQN_VeskPropertiesSectionUI4& section)
    : section_(section)
{
}

CQN_VeskPropertiesSectionWindow4::~CQN_VeskPropertiesSectionWindow4()
{
    view_.reset();
}

Layout CQN_VeskPropertiesSectionWindow4::Template()
{
    return Window("", Column({Placeholder(kViewItem).MinSize(240, 260).Grow(1)})).Resizable();
}

bool CQN_VeskPropertiesSectionWindow4::CreateFor(CQN_Dialog& mainWindow, CQN_VeskPropSideBarGroupList& list)
{
    if (HasWindow())
        return true;
    list_ = &list;
    GetDialogTemplates().Register(kTemplate, &CQN_VeskPropertiesSectionWindow4::Template);
    if (!CreateModelessWindow(kTemplate, &mainWindow, kDialogId))
        return false;
    SetTitle(SectionTitle(section_.Info().kind));
    Show(false);
    return true;
}

bool CQN_VeskPropertiesSectionWindow4::OnInitDialog()
{
    if (list_ != nullptr) {
        view_ = std::make_unique<CQN_VeskPropertiesParentView>(list_->SideBar(), *list_);
        view_->CreateIn(*this, kViewItem, GetDialogId());
    }
    sectionHeight_ = section_.GetSectionHeight();
    return true;
}

bool CQN_VeskPropertiesSectionWindow4::OnClose()
{
    if (list_ != nullptr)
        if (CQN_VeskPropSideBarGroup* last = list_->Last(); last != nullptr && !last->entries.empty()) {
            last->entries.front()->SetHighlighted(false);
            list_->SideBar().Repaint();
        }
    if (!IsRunningModally())
        Show(false);
    return true;
}

bool CQN_VeskPropertiesSectionWindow4::OnShowWindow(bool shown)
{
    // A window the program never placed is centred on its owner each time it
    // is shown; setting its rectangle to the one it had makes the next
    // showing (from the strip's icon, or floating again) keep where the user
    // left it.
    CQN_IntRect rect;
    if (shown)
        placed_ = true;
    else if (GetRestoredWindowRect(rect))
        (void)MoveToRectOnScreen(rect, 0);
    return false;
}

void CQN_VeskPropertiesSectionWindow4::PlaceAt(CQN_IntRect rect)
{
    // A rectangle from another screen, or one at the screen's very corner,
    // would leave the title bar out of reach: the frame the window manager
    // gives the shown window, an assumed one before, stays on the work area.
    CQN_ScreenRect work;
    const CQN_WindowFrame frame = GetWindowFrame();
    if (GetMonitorWorkArea(work, static_cast<const CQN_Dialog*>(this)) &&
        work.Width() > frame.left + frame.right && work.Height() > frame.top + frame.bottom)
        rect = FitRectIntoWorkArea(rect, {work.left + frame.left, work.top + frame.top,
                                          work.right - frame.right, work.bottom - frame.bottom});
    if (MoveToRectOnScreen(rect, kMoveOntoScreen))
        placed_ = true;
}

bool CQN_VeskPropertiesSectionWindow4::OnSize(int /*width*/, int /*height*/)
{
    // The view fills the window through its placeholder and lays its group
    // out to its own new size.
    CapWidthToSection();
    return false;
}

void CQN_VeskPropertiesSectionWindow4::CapWidthToSection()
{
    const int maximum = section_.MaximumWidth();
    if (maximum <= 0 || view_ == nullptr || !view_->HasWindow())
        return;
    int width = 0, height = 0;
    if (!GetClientSize(width, height))
        return;
    // The frame: the window's margins around the view, and the group's scroll
    // bar beside a section that scrolls.
    const CQN_VeskPropSideBarGroup* group = list_ != nullptr ? list_->Group(0) : nullptr;
    const bool scrolls = group == nullptr || group->current == nullptr || group->current->IsScrollable();
    const int frame =
        width - view_->ClientRect().Width() + (scrolls ? CQN_VeskPropSideBarGroup::kScrollBarWidth : 0);
    if (frame < 0 || frame >= width)
        return; // the view is not laid out yet: the next resize measures again
    const int capped = maximum + frame;
    if (capped == cappedWidth_)
        return;
    cappedWidth_ = capped;
    (void)SetMaximumTrackWidth(capped);
}

void CQN_VeskPropertiesSectionWindow4::FitSectionWidth()
{
    int width = 0, height = 0;
    if (view_ == nullptr || !view_->HasWindow() || !section_.HasWindow() ||
        !section_.GetMinimumContentSize(width, height))
        return;
    // The window grows to its contents' new least size where it is narrower.
    view_->SetMinimumTrackSize(width + CQN_VeskPropSideBarGroup::kScrollBarWidth, 0);
    CapWidthToSection();
}

void CQN_VeskPropertiesSectionWindow4::SetSelectionObject(CQN_VeskObject* object, int /*value*/)
{
    selectionObject_ = object;
}
