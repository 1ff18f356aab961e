#include "cutjobs/commands/PathCommands.h"

#include "cutjobs/commands/CommandBase.h"
#include "cutjobs/commands/CutPointMapping.h"
#include "cutters/CutterSettingsToolData.h"
#include "foundation/geometry/Point.h"
#include "foundation/log/DebugLog.h"
#include "model/path/Path.h"

#include <vector>

bool PathUSBCommands(const CQN_VeskPath& path, const CQN_VeskCutPointMapping& mapping,
                     CQN_VeskCommandBuilderBase& builder)
{
    const auto nodes = path.Nodes();
    if (nodes.empty())
        return true;
    if (mapping.brand == nullptr)
        return false;
    if (builder.log != nullptr)
        builder.log->Printf("PathUSBCommands: %d", static_cast<int>(nodes.size()));

    std::vector<CQN_Point> points(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        mapping.ToDevice(nodes[i].x, nodes[i].y, points[i].x, points[i].y);

    const bool blackout = path.containment == PathContainment::Inner;
    const bool pierce = path.pierce;
    if (blackout)
        builder.BeginBlackout();
    if (pierce)
        builder.BeginPierce();
    const CQN_VeskCutterSettingsToolData* toolData = builder.GetCurrentToolData();
    const int passes = toolData != nullptr ? toolData->multic : 1;
    builder.MultiCutPass(passes);

    const std::size_t count = nodes.size();
    bool emitted = false;
    for (int pass = 1; pass <= passes; ++pass) {
        bool marked = false;
        if (!path.closed || pass == 1) {
            builder.MoveTo(points[0].x, points[0].y);
            if (pierce) {
                builder.LineTo(points[0].x, points[0].y, points[0].x, points[0].y);
                marked = builder.MarkPassStart(pass);
            }
        }
        std::size_t previous = 0;
        std::size_t i = 1;
        while (i < count) {
            const bool curve = nodes[i].IsControl() && i + 2 < count && nodes[i + 1].IsControl();
            const CQN_Point& from = points[previous];
            if (curve) {
                builder.CurveTo(from.x, from.y, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                                points[i + 2].x, points[i + 2].y);
                previous = i + 2;
                i += 3;
            } else {
                const CQN_Point& to = points[i];
                if (pierce) {
                    builder.MoveTo(to.x, to.y);
                    builder.LineTo(to.x, to.y, to.x, to.y);
                } else {
                    builder.LineTo(from.x, from.y, to.x, to.y);
                }
                previous = i;
                ++i;
            }
            emitted = true;
            if (!marked)
                marked = builder.MarkPassStart(pass);
        }
        if (!path.closed && emitted)
            builder.EndPath(false);
    }
    if (path.closed && emitted)
        builder.EndPath(true);
    if (blackout)
        builder.EndBlackout();
    if (pierce)
        builder.EndPierce();
    return true;
}
