// Speed goals of the design object core: filling one layer with shapes and
// marking the holes of a shape with many subpaths both grow with the input.
#include "BenchSuite.h"

#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectShape.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

/// Seconds spent adding `count` ready-made rectangles to one layer; making
/// the shapes and freeing the layer are not the work measured.
double SecondsToAddShapes(int count)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        std::vector<std::unique_ptr<CQN_VeskObject>> shapes;
        shapes.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            auto shape = std::make_unique<CQN_VeskObjectShape>();
            const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
            shape->GetPathList().AddRect(x, y, x + 10, y + 10);
            shapes.push_back(std::move(shape));
        }
        auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        const auto start = std::chrono::steady_clock::now();
        for (auto& shape : shapes)
            layer->AddChild(std::move(shape));
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

/// Seconds spent marking the holes of one outline that holds a grid of round
/// holes, `count` subpaths in all; building the shape is not timed.
double SecondsToMarkHoles(int count)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        CQN_VeskObjectShape shape;
        auto& list = shape.GetPathList();
        const int holes = count - 1;
        const int side = int(std::ceil(std::sqrt(double(holes))));
        list.AddRect(0, 0, side * 30.0 + 10, side * 30.0 + 10);
        for (int i = 0; i < holes; ++i) {
            const double x = 10 + (i % side) * 30.0, y = 10 + (i / side) * 30.0;
            list.AddCircle({x, y, x + 20, y + 20});
        }
        const auto start = std::chrono::steady_clock::now();
        list.MarkInnerPaths();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

} // namespace

void RegisterBench_Model(BenchSuite& suite)
{
    suite.Add("model: adding 200,000 shapes to one layer vs 20,000", 15.0,
              [] { return SecondsToAddShapes(200000) / std::max(SecondsToAddShapes(20000), 1e-9); });
    suite.Add("model: marking the holes of 20,000 subpaths vs 2,000", 15.0,
              [] { return SecondsToMarkHoles(20000) / std::max(SecondsToMarkHoles(2000), 1e-9); });
}
