// Speed goal of rhinestone layouts: filling a square with 2 mm stones as its
// area grows tenfold.
#include "BenchSuite.h"

#include "model/object/ObjectShape.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/rhinestone/Stone.h"
#include "pathops/stones/RhinestoneLayouts.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

/// Seconds to lay the outline row and the grid fill of 2 mm stones on a
/// square of the given side (inches), stone paths and parts included.
double SecondsToFillSquare(double sideInches)
{
    auto design = std::make_unique<CQN_VeskObjectShape>();
    design->GetPathList().AddCircle({0, 0, 10, 10});
    design->UpdateVisualBounds();
    const CQN_VeskStone stone(std::move(design));
    RhinestoneSettings settings;
    settings.stone = &stone;
    settings.outlineSizeMm = settings.fillSizeMm = 2.0;
    settings.fill = true;
    CQN_VeskObjectShape square;
    const double side = sideInches * 96;
    square.GetPathList().AddRect(0, 0, side, side);
    square.UpdateVisualBounds();
    CQN_VeskObjectRhinestone layout;
    const auto start = std::chrono::steady_clock::now();
    (void)layout.AttachToSource(square, settings);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return layout.GetFillStoneCount() > 0 ? spent.count() : 1e300;
}

/// The two sizes are timed in turns, best of each, so that a busy spell of
/// the machine weighs on both alike.
double FillScaling()
{
    RegisterRhinestonePlacement();
    double bestSmall = 1e300, bestLarge = 1e300;
    for (int run = 0; run < 3; ++run) {
        bestSmall = std::min(bestSmall, SecondsToFillSquare(10));
        bestLarge = std::min(bestLarge, SecondsToFillSquare(10 * std::sqrt(10.0)));
    }
    return BenchSuite::Ratio(bestLarge, bestSmall);
}

} // namespace

void RegisterBench_Rhinestones(BenchSuite& suite)
{
    suite.Add("rhinestones: filling a square of ten times the area of a 10-inch one with 2 mm stones", 15.0,
              FillScaling);
}
