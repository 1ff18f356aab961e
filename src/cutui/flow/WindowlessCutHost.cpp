/*
 * Serves cuts that run without a main window: it fills the job list from the document's current
 * page with the application's options, and turns cut errors into message boxes.
 */
#include "cutui/flow/WindowlessCutHost.h"

#include "cutjobs/jobs/CutJobList.h"
#include "cutui/dialogs/CutterDialogs.h"
#include "cutui/flow/CutMessages.h"
#include "document/Document.h"
#include "options/AppOptions.h"
#include "ui/core/MessageBox.h"

bool LoadPageIntoJobList(const CQN_VeskAppOptions& options, CQN_VeskDocument* document,
                         CQN_VeskCutter& cutter, CQN_VeskCutJobList& list, const CQN_VeskCutArea& area)
{
    CQN_VeskCutPreprocessOptions load;
    load.areaLeft = area.first0;
    load.areaRight = area.first1;
    load.areaTop = area.second0;
    load.areaBottom = area.second1;
    // The option is a percentage: 25 becomes 0.25. Dividing by 100.0 keeps the fraction even for a
    // whole number.
    load.simplifyThreshold = options.auto_simplify_thresh / 100.0;
    load.autoSimplify = options.auto_simplify;
    load.weld = load.crop = load.dashes = true;
    // The list keeps a pointer to the caller's cutter, which must outlive its use there.
    list.cutter = &cutter;
    list.selectedOnly = false; // the whole page is loaded; the cut may keep the selection later
    (void)list.colorGroups.SetGroupByStroke(options.cutcolor_c == CutColorSource::Stroke);
    // Without a document the list is still set up, but nothing is loaded. Both paths answer true,
    // so success does not mean that there are jobs to cut.
    if (document == nullptr)
        return true;
    (void)list.LoadFromPage(document, document->current_page, load);
    return true;
}

bool CQN_VeskWindowlessCutHost::PrepareCutJobList(CQN_VeskCutter& cutter, CQN_VeskCutJobList& list,
                                                  const CQN_VeskCutArea& area)
{
    return LoadPageIntoJobList(options_, document_, cutter, list, area);
}

void CQN_VeskWindowlessCutHost::ShowCutError(int driverType, int code, CQN_Dialog* owner)
{
    ShowCutResultCode(*this, driverType, code, owner);
}

void CQN_VeskWindowlessCutHost::ShowCutterNotFound(int driverType, CQN_Dialog* owner)
{
    // The dialog is never run; it only composes the message for the driver type, which an error
    // box then shows.
    const CQN_VeskCutterNotFoundDialog dialog(driverType);
    ShowErrorBoxFormatted(owner, CQN_WideString("Cutting Machine Not Found"), dialog.Message());
}

void CQN_VeskWindowlessCutHost::ShowDeviceNotFound(CQN_Dialog* owner)
{
    const CQN_VeskCutterNotFoundDialog dialog(113);
    ShowErrorBoxFormatted(owner, CQN_WideString("Cutting Machine Not Found"), dialog.Message());
}
