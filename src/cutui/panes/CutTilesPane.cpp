/*
 * Connects the tile list, its scroll bar and the preview to the current page and to the option for
 * cutting in tiles. OnInitDialog binds the controls, links the two views through their callbacks
 * and then calls UpdateControls, which fits the tiles to the design and hands the page to both
 * views. Changes to single tiles go straight into the page's layout, while the job list learns of
 * tiling only in SaveControls.
 */
#include "cutui/panes/CutTilesPane.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutui/CutHost.h"
#include "cutui/panes/CutColorPane.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "document/page/TileLayout.h"
#include "model/object/Object.h"
#include "model/object/ObjectTypes.h"
#include "options/AppOptions.h"

#include <cairo.h>

#include <algorithm>

// --- the pane ------------------------------------------------------------------------

Layout CQN_VeskCutSettings2Pane_Tiles::Template()
{
    return Column({
        CheckBox(CutTiles, "Cut Tiles"),
        CheckBox(CheckAll, "Check/Uncheck All").Checked(),
        Row({Canvas(List, "cuttiles").MinSize(200, 240).Name("Tiles"),
             ::ScrollBar(Bar).Vertical().Name("Scroll tiles"),
             Canvas(Preview, "cuttilepreview").MinSize(240, 240).Name("Tiles on the page").Grow(1)})
            .Grow(1),
        Row({Stretch(), Button(EditTiles, "Edit Tiles...").Tip("Tiles follow the design")}),
    });
}

CQN_VeskCutSettings2Pane_Tiles::CQN_VeskCutSettings2Pane_Tiles(CQN_VeskCutSettings2Dialog& owner)
    : CQN_VeskCutSettingsPane(owner)
{
}

CQN_VeskPage* CQN_VeskCutSettings2Pane_Tiles::Page() const
{
    CQN_VeskDocument* document = GetCutSettings().GetDocument();
    return document != nullptr ? document->current_page : nullptr;
}

bool CQN_VeskCutSettings2Pane_Tiles::OnInitDialog()
{
    Bind(cutTiles_, CutTiles);
    Bind(checkAll_, CheckAll);
    Bind(editTiles_, EditTiles);
    Bind(bar_, Bar);
    // The host has to be set before UpdateControls runs, because SetPage resets the scroll bars
    // through it.
    list_.SetHost(&view_);
    view_.rowHeight = CQN_VeskControlCutTiles::kRowHeight;
    view_.SetBars(nullptr, bar_.IsBound() ? &bar_ : nullptr);
    Bind(list_, List);
    Bind(preview_, Preview);
    list_.onTilesChanged = [this] {
        preview_.SetSelectedTile(list_.GetSelectedTile());
        preview_.Invalidate();
    };
    preview_.tileClicked = [this](int) { list_.Repaint(); };
    UpdateControls();
    return true;
}

void CQN_VeskCutSettings2Pane_Tiles::ShowTileControls(bool shown)
{
    // The "Cut Tiles" box is left out on purpose: it must stay visible so that tiling can be
    // turned on again.
    for (CQN_Control* control : std::initializer_list<CQN_Control*>{&checkAll_, &list_, &preview_, &editTiles_, &bar_})
        control->Show(shown);
}

void CQN_VeskCutSettings2Pane_Tiles::UpdateControls()
{
    CQN_VeskPage* page = Page();
    // The tiles are fitted before the views get the page, so the list never shows the earlier set
    // of tiles first.
    if (page != nullptr)
        page->tile_layout.FitTilesToDesign(page);
    list_.SetPage(page);
    preview_.SetPage(page);
    const bool on = GetCutSettings().GetHost().GetCutOptions().cuttiles;
    cutTiles_.SetCheck(on);
    ShowTileControls(on);
}

bool CQN_VeskCutSettings2Pane_Tiles::SaveControls()
{
    const bool on = cutTiles_.IsChecked();
    GetCutSettings().GetHost().GetCutOptions().cuttiles = on;
    GetCutSettings().GetJobList().tiling = on;
    return true;
}

bool CQN_VeskCutSettings2Pane_Tiles::OnCommand(int id, const CQN_CommandInfo&)
{
    if (id == CutTiles) {
        // The option changes at once with the click, without waiting for SaveControls.
        GetCutSettings().GetHost().GetCutOptions().cuttiles = cutTiles_.IsChecked();
        ShowTileControls(cutTiles_.IsChecked());
        return true;
    }
    if (id == CheckAll) {
        if (CQN_VeskPage* page = Page())
            for (auto& tile : page->tile_layout.tiles)
                tile->enabled = checkAll_.IsChecked();
        list_.Repaint();
        preview_.Invalidate();
        return true;
    }
    if (id == EditTiles) {
        // The main window offers no tile editor of its own: the tiles follow
        // the design, so both views only show them again.
        list_.Repaint();
        preview_.Invalidate();
        return true;
    }
    return false;
}

bool CQN_VeskCutSettings2Pane_Tiles::OnMouseWheel(int delta, int, int)
{
    if (!bar_.IsBound())
        return false;
    // Turning the wheel up (delta above 0) goes one row back. The list then takes the bar's
    // resulting position rather than counting by itself, so the two stay in step.
    bar_.MoveBy(delta > 0 ? -1 : 1);
    list_.ScrollTo(0, bar_.GetPosition());
    return false;
}
