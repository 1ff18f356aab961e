/*
 * Prepares a page's shapes for export the way a cut does and feeds their outlines to a sink. An
 * exporter gets the shapes from `PrepareCutShapesForExport`, then passes them to
 * `WalkCutOutlines`, which descends through groups and reports each usable subpath as one start
 * followed by lines and cubics. The sink has no closing call, so closure arrives as an ordinary
 * line.
 */
#include "formats/CutOutlines.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "formats/ObjectExporter.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"

#include <utility>

std::vector<CQN_VeskObject*> PrepareCutShapesForExport(const CQN_VeskDocument& document,
                                                       const CQN_VeskPage& page,
                                                       CQN_VeskCutObjectPreprocessor& preprocessor)
{
    // Clearing comes first so that a reused preprocessor does not mix in shapes of an earlier run.
    // It must outlive the returned pointers.
    preprocessor.ClearDerivedObjects();
    preprocessor.ClearFinalObjects();
    preprocessor.CollectFromPage(&page);
    CQN_VeskCutPreprocessOptions options;
    // The cuttable area in mat inches, its axes exchanged on a portrait mat.
    const bool vertical = document.orientation == MatOrientation::Vertical;
    options.areaLeft = vertical ? document.cut_top : document.cut_left;
    options.areaRight = vertical ? document.cut_bottom : document.cut_right;
    options.areaTop = vertical ? document.cut_left : document.cut_top;
    options.areaBottom = vertical ? document.cut_right : document.cut_bottom;
    options.simplifyThreshold = 0.1;
    options.autoSimplify = true; // the weld parameter
    options.weld = options.crop = options.dashes = true;
    preprocessor.Process(options);
    std::vector<CQN_VeskObject*> kept;
    preprocessor.GetObjectsFiltered(kept, 0);
    return kept;
}

void SetExportMatSize(const CQN_VeskDocument& document, CQN_VeskExportOptions& options)
{
    // Mat sizes are thousandths of an inch.
    double width = document.mat_wu / 1000.0, height = document.mat_hu / 1000.0;
    // A mat of 12000 by 24000 becomes 12 by 24 inches, or 24 by 12 when vertical.
    if (document.orientation == MatOrientation::Vertical)
        std::swap(width, height);
    options.matWidth = width;
    options.matHeight = height;
}

bool WalkCutOutlines(CQN_VeskObject& object, CQN_VeskCutOutlineSink& sink)
{
    // Checked before the children, so a hidden group hides its whole subtree.
    if (!object.IsVisible())
        return false;
    if (object.GetKind() == ObjectKind::Image)
        return true;
    // An object with children counts as a container: paths of its own are not walked, and the
    // result is true even if all children are hidden.
    if (!object.children.empty()) {
        for (const auto& child : object.children)
            if (child != nullptr)
                (void)WalkCutOutlines(*child, sink);
        return true;
    }
    CQN_VeskPathList* list = object.GetEffectivePathList(EffectivePaths::All);
    if (list == nullptr)
        return true;
    ObjectStyle style = ObjectStyle::Normal;
    (void)object.GetStyle(style);
    const bool skipInner = style == ObjectStyle::Blackout || style == ObjectStyle::ShadowBlackout;
    // The containment marks are read only for blackout styles, so they are refreshed only then,
    // and before the loop relies on them.
    if (skipInner && list->AreMarksStale())
        list->MarkInnerPaths();
    for (const auto& entry : list->Paths()) {
        const CQN_VeskPath& path = *entry;
        if ((skipInner && path.containment == PathContainment::Inner) || path.GetNodeCount() == 0)
            continue;
        std::size_t i = 0;
        const std::size_t count = path.GetNodeCount();
        while (i < count && path.GetNode(i)->IsControl())
            ++i;
        // A path without an anchor has no start point and sends the sink nothing.
        if (i == count)
            continue;
        const CQN_Point start(path.GetNode(i)->x, path.GetNode(i)->y);
        sink.Start(start);
        CQN_Point last = start;
        for (++i; i < count; ++i) {
            const CQN_VeskPathNode& node = *path.GetNode(i);
            if (node.IsAnchor()) {
                last = {node.x, node.y};
                sink.Line(last);
                continue;
            }
            // A cubic needs its two control points and its end anchor.
            if (i + 2 >= count || !path.GetNode(i + 1)->IsControl() || !path.GetNode(i + 2)->IsAnchor())
                break;
            const CQN_VeskPathNode& second = *path.GetNode(i + 1);
            const CQN_VeskPathNode& end = *path.GetNode(i + 2);
            const CQN_Point to(end.x, end.y);
            sink.Curve(last, {node.x, node.y}, {second.x, second.y}, to);
            last = to;
            // Together with the loop's own step this passes both control points and the end
            // anchor. Anchor, control, control, anchor, anchor gives a start, a curve and a line.
            i += 2;
        }
        // The comparison is exact, so even a tiny gap gets a closing line. A closed path of one
        // anchor gets none.
        if (path.closed && (last.x != start.x || last.y != start.y))
            sink.Line(start);
    }
    return true;
}
