// The page and project tab bars.
#include "panels/bars/TabBars.h"

#include <cairo.h>

#include "document/Document.h"
#include "document/page/Page.h"
#include "foundation/draw/DrawingContext.h"
#include "panels/PanelHost.h"
#include "panels/PanelPalette.h"
#include "panels/bars/BarsText.h"
#include "ui/core/Menu.h"

namespace {

// Commands of the Page and File menus that the bars run.
constexpr int kAddPage = 32863;
constexpr int kDeletePage = 32864;
constexpr int kPageProperties = 32865;
constexpr int kNewProject = 57600;
constexpr int kCloseProject = 57602;

// Past the text's end: the close icon's left edge and the tab's end; the
// New button's width beyond its text.
constexpr CQN_VeskControlPageBarUI::TabGeometry kPageTabs{26, 44, 28};   // name, swatch and close icon
constexpr CQN_VeskControlPageBarUI::TabGeometry kProjectTabs{8, 28, 32}; // title and close icon

// Both the painting and Measurer take their font from here, so widths measured without a window
// match the painted ones. Changing the height here moves the tab edges in both.
CQN_TextContext BarFont()
{
    CQN_TextContext font;
    font.faceName = CQN_ControlDrawn::ThemeFontFace();
    font.height = -14; // about 11 points at 96 pixels to the inch
    return font;
}

/// The width of a text in the context's current font, whole pixels.
int TextWidth(CQN_DrawingContext& context, const CQN_WideString& text, bool bold)
{
    // The width is the pen advance, not the inked extent, so spaces at the end of a name count.
    // Adding 0.5 before the cast rounds to the nearest pixel: 41.6 gives 42.
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr)
        return static_cast<int>(text.Length()) * 7; // a fair average before there is a surface
    // Selecting the bold face changes the cairo state, and the restore below puts the caller's
    // font back. Without the pair, tabs measured later would come out in bold widths.
    cairo_save(cr);
    if (bold)
        cairo_select_font_face(cr, CQN_ControlDrawn::ThemeFontFace().c_str(), CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_BOLD);
    cairo_text_extents_t extents{};
    const std::string utf8 = text.ToUtf8String();
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_restore(cr);
    return static_cast<int>(extents.x_advance + 0.5);
}

/// Measures without a window: a small image context with the bar's font.
class Measurer
{
public:
    // PaintTabs needs a surface to measure text on, but its edges don't depend on the surface's
    // size, so 4 x 4 pixels are enough. What it draws there is thrown away.
    Measurer()
    {
        (void)context.CreateSurface(4, 4, DrawingSurfaceKind::Image);
        context.SetFont(BarFont());
    }
    CQN_DrawingContext context;
};

} // namespace

// --- shared ---------------------------------------------------------------------------

int CQN_VeskControlPageBarUI::TabAt(int x) const
{
    // The edges ascend, so the first one beyond x belongs to the tab under it; a tab's own right
    // edge counts as the next tab. With edges 100 and 180, x = 99 gives 0, 100 gives 1 and 180
    // gives -1. There is no lower bound: a negative x gives tab 0, if there is one.
    for (std::size_t i = 0; i < edges_.size(); ++i)
        if (edges_[i] > x)
            return static_cast<int>(i);
    return -1;
}

bool CQN_VeskControlPageBarUI::HitTestBoundary(int x, int& index, int& marker) const
{
    // With edges 100 and 180, the second tab is 80 wide. At x = 120, 60 pixels remain, at least
    // half, so the drop goes before it: index 1, marker 100. At x = 150 only 30 remain, so it goes
    // after it: index 2, marker 180.
    int previous = 0;
    for (std::size_t i = 0; i < edges_.size(); ++i) {
        const int edge = edges_[i];
        if (x < edge) {
            // The nearer edge of the tab under the pointer; half way is the left.
            if (edge - x >= (edge - previous) / 2) {
                index = static_cast<int>(i);
                marker = previous;
            } else {
                index = static_cast<int>(i) + 1;
                marker = edge;
            }
            return true;
        }
        previous = edge;
    }
    index = static_cast<int>(edges_.size());
    marker = LastEdge();
    return false;
}

void CQN_VeskControlPageBarUI::PaintTabs(CQN_DrawingContext& context, int width, int height,
                                         const std::vector<CQN_WideString>& texts, int current,
                                         const TabGeometry& geometry, const std::vector<unsigned>* swatches,
                                         const CQN_WideString& newText)
{
    const PanelPalette palette = PanelPalette::FromTheme();
    context.FillRect({0, 0, width, height / 2}, palette.barUpper);
    context.FillRect({0, height / 2, width, height}, palette.barLower);
    context.SetFont(BarFont());
    // The hit tests read the edges left here, so they answer for the tabs as last painted or laid
    // out. A change of pages or titles reaches them only with the next PaintTabs.
    edges_.clear();
    int x = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int w = TextWidth(context, texts[i], false);
        // A page name 60 pixels wide at x = 0 puts its swatch at 68 to 76, its close icon at 86 to
        // 102 and the tab's end at 104. The close area of 18 pixels then begins at 86 as well, so
        // geometry and kCloseArea must change together.
        const int right = x + w + geometry.tabExtra;
        const bool isCurrent = static_cast<int>(i) == current;
        if (isCurrent) {
            context.FillRect({x, 0, right, height / 2}, palette.tabUpper);
            context.FillRect({x, height / 2, right, height}, palette.tabLower);
        }
        context.StrokeRect({x + 1, 1, right - 1, height - 1},
                           isCurrent ? palette.tabEdgeCurrent : palette.tabEdge);
        // The divider takes the tab's own last pixel column, so the next tab can start exactly at
        // right.
        context.FillRect({right - 1, 0, right, height}, palette.barFrame);
        context.SetColor(palette.barText);
        context.DrawText(texts[i].View(), {x + 4, 0, x + w + 4, height - (height - 11) / 2 - 1}, 0);
        if (swatches != nullptr && i < swatches->size()) {
            context.FillRect({x + w + 8, 6, x + w + 16, height - 6}, (*swatches)[i]);
            context.StrokeRect({x + w + 8, 6, x + w + 16, height - 6}, palette.barText);
        }
        DrawIcon(context, kCloseIcon, x + w + geometry.closeIcon, height / 2 - 8, 16);
        edges_.push_back(right);
        x = right;
    }
    // The New button in bold.
    const int t = TextWidth(context, newText, true);
    // Kept for the mouse handlers, which take presses from LastEdge() up to this width as the New
    // button. The label starts 25 pixels in, so the extra must stay above 25 for the text to fit.
    newButtonWidth_ = t + geometry.newButtonExtra;
    context.FillRect({x, 0, x + newButtonWidth_, height}, palette.barButton);
    context.StrokeRect({x + 1, 1, x + newButtonWidth_ - 1, height - 1}, palette.tabEdgeCurrent);
    DrawIcon(context, kNewIcon, x + 5, height / 2 - 8, 16);
    cairo_t* cr = context.GetCairo();
    cairo_save(cr);
    // This changes the face and weight but keeps the font size set by BarFont. The surrounding
    // save and restore keep the bold from leaking into later text.
    cairo_select_font_face(cr, ThemeFontFace().c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    context.SetColor(palette.barText);
    // cairo places text by its baseline: at a height of 20 this is 20 - 4 - 1 = 15.
    cairo_move_to(cr, x + 25, height - (height - 11) / 2 - 1);
    const std::string label = newText.ToUtf8String();
    cairo_show_text(cr, label.c_str());
    cairo_restore(cr);
    // The frame comes last because the tab and button fills run over the full height and would
    // cover it.
    context.StrokeRect({0, 0, width, height}, palette.barFrame);
}

// --- page bar -----------------------------------------------------------------------------

namespace {

// Names and colours run in parallel, one entry per page, so a tab's index is also the page's index
// in the document. Without a document both stay empty and current stays -1, which leaves just the
// New button.
struct PageTabs
{
    std::vector<CQN_WideString> names;
    std::vector<unsigned> colours;
    int current = -1;
};

PageTabs PagesOf(const CQN_VeskPanelHost& host)
{
    PageTabs tabs;
    const CQN_VeskDocument* document = host.GetCurrentDocument();
    if (document == nullptr)
        return tabs;
    for (std::size_t i = 0; i < document->PageCount(); ++i) {
        CQN_VeskPage* page = document->GetPage(i);
        tabs.names.push_back(page->name);
        CQN_Color colour = page->color;
        tabs.colours.push_back(colour.ToColorRef());
        if (page == document->GetCurrentPage())
            tabs.current = static_cast<int>(i);
    }
    return tabs;
}

} // namespace

void CQN_VeskControlPageBar::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    const PageTabs tabs = PagesOf(host_);
    PaintTabs(context, width, height, tabs.names, tabs.current, kPageTabs, &tabs.colours,
              BarsText(1136, "New Page..."));
    if (dragging_) {
        // The insertion marker inverts what lies under it.
        cairo_t* cr = context.GetCairo();
        cairo_save(cr);
        // White under the difference operator turns each colour into its inverse, so the marker
        // shows on light and dark tabs alike. The operator has to be undone by the restore, or
        // later drawing would invert too.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The marker is four pixels wide and centred on the boundary: for a boundary at 100 it
        // starts at 98.
        cairo_rectangle(cr, marker_ - 2, 0, 4, height);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void CQN_VeskControlPageBar::RebuildPagesMenu(CQN_Menu& menu) const
{
    (void)menu.RemoveAllItems();
    (void)menu.AppendTextItem(kAddPage, BarsText(745, "Add Page"));
    (void)menu.AppendTextItem(kDeletePage, BarsText(744, "Delete Page"));
    (void)menu.AppendSeparator();
    // The id comes from the page's index, not its place in the menu, so a skipped null page does
    // not shift the others: index 2 is always 6502.
    if (const CQN_VeskDocument* document = host_.GetCurrentDocument())
        for (std::size_t i = 0; i < document->PageCount(); ++i)
            if (const CQN_VeskPage* page = document->GetPage(i))
                (void)menu.AppendTextItem(kFirstPageCommand + static_cast<int>(i), page->name);
}

unsigned long CQN_VeskControlPageBar::ShowPagesMenu()
{
    CQN_Menu menu;
    if (!menu.CreateSampleMenu())
        return 0;
    RebuildPagesMenu(menu);
    CQN_IntRect screen{};
    (void)GetScreenRect(screen); // a bar without a window shows it at the screen's corner
    // A result of 0 is neither of the two commands nor in the page range, so running it below does
    // nothing.
    const unsigned long chosen =
        menu.TrackPopupAt(screen.right - 20, screen.bottom, false, GetParentDialog());
    (void)RunPagesMenuCommand(chosen);
    return chosen;
}

bool CQN_VeskControlPageBar::RunPagesMenuCommand(unsigned long command)
{
    if (command == kAddPage || command == kDeletePage)
        return host_.RunCommand(static_cast<int>(command));
    // The lower bound must be tested before the subtraction, which is unsigned and would wrap for
    // smaller commands. With three pages, 6500 to 6502 select a page and 6503 returns false. The
    // document is fetched anew, so the range is that of its present page count.
    const CQN_VeskDocument* document = host_.GetCurrentDocument();
    if (document == nullptr || command < static_cast<unsigned long>(kFirstPageCommand) ||
        command - kFirstPageCommand >= document->PageCount())
        return false;
    return host_.SelectPage(static_cast<int>(command - kFirstPageCommand));
}

// Runs the real painting on a throwaway context and keeps just its side effects, edges_ and
// newButtonWidth_. The width of 4 and the fallback height of 20 affect neither.
void CQN_VeskControlPageBar::LayOut()
{
    Measurer measure;
    int height = 20;
    if (IsBound())
        height = GetHeight();
    const PageTabs tabs = PagesOf(host_);
    PaintTabs(measure.context, 4, height, tabs.names, tabs.current, kPageTabs, &tabs.colours,
              BarsText(1136, "New Page..."));
}

bool CQN_VeskControlPageBar::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    pressX_ = x;
    pressY_ = y;
    pressed_ = false;
    insertAt_ = 0;
    const int tab = TabAt(x);
    if (tab >= 0) {
        // Selecting comes first because the delete command carries no page index and acts on the
        // current page. A press on the close icon leaves pressed_ false, so it can't turn into a
        // drag.
        host_.SelectPage(tab);
        pressedTab_ = tab;
        if (x > edges_[tab] - kCloseArea)
            host_.RunCommand(kDeletePage);
        else
            pressed_ = true;
        Invalidate();
        return true;
    }
    // Here x is at or past the last edge, so only the button's right end needs a test. With no
    // tabs LastEdge() is 0 and the button starts at the bar's left end.
    if (x < LastEdge() + newButtonWidth_)
        host_.RunCommand(kAddPage);
    Invalidate();
    return false;
}

bool CQN_VeskControlPageBar::OnMouseMove(int x, int y, unsigned /*keys*/)
{
    if (!pressed_)
        return false;
    // More than one pixel of movement either way starts a drag, so a slightly shaky click still
    // just selects: pressed at x = 50, 51 does nothing and 52 drags. Once begun, the drag lasts
    // until the button is released, even if the pointer returns.
    if (!dragging_ && (std::abs(x - pressX_) > 1 || std::abs(y - pressY_) > 1))
        dragging_ = true;
    if (dragging_) {
        // The result is ignored on purpose of the drop: right of all tabs the index is the tab
        // count, which means a drop at the end.
        HitTestBoundary(x, insertAt_, marker_);
        Invalidate();
    }
    return true;
}

bool CQN_VeskControlPageBar::OnMouseUp(int /*x*/, int /*y*/, unsigned /*keys*/)
{
    // insertAt_ is a boundary counted with the dragged page still in its old place, from 0 to the
    // tab count. Dragging the first of three pages to the end passes 0 and 3.
    if (dragging_)
        host_.MovePage(pressedTab_, insertAt_);
    pressed_ = dragging_ = false;
    Invalidate();
    return false;
}

bool CQN_VeskControlPageBar::OnDoubleClick(int x, int y, unsigned /*keys*/)
{
    int width = 0, height = 0;
    GetSize(width, height);
    const int tab = TabAt(x);
    // TabAt alone is not enough: it takes a negative x for the first tab, ignores y, and knows
    // edges that may lie beyond the bar's visible width.
    if (x < 0 || y < 0 || x >= width || y >= height || tab < 0)
        return false;
    // The properties command names no page, so the page has to be current before it runs.
    host_.SelectPage(tab);
    host_.RunCommand(kPageProperties);
    return true;
}

// --- project bar ------------------------------------------------------------------------------

namespace {

std::vector<CQN_WideString> TitlesOf(const CQN_VeskPanelHost& host, int& current)
{
    std::vector<CQN_WideString> titles;
    current = -1;
    for (std::size_t i = 0; i < host.GetDocumentCount(); ++i) {
        const CQN_VeskDocument* document = host.GetDocument(i);
        // A null document still gets an empty title, so that tab indexes stay equal to the
        // document indexes OnMouseDown hands to SelectDocument. The null test below also keeps
        // such an entry from matching when there is no current document.
        titles.push_back(document != nullptr ? document->title : CQN_WideString());
        if (document != nullptr && document == host.GetCurrentDocument())
            current = static_cast<int>(i);
    }
    return titles;
}

} // namespace

void CQN_VeskControlProjectBar::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    int current = -1;
    const std::vector<CQN_WideString> titles = TitlesOf(host_, current);
    PaintTabs(context, width, height, titles, current, kProjectTabs, nullptr,
              BarsText(1144, "New Project..."));
}

void CQN_VeskControlProjectBar::LayOut()
{
    Measurer measure;
    int current = -1;
    const std::vector<CQN_WideString> titles = TitlesOf(host_, current);
    PaintTabs(measure.context, 4, IsBound() ? GetHeight() : 20, titles, current, kProjectTabs, nullptr,
              BarsText(1144, "New Project..."));
}

bool CQN_VeskControlProjectBar::OnMouseDown(int x, int y, unsigned /*keys*/)
{
    int width = 0, height = 0;
    if (IsBound())
        GetSize(width, height);
    // Tested before the tabs, so it also covers a tab or New button reaching into that area. In a
    // bar 800 wide, x from 751 to 799 is swallowed. Without a window both sizes are 0 and the test
    // never holds.
    if (x > width - kDeadArea && x < width && y > 0 && y < height)
        return true;
    const int tab = TabAt(x);
    if (tab >= 0) {
        // The close command carries no index either, so the clicked project is made current before
        // it runs.
        host_.SelectDocument(static_cast<std::size_t>(tab));
        if (x > edges_[tab] - kCloseArea)
            host_.RunCommand(kCloseProject);
        Invalidate();
        return true;
    }
    if (x < LastEdge() + newButtonWidth_)
        host_.RunCommand(kNewProject);
    Invalidate();
    return false;
}
