// Speed goals of the path engine: the fill-rule sweep over many separate
// shapes grows with the number of edges, not with its square, and so does
// the curve fit with the length of a straight run.
#include "BenchSuite.h"

#include "geometry/engine/EnginePath.h"
#include "geometry/engine/Shape.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSidesPerShape = 10;

/// Seconds that cleaning one raw graph of separate decagons takes, `edges`
/// edges in all, laid out in a square grid; building the graph is not timed.
/// Each size is swept often enough to cover 50,000 edges and the mean counts.
/// The graphs are all filled before the first sweep, so that every sweep
/// starts from memory that is no longer in the cache: a small graph would
/// otherwise sit in the cache that filling it left warm, which a large one
/// cannot, and the ratio would measure the cache rather than the sweep.
double SecondsToSweep(int edges)
{
    const int shapes = std::max(1, edges / kSidesPerShape);
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(shapes))));
    Path path;
    for (int s = 0; s < shapes; ++s) {
        const double cx = (s % columns) * 30.0;
        const double cy = (s / columns) * 30.0;
        for (int k = 0; k < kSidesPerShape; ++k) {
            const double a = 2 * M_PI * k / kSidesPerShape;
            const CQN_Point p(cx + 10 * std::cos(a), cy + 10 * std::sin(a));
            if (k == 0)
                path.MoveTo(p);
            else
                path.LineTo(p);
        }
        path.Close();
    }
    path.Convert(1.0);
    const int repeats = std::max(1, 50000 / std::max(edges, 1));
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        std::vector<std::unique_ptr<Shape>> raws;
        for (int r = 0; r < repeats; ++r) {
            raws.push_back(std::make_unique<Shape>());
            path.Fill(raws.back().get());
        }
        double total = 0;
        for (int r = 0; r < repeats; ++r) {
            Shape clean;
            const auto start = std::chrono::steady_clock::now();
            (void)clean.ConvertToShape(raws[static_cast<std::size_t>(r)].get(),
                                       static_cast<int>(ShapeFillRule::EvenOdd));
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
            total += spent.count();
        }
        best = std::min(best, total / repeats);
    }
    return best;
}

/// Seconds that fitting curves to a rectangle of the given width (a tenth
/// as high) takes after dividing it evenly at 0.2 units, as the bridge object
/// does with its tolerance; the division is not timed.
double SecondsToFitRectangle(double width)
{
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({width, 0});
    path.LineTo({width, width / 10});
    path.LineTo({0, width / 10});
    path.LineTo({0, 0});
    path.Close();
    path.ConvertEvenLines(0.2);
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        path.Simplify(0.2);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

} // namespace

void RegisterBench_Geometry(BenchSuite& suite)
{
    suite.Add("sweep over separate shapes, 5,000 to 50,000 edges", 15.0, [] {
        const double small = SecondsToSweep(5000);
        return BenchSuite::Ratio(SecondsToSweep(50000), small);
    });
    suite.Add("curve fit of a rectangle 20,000 units wide vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToFitRectangle(20000), SecondsToFitRectangle(2000)); });
}
