#include "pathops/ops/ObjectPierce.h"

#include "model/object/DerivedBuilders.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectTypes.h"

#include "foundation/geometry/Point.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// How finely curves are flattened before they are marked (units).
constexpr double kFlattenStep = 1.0;

double Distance(const CQN_Point& a, const CQN_Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

/// The points at every `step` along the polyline, its start included; the
/// end as well unless the polyline is closed (there it is the start again).
std::vector<CQN_Point> MarksAlong(const std::vector<CQN_Point>& line, double step, int count, bool closed)
{
    std::vector<CQN_Point> marks;
    marks.push_back(line.front());
    double walked = 0; // length of the polyline up to the start of the current piece
    std::size_t piece = 1;
    for (int k = 1; k < count; ++k) {
        const double at = k * step;
        while (piece < line.size() && walked + Distance(line[piece - 1], line[piece]) < at) {
            walked += Distance(line[piece - 1], line[piece]);
            ++piece;
        }
        if (piece >= line.size())
            break;
        const CQN_Point& a = line[piece - 1];
        const CQN_Point& b = line[piece];
        const double length = Distance(a, b);
        const double t = length > 0 ? (at - walked) / length : 0;
        marks.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
    if (!closed)
        marks.push_back(line.back());
    return marks;
}

} // namespace

bool CQN_VeskObjectPierce::Build(CQN_VeskObjectPierce& pierce, CQN_VeskObject* source,
                                 const CQN_VeskPierceSettings* settings)
{
    if (source == nullptr || settings == nullptr)
        return false;
    const double spacing = settings->value * UnitsPerInch;
    // A spacing of zero would mark a path for ever; project files can hold one.
    if (!(spacing > 0))
        return false;
    CQN_VeskPathList& out = pierce.GetPathList();
    out.Clear();
    for (const auto& path : source->GetPathList().Paths()) {
        std::vector<CQN_Point> line;
        path->SamplePoints(line, kFlattenStep);
        if (path->closed && line.size() >= 2 && Distance(line.front(), line.back()) > 1e-9)
            line.push_back(line.front()); // the closing side is marked like any other
        if (line.size() < 2)
            continue;
        double length = 0;
        for (std::size_t i = 1; i < line.size(); ++i)
            length += Distance(line[i - 1], line[i]);
        if (!(length > 0))
            continue;
        const int count = std::max(1, static_cast<int>(std::lround(length / spacing)));
        const std::vector<CQN_Point> marks = MarksAlong(line, length / count, count, path->closed);
        out.MoveTo(marks.front().x, marks.front().y);
        for (std::size_t i = 1; i < marks.size(); ++i)
            out.LineTo(marks[i].x, marks[i].y);
        if (CQN_VeskPath* built = out.EndPath(path->closed ? unsigned{PathEndClose} : 0u))
            built->pierce = true;
    }
    out.RecomputeBounds();
    source->CopyAppearanceTo(pierce);
    pierce.UpdateVisualBounds();
    return true;
}

std::unique_ptr<CQN_VeskObject> BuildPierceObject(const CQN_VeskPierceSettings& settings, CQN_VeskObject* object)
{
    if (object == nullptr)
        return nullptr;
    auto pierce = std::make_unique<CQN_VeskObjectPierce>();
    if (!CQN_VeskObjectPierce::Build(*pierce, object, &settings))
        return nullptr;
    pierce->side.Edit().selection_proxy = object;
    return pierce;
}

void RegisterPierceBuilder()
{
    DerivedBuilders().pierce = [](const CQN_VeskObject& object) -> std::unique_ptr<CQN_VeskObject> {
        const CQN_VeskPierceSettings* settings = object.GetPierceSettings();
        if (settings == nullptr)
            return nullptr;
        const CQN_VeskPierceSettings own = *settings;
        // Building reads the source's paths and appearance only.
        return BuildPierceObject(own, const_cast<CQN_VeskObject*>(&object));
    };
}
