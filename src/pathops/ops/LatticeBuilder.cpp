#include "pathops/ops/LatticeBuilder.h"

#include "pathops/ClipperBridge.h"
#include "pathops/PathReplacementSet.h"

#include "model/object/DerivedBuilders.h"
#include "model/object/DerivedSettings.h"
#include "model/object/ObjectShape.h"
#include "model/object/ObjectTypes.h"
#include "model/path/Path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

/// How finely the simplified lattice may depart from the bars (units).
constexpr double kSimplifyTolerance = 0.1;

/// The most bars one direction may lay. A bar or gap typed far too small
/// would otherwise take millions of bars and hold the program for minutes;
/// such a lattice is built as none, like one whose pitch is zero.
constexpr double kMaxBars = 5000;

/// A whole number of a quotient that lands a hair below an integer counts as
/// that integer: a 2-inch side measured from its bounds may come out as
/// 1.9999999999999998 inches and would otherwise lose its last bar.
constexpr double kWholeSlack = 1e-9;

double Whole(double value)
{
    return std::floor(value + kWholeSlack);
}

struct Turn
{
    double cx, cy, cosA, sinA;

    Turn(double centreX, double centreY, double degrees)
        : cx(centreX), cy(centreY), cosA(std::cos(degrees * std::numbers::pi / 180)),
          sinA(std::sin(degrees * std::numbers::pi / 180))
    {
    }

    [[nodiscard]] std::array<double, 2> Apply(double x, double y) const
    {
        const double dx = x - cx, dy = y - cy;
        return {cx + dx * cosA - dy * sinA, cy + dx * sinA + dy * cosA};
    }
};

/// One closed bar, its corners turned about the centre, in internal units.
void AddBar(CQN_VeskObjectShape& shape, const Turn& turn, double x, double y, double w, double h)
{
    const std::array<std::array<double, 2>, 4> corners{
        turn.Apply(x, y), turn.Apply(x + w, y), turn.Apply(x + w, y + h), turn.Apply(x, y + h)};
    CQN_VeskPathList& list = shape.GetPathList();
    list.MoveTo(corners[0][0] * UnitsPerInch, corners[0][1] * UnitsPerInch);
    for (std::size_t i = 1; i < corners.size(); ++i)
        list.LineTo(corners[i][0] * UnitsPerInch, corners[i][1] * UnitsPerInch);
    list.EndPath(PathEndClose);
}

/// Moves one direction's bars so that their own centre lies on the object's.
/// Each set of bars is symmetric about the middle of its span, turned or not,
/// so centring each set by its bounds centres the grid in both axes; the
/// union's bounds would hide the columns behind the full-width rows.
void CentreOn(CQN_VeskObjectShape* bars, const CQN_VeskBounds& box)
{
    if (bars == nullptr)
        return;
    bars->GetPathList().RecomputeBounds();
    const CQN_VeskBounds own = bars->GetPathList().GetBounds();
    bars->GetPathList().Translate((box.x0 + box.x1 - own.x0 - own.x1) / 2,
                                  (box.y0 + box.y1 - own.y0 - own.y1) / 2);
    bars->GetPathList().RecomputeBounds();
    bars->UpdateVisualBounds();
}

} // namespace

std::unique_ptr<CQN_VeskObjectShape> BuildLatticeBars(const CQN_VeskLatticeSettings& s, double x, double y,
                                                      double W, double H, bool vertical)
{
    const double pitch = s.width + s.spacing;
    // A pitch of zero would lay bars for ever; project files can hold one.
    if (!(pitch > 0) || !(s.width > 0) || !(W > 0) || !(H > 0))
        return nullptr;
    const bool turned = s.angle != 0 || s.offset != 0;
    if (turned) {
        const double d = static_cast<float>(std::sqrt(W * W + H * H));
        W += 2 * d;
        H += 2 * d;
    }
    const double count = Whole((vertical ? W : H) / pitch) + 1;
    if (!(count <= kMaxBars))
        return nullptr;
    const double cx = x + W / 2, cy = y + H / 2;
    // The bars of a square grid reach across the other direction's bars,
    // which span up to a bar width more than the area; shorter, they would
    // leave the far corner bare once the grid is centred. A turned grid's
    // grown area already reaches far past the object.
    double length = vertical ? H : W;
    if (!turned && (s.direction & 3) == 3)
        length = std::max(length, Whole((vertical ? H : W) / pitch) * pitch + s.width);
    // Vertical bars take their own angle before the whole grid turns. Angles
    // turn counter-clockwise on the mat, as the objects' own rotation does.
    const Turn turn(cx, cy, -(s.offset + (vertical ? s.angle : 0.0)));
    auto bars = std::make_unique<CQN_VeskObjectShape>();
    if (vertical) {
        for (int i = 0; i < static_cast<int>(count); ++i)
            AddBar(*bars, turn, x + i * pitch, y, s.width, length);
    } else {
        for (int j = 0; j < static_cast<int>(count); ++j)
            AddBar(*bars, turn, x, y + j * pitch, length, s.width);
    }
    bars->SetReferencePoint(cx, cy);
    bars->GetPathList().RecomputeBounds();
    bars->UpdateVisualBounds();
    return bars;
}

std::unique_ptr<CQN_VeskObject> BuildLatticeShape(const CQN_VeskLatticeSettings& s, CQN_VeskObject* object)
{
    if (object == nullptr)
        return nullptr;
    // Bars fill the areas the object encloses; an open line encloses none.
    // An object of lines only (an open outline, the pieces a split leaves)
    // has no lattice and is cut as drawn. An outline drawn back to its start
    // encloses its area with or without the closed flag.
    std::vector<const CQN_VeskPath*> lines;
    bool encloses = false;
    if (const CQN_VeskPathList* own = object->GetEffectivePathList(EffectivePaths::All)) {
        for (const auto& path : own->Paths()) {
            if (path->GetNodeCount() < 2)
                continue;
            if (path->closed || path->IsClosedOrEndsMeet())
                encloses = true;
            else
                lines.push_back(path.get());
        }
    }
    if (!encloses)
        return nullptr;
    const CQN_VeskBounds box = object->GetBounds();
    const double left = box.x0 / UnitsPerInch, top = box.y0 / UnitsPerInch;
    const double width = (box.x1 - box.x0) / UnitsPerInch, height = (box.y1 - box.y0) / UnitsPerInch;

    std::unique_ptr<CQN_VeskObjectShape> vertical, horizontal;
    if (s.direction & 2)
        vertical = BuildLatticeBars(s, left, top, width, height, true);
    if (s.direction & 1)
        horizontal = BuildLatticeBars(s, left, top, width, height, false);
    // The grown area keeps its left-top corner, so the grid is centred here.
    CentreOn(vertical.get(), box);
    CentreOn(horizontal.get(), box);
    std::unique_ptr<CQN_VeskObjectShape> lattice;
    if (vertical && horizontal)
        lattice = CombineTwoShapes(vertical.get(), horizontal.get(), ShapeOp::Union, false);
    else
        lattice = vertical ? std::move(vertical) : std::move(horizontal);
    if (!lattice || lattice->GetPathList().IsEmpty())
        return nullptr;

    const bool inverse = s.flags != 0;
    ClipperShapeParams params;
    params.endsMeetClosed = true;
    params.secondLinesLeftOut = true;
    std::unique_ptr<CQN_VeskObjectShape> result = CombineTwoShapesWith(
        lattice.get(), object, inverse ? ShapeOp::BMinusA : ShapeOp::Intersection, params);
    lattice.reset();
    if (!result || result->GetPathList().IsEmpty())
        return nullptr;

    PathReplacementSet simplify;
    simplify.Apply({result.get()}, kSimplifyTolerance, 0, nullptr);
    // The object's lines stand in the lattice as drawn, so they are cut whole
    // beside the bars.
    for (const CQN_VeskPath* line : lines)
        result->GetPathList().AddPath(line->Clone(PathCloneBaseFromCurrent));
    if (!lines.empty()) {
        result->GetPathList().RecomputeBounds();
        result->UpdateVisualBounds();
    }
    object->CopyAttributesTo(*result, 3);
    result->MergeZIds(object);
    result->MergeZ2Ids(object);
    return result;
}

void RegisterLatticeBuilder()
{
    DerivedBuilders().lattice = [](const CQN_VeskObject& object) -> std::unique_ptr<CQN_VeskObject> {
        const CQN_VeskLatticeSettings* settings = object.GetLatticeSettings();
        if (settings == nullptr)
            return nullptr;
        const CQN_VeskLatticeSettings own = *settings;
        // The booleans only refresh the object's cached hole marks.
        return BuildLatticeShape(own, const_cast<CQN_VeskObject*>(&object));
    };
}
