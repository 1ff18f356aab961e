/*
 * Fills the job list from the document's current page within the given area, answering true even
 * without a document or whatever the load returns.
 */
#include "cutui/RecordingCutHost.h"

bool RecordingCutHost::PrepareCutJobList(CQN_VeskCutter& cutter, CQN_VeskCutJobList& list, const CQN_VeskCutArea& area)
{
    CQN_VeskCutPreprocessOptions load;
    load.areaLeft = area.first0;
    load.areaRight = area.first1;
    load.areaTop = area.second0;
    load.areaBottom = area.second1;
    list.cutter = &cutter;
    if (document != nullptr)
        (void)list.LoadFromPage(document, document->current_page, load);
    return true;
}
