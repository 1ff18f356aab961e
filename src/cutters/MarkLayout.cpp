#include "cutters/MarkLayout.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "document/DataList.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "model/group/ObjectRoot.h"

#include <vector>

MarkLayoutInput MarkLayoutFromPage(const CQN_VeskDocument& document, const CQN_VeskPage& page, CQN_VeskCutter* brand)
{
    MarkLayoutInput in;
    in.matX = document.mat_wu;
    in.matY = document.mat_hu;
    in.orientation = static_cast<std::int32_t>(document.orientation);
    // Marks inside the printable area frame the paper of the print set-up.
    if (const CQN_VeskDataList* list = GetDataList()) {
        const CQN_VeskPrintSetup& p = list->print_setup;
        in.paper = MarkPaper{p.paper_width, p.paper_height, p.margin_left, p.margin_top, p.margin_right, p.margin_bottom};
    }

    const CQN_VeskCutterSettings* model = brand != nullptr ? brand->GetCurrentSettings() : nullptr;
    if (model != nullptr) {
        if (model->uix > 0)
            in.stepsPerInchX = model->uix;
        if (model->uiy > 0)
            in.stepsPerInchY = model->uiy;
    }
    if (brand != nullptr) {
        in.originCorner = brand->GetOriginCorner();
        // Scanning starts at the end where the machine starts.
        in.scanDirection = in.originCorner;
        in.cutter = MarkLayoutInput::Cutter{static_cast<std::int32_t>(brand->GetBrandId()), brand->GetModelIndex()};
    }

    if (CQN_VeskObjectRoot* root = page.GetRoot()) {
        std::vector<CQN_VeskObject*> objects;
        root->CollectCuttable(objects);
        if (model != nullptr && model->cut_sel)
            std::erase_if(objects, [](const CQN_VeskObject* o) { return !o->IsInSelection(); });
        CQN_VeskBounds box;
        if (!objects.empty() && GetObjectsBoundsInches(objects, box))
            in.designBounds = MarkRect{box.x0, box.y0, box.x1, box.y1};
    }

    switch (page.regmark) {
    case MarkPlacement::Relative: in.pageMode = 'r'; break;
    case MarkPlacement::Absolute: in.pageMode = 'a'; break;
    case MarkPlacement::Default: in.pageMode = 'n'; break;
    }
    in.relativeMargins = {page.rreg_l, page.rreg_t, page.rreg_r, page.rreg_b};
    in.absoluteArea = {page.areg_tlx, page.areg_tly, page.areg_trx, page.areg_bly};
    in.absoluteCorners = {MarkPoint{page.areg_tlx, page.areg_tly}, MarkPoint{page.areg_trx, page.areg_try},
                          MarkPoint{page.areg_blx, page.areg_bly}, MarkPoint{page.areg_brx, page.areg_bry}};
    in.pageSegments = MarkPageSegments{page.reg_usesegx, page.reg_segx, page.reg_usesegy, page.reg_segy};
    in.scannedSheet = page.scanned_sheet != nullptr;
    return in;
}
