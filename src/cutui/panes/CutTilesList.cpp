/*
 * Shows a page's tiles twice, as a list of rows that can be checked, selected and dragged, and as
 * rectangles over the fitted design that a click checks or unchecks. Both views work directly on
 * the tile layout of the page they were given, so a change made in one is seen by the other as
 * soon as it repaints. The callbacks onTilesChanged and tileClicked exist to trigger that. The
 * selection is a pointer to a tile and not a row number.
 */
#include "cutui/panes/CutTilesPane.h"

#include "cutjobs/jobs/CutGroups.h"
#include "cutui/panes/CutListSupport.h"
#include "document/page/Page.h"
#include "document/page/TileLayout.h"
#include "model/object/DrawFlags.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"

#include <cairo.h>

#include <algorithm>

int TileAt(const CQN_VeskTileLayout& layout, int x, int y)
{
    // A point on an edge shared by two tiles lies in both, and the one earlier in the layout wins.
    for (std::size_t i = 0; i < layout.tiles.size(); ++i) {
        const CQN_VeskTile& tile = *layout.tiles[i];
        if (x >= tile.x0 && x <= tile.x1 && y >= tile.y0 && y <= tile.y1)
            return static_cast<int>(i);
    }
    return -1;
}

CQN_WideString TileSizeText(const CQN_VeskTile& tile)
{
    // Tile coordinates are in units of 1/96 inch: a tile 1152 wide and 480 high reads "12.00 x
    // 5.00 inch".
    return CQN_WideString::Formatted("%.2f x %.2f inch", (tile.x1 - tile.x0) / 96.0, (tile.y1 - tile.y0) / 96.0);
}

// --- the tile list --------------------------------------------------------------------

CQN_VeskTileLayout* CQN_VeskControlCutTiles::Layout() const
{
    return page_ != nullptr ? &page_->tile_layout : nullptr;
}

void CQN_VeskControlCutTiles::SetPage(CQN_VeskPage* page)
{
    page_ = page;
    // The old selection points into the former page's layout, so it is cleared along with the
    // scroll position.
    selected_ = nullptr;
    firstRow_ = 0;
    if (CQN_ControlScrollView* host = GetHost())
        host->UpdateScrollBars(0, 0);
    Invalidate();
}

void CQN_VeskControlCutTiles::GetContentSize(int& width, int& height) const
{
    width = 200;
    // The height is counted in rows, not pixels, which is why ScrollTo can take its y as the first
    // visible row.
    height = Layout() != nullptr ? static_cast<int>(Layout()->tiles.size()) : 0;
}

void CQN_VeskControlCutTiles::ScrollTo(int, int y)
{
    // Only the lower end is limited here; a first row past the last tile makes OnPaint draw no
    // rows.
    firstRow_ = std::max(0, y);
    Invalidate();
}

void CQN_VeskControlCutTiles::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    context.FillRect({0, 0, width, height}, 0x323232);
    CQN_VeskTileLayout* layout = Layout();
    if (layout == nullptr)
        return;
    CQN_TextContext font;
    font.height = -11;
    context.SetFont(font);
    // A row that starts above the bottom edge is drawn even if it is cut off: a list 200 pixels
    // high paints rows at 0, 80 and 160.
    for (int row = firstRow_, top = 0; row < static_cast<int>(layout->tiles.size()) && top < height;
         ++row, top += kRowHeight) {
        const CQN_VeskTile& tile = *layout->tiles[static_cast<std::size_t>(row)];
        DrawCutListRow(context, top, width, kRowHeight, &tile == selected_, 30, tile.enabled);
        const CQN_DrawRect box{38, top + 4, 98, top + 64};
        context.FillRect(box, 0xFFFFFF);
        context.StrokeRect(box, 0x000000);
        // The design inside the tile, grown by the overlaps that are on.
        if (page_->GetRoot() != nullptr)
            DrawObjectListInArea({double(tile.x0), double(tile.y0), double(tile.x1), double(tile.y1)},
                                 layout->overlapXOn ? layout->overlapX : 0,
                                 layout->overlapYOn ? layout->overlapY : 0, context, box, {page_->GetRoot()});
        context.SetColor(0x000000);
        context.DrawText(TileSizeText(tile).View(), {38, top + 68, 138, top + kRowHeight - 4}, 0);
    }
    // Drawn after the rows, whose backgrounds would otherwise cover it.
    drag_.DrawDropLine(context.GetCairo(), firstRow_, kRowHeight, width);
}

bool CQN_VeskControlCutTiles::OnMouseDown(int x, int y, unsigned)
{
    SetFocus();
    CQN_VeskTileLayout* layout = Layout();
    // A disabled list still takes the focus and consumes the click, but changes nothing.
    if (!clickEnabled_ || layout == nullptr)
        return true;
    // With firstRow_ = 2, a click at y = 100 hits row 2 + 1 = 3.
    const int row = firstRow_ + y / kRowHeight;
    if (row < 0 || row >= static_cast<int>(layout->tiles.size())) {
        // No tile is selected now; the preview outlines none either.
        selected_ = nullptr;
        if (onTilesChanged)
            onTilesChanged();
        Invalidate();
        return true;
    }
    selected_ = layout->tiles[static_cast<std::size_t>(row)].get();
    // This range is the 16 pixel wide check mark that DrawCutListRow paints from x = 4. A click on
    // it toggles the tile without arming a drag; elsewhere in the row the press may become one.
    if (x >= 4 && x <= 20) {
        layout->tiles[static_cast<std::size_t>(row)]->enabled = !layout->tiles[static_cast<std::size_t>(row)]->enabled;
    } else {
        drag_.Press(row, x, y);
    }
    if (onTilesChanged)
        onTilesChanged();
    Invalidate();
    return true;
}

bool CQN_VeskControlCutTiles::OnMouseMove(int x, int y, unsigned)
{
    if (Layout() != nullptr &&
        drag_.Move(firstRow_, x, y, kRowHeight, static_cast<int>(Layout()->tiles.size())))
        Invalidate();
    return true;
}

bool CQN_VeskControlCutTiles::OnMouseUp(int, int, unsigned)
{
    int from = 0, to = 0;
    // Drop has to be the first operand, since it must end the drag even when there is no layout.
    // The boundary counts rows as they stand before the move: dropping row 0 just below row 1
    // gives to = 2.
    if (drag_.Drop(from, to) && Layout() != nullptr)
        MoveVectorElementBefore(Layout()->tiles, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    Invalidate();
    return true;
}

// --- the tile preview ------------------------------------------------------------------

const PreviewFit& CQN_VeskControlCutTilePreview::Fit(int width, int height)
{
    // The list is rebuilt on each call, for painting and for clicks alike, so it follows changes
    // of the design and holds nothing when there is no page.
    list_.objects.clear();
    list_.tiles = nullptr;
    if (page_ != nullptr) {
        if (page_->GetRoot() != nullptr)
            CollectPreviewObjects({page_->GetRoot()}, list_.objects, false);
        list_.tiles = &page_->tile_layout;
    }
    // The border is cut to whole pixels: a width of 250 gives 12, and the fit area runs from 12 to
    // 238.
    const int bx = static_cast<int>(0.05 * width), by = static_cast<int>(0.05 * height);
    return list_.Fit({bx, by, width - bx, height - by});
}

void CQN_VeskControlCutTilePreview::ToUnits(int x, int y, int width, int height, int& ux, int& uy)
{
    const PreviewFit& fit = Fit(width, height);
    // Reverses the painting formula (unit + translate) * scale. With scale 0.25 and translateX 40,
    // pixel 60 becomes 240 - 40 = 200, and (200 + 40) * 0.25 is 60 again.
    ux = static_cast<int>(x / fit.scale - fit.translateX);
    uy = static_cast<int>(y / fit.scale - fit.translateY);
}

void CQN_VeskControlCutTilePreview::OnPaint(CQN_DrawingContext& context, int width, int height)
{
    // Kept for OnMouseDown, which is told only the point but needs the size to repeat the same
    // fit.
    width_ = width;
    height_ = height;
    cairo_t* cr = context.GetCairo();
    context.FillRect({0, 0, width, height}, 0xF0F0F0);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_set_line_width(cr, 1);
    for (int x = 16; x < width; x += 16) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, height);
    }
    for (int y = 16; y < height; y += 16) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, width, y + 0.5);
    }
    cairo_stroke(cr);
    if (page_ == nullptr)
        return;
    // These must stay the same borders as in Fit, or clicks would be converted for another area
    // than the one drawn.
    const int bx = static_cast<int>(0.05 * width), by = static_cast<int>(0.05 * height);
    Fit(width, height);
    list_.Draw(context, {bx, by, width - bx, height - by}, DrawStroke | DrawFill | DrawChildren);
    list_.DrawTileOverlay(context);
    // The tile list's selection, over the overlay.
    const CQN_VeskTileLayout& layout = page_->tile_layout;
    // The selected pointer is only compared, never followed, so a tile no longer in the layout
    // simply gets no outline.
    const auto chosen = std::find_if(layout.tiles.begin(), layout.tiles.end(),
                                     [this](const auto& tile) { return tile.get() == selected_; });
    if (selected_ != nullptr && chosen != layout.tiles.end()) {
        const CQN_VeskTile& tile = **chosen;
        const PreviewFit& fit = list_.fit;
        cairo_save(cr);
        cairo_rectangle(cr, (tile.x0 + fit.translateX) * fit.scale, (tile.y0 + fit.translateY) * fit.scale,
                        (tile.x1 - tile.x0) * fit.scale, (tile.y1 - tile.y0) * fit.scale);
        cairo_set_source_rgb(cr, 0, 0.7, 0);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

bool CQN_VeskControlCutTilePreview::OnMouseDown(int x, int y, unsigned)
{
    int hit = -1;
    if (page_ != nullptr) {
        int ux = 0, uy = 0;
        ToUnits(x, y, width_, height_, ux, uy);
        hit = TileAt(page_->tile_layout, ux, uy);
        if (hit >= 0) {
            CQN_VeskTile& tile = *page_->tile_layout.tiles[static_cast<std::size_t>(hit)];
            tile.enabled = !tile.enabled;
            Invalidate();
        }
    }
    // Called after the flag has changed, so a list repainted by the handler shows the new state. A
    // click beside the tiles or without a page reports -1.
    if (tileClicked)
        tileClicked(hit);
    return true;
}

