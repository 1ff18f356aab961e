#include "panels/bars/MenuButton.h"

#include <cairo.h>

#include "foundation/draw/DrawingContext.h"
#include "panels/PanelPalette.h"
#include "ui/core/Menu.h"

void CQN_VeskMenuButton::OpenMenu()
{
    if (preOpenHook && preOpenHook(this, hookUser))
        return;
    if (menu == nullptr) {
        clickEvent.Fire(this);
        return;
    }
    CQN_IntRect rect;
    GetScreenRect(rect);
    const unsigned long command =
        menu->TrackPopupAt(rect.left, rect.bottom, useFirstSubmenu, GetParentDialog());
    // The pop-up held the mouse while it was open, so the button heard of no
    // leave: the hover overlay stays only while the pointer is over it.
    if (hovered_) {
        int x = 0, y = 0, width = 0, height = 0;
        const bool over =
            GetCursorPosition(x, y) && GetSize(width, height) && x >= 0 && y >= 0 && x < width && y < height;
        if (!over) {
            hovered_ = false;
            Invalidate();
        }
    }
    commandEvent.Fire(command); // last: a command may rebuild the button's host
}

void CQN_VeskMenuButton::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // The panel strips' two tones with their darker frame.
    const PanelPalette palette = PanelPalette::FromTheme();
    context.FillRect({0, 0, width, height / 2}, palette.barUpper);
    context.FillRect({0, height / 2, width, height}, palette.barLower);
    context.StrokeRect({-2, 0, width, height}, palette.barFrame);
    cairo_t* cr = context.GetCairo();
    if (IsEnabled() || cr == nullptr) {
        DrawIcon(context, kGlyphIcon, width / 2 - 8, height / 2 - 8, 16, !IsEnabled());
    } else {
        // The toolkit's disabled picture fades towards the window colour,
        // which all but vanishes on the strip's grey: the glyph's own ink,
        // half strength, reads as greyed and stays plain.
        cairo_push_group(cr);
        DrawIcon(context, kGlyphIcon, width / 2 - 8, height / 2 - 8, 16);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.5);
    }
    if (hovered_)
        DrawIcon(context, kHoverIcon, width / 2 - 8, height / 2 - 8, 16);
}

bool CQN_VeskMenuButton::OnMouseDown(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (IsEnabled())
        OpenMenu();
    return true;
}

bool CQN_VeskMenuButton::OnMouseMove(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    if (!hovered_) {
        hovered_ = true;
        Invalidate();
    }
    return false;
}

bool CQN_VeskMenuButton::OnMouseLeave()
{
    hovered_ = false;
    Invalidate();
    return true;
}
