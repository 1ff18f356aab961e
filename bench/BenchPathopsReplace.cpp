// Speed goals of the operations that take many objects out of one layer:
// merging every object of a layer into one shape in their place, grouping
// them, and the ones that replace each object where it stands (break apart,
// object to path, stroke to path, ungrouping many groups), and chopping a layer to a small
// rectangle, which deletes nearly all of it, as the input grows tenfold. The
// objects leave the layer together, so the cost follows their count.
#include "BenchSuite.h"

#include "pathops/ObjectGrouping.h"
#include "pathops/ObjectUtilsBoolOp.h"
#include "pathops/ObjectUtilsBreakApart.h"
#include "pathops/ObjectUtilsChop.h"
#include "pathops/ObjectUtilsPath.h"
#include "pathops/ObjectUtilsStrokePath.h"

#include "model/group/ObjectGroup.h"

#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/object/ObjectShape.h"

#include <algorithm>
#include <vector>

namespace {

/// Writes through more memory than the last-level cache holds, so that both
/// sizes start cold instead of the small one running from the cache.
void EvictCaches()
{
    static std::vector<unsigned char> buffer(std::size_t(128) << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
}

/// A layer of `count` squares in a page root.
CQN_VeskObject* FillLayer(CQN_VeskObjectRoot& root, int count)
{
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    CQN_VeskObject* held = layer.get();
    root.AddChild(std::move(layer));
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        const double x = (i % 100) * 12.0, y = (i / 100) * 12.0;
        s->GetPathList().AddRect(x, y, x + 10, y + 10);
        s->UpdateVisualBounds();
        held->AddChild(std::move(s));
    }
    return held;
}

/// A layer of `count` groups of two squares each in a page root.
CQN_VeskObject* FillLayerWithGroups(CQN_VeskObjectRoot& root, int count)
{
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    CQN_VeskObject* held = layer.get();
    root.AddChild(std::move(layer));
    for (int i = 0; i < count; ++i) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        const double x = (i % 100) * 24.0, y = (i / 100) * 12.0;
        for (double dx : {0.0, 12.0}) {
            auto s = std::make_unique<CQN_VeskObjectShape>();
            s->GetPathList().AddRect(x + dx, y, x + dx + 10, y + 10);
            s->UpdateVisualBounds();
            group->AddChild(std::move(s));
        }
        held->AddChild(std::move(group));
    }
    return held;
}

/// A layer of `count` groups of one square each in a page root.
CQN_VeskObject* FillLayerWithOneShapeGroups(CQN_VeskObjectRoot& root, int count)
{
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    CQN_VeskObject* held = layer.get();
    root.AddChild(std::move(layer));
    for (int i = 0; i < count; ++i) {
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        auto s = std::make_unique<CQN_VeskObjectShape>();
        const double x = (i % 100) * 12.0, y = (i / 100) * 12.0;
        s->GetPathList().AddRect(x, y, x + 10, y + 10);
        s->UpdateVisualBounds();
        group->AddChild(std::move(s));
        held->AddChild(std::move(group));
    }
    return held;
}

/// Gives every square of the layer a second, smaller square inside.
void AddInnerSquares(CQN_VeskObject& layer)
{
    const CQN_VeskBoundsHold hold(layer);
    for (const auto& c : layer.Children()) {
        const CQN_VeskBounds b = c->GetBounds();
        c->GetPathList().AddRect(b.x0 + 2, b.y0 + 2, b.x1 - 2, b.y1 - 2);
        c->UpdateVisualBounds();
    }
}

std::vector<CQN_VeskObject*> Members(const CQN_VeskObject& layer)
{
    std::vector<CQN_VeskObject*> out;
    for (const auto& c : layer.Children())
        out.push_back(c.get());
    return out;
}

/// Seconds to merge `count` squares of one layer into one shape in their
/// place; building the layer is not timed.
double SecondsToMergeInPlace(int count)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        CQN_VeskObjectRoot root;
        CQN_VeskObjectUtilsMerge merge;
        for (CQN_VeskObject* o : Members(*FillLayer(root, count)))
            merge.AddObject(o, 0);
        EvictCaches();
        best = std::min(best, BenchSuite::Seconds([&] { (void)merge.Merge(BoolOpReplace); }, 1));
    }
    return best;
}

/// Seconds to group `count` squares of one layer.
double SecondsToGroup(int count)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        CQN_VeskObjectRoot root;
        const std::vector<CQN_VeskObject*> members = Members(*FillLayer(root, count));
        EvictCaches();
        best = std::min(best, BenchSuite::Seconds([&] { (void)GroupObjects(members); }, 1));
    }
    return best;
}

/// Seconds to run `operate` on the members of a fresh layer of `count`
/// objects made by `fill`; making the layer is not timed.
template <class Fill, class Operate> double SecondsOnLayer(int count, Fill fill, Operate operate)
{
    const BenchHeapKept heap;
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        CQN_VeskObjectRoot root;
        CQN_VeskObject* layer = fill(root, count);
        const std::vector<CQN_VeskObject*> members = Members(*layer);
        EvictCaches();
        best = std::min(best, BenchSuite::Seconds([&] { operate(members); }, 1));
    }
    return best;
}

double SecondsToBreakApartInPlace(int count)
{
    return SecondsOnLayer(
        count,
        [](CQN_VeskObjectRoot& root, int n) {
            CQN_VeskObject* layer = FillLayer(root, n);
            AddInnerSquares(*layer);
            return layer;
        },
        [](const std::vector<CQN_VeskObject*>& members) {
            CQN_VeskObjectUtilsBreakApart breaker;
            breaker.AddObjects(members);
            (void)breaker.BreakApartInPlace();
        });
}

double SecondsToConvertToPaths(int count)
{
    return SecondsOnLayer(count, FillLayer, [](const std::vector<CQN_VeskObject*>& members) {
        CQN_VeskObjectUtilsPath convert;
        convert.AddObjects(members);
        (void)convert.ConvertToPaths();
    });
}

double SecondsToStrokeToPaths(int count)
{
    return SecondsOnLayer(count, FillLayer, [](const std::vector<CQN_VeskObject*>& members) {
        CQN_VeskObjectUtilsStrokePath stroke;
        stroke.AddObjects(members);
        (void)stroke.StrokeObjects();
    });
}

double SecondsToStrokeGroups(int count)
{
    return SecondsOnLayer(count, FillLayerWithOneShapeGroups,
                          [](const std::vector<CQN_VeskObject*>& members) {
                              CQN_VeskObjectUtilsStrokePath stroke;
                              stroke.AddObjects(members);
                              (void)stroke.StrokeObjects();
                          });
}

double SecondsToBreakApartGroups(int count)
{
    return SecondsOnLayer(count, FillLayerWithOneShapeGroups,
                          [](const std::vector<CQN_VeskObject*>& members) {
                              CQN_VeskObjectUtilsBreakApart breaker;
                              breaker.AddObjects(members);
                              (void)breaker.BreakApartInPlace();
                          });
}

double SecondsToConvertGroups(int count)
{
    return SecondsOnLayer(count, FillLayerWithOneShapeGroups,
                          [](const std::vector<CQN_VeskObject*>& members) {
                              CQN_VeskObjectUtilsPath convert;
                              convert.AddObjects(members);
                              (void)convert.ConvertToPaths();
                          });
}

/// Converts the squares inside the groups, not the groups.
double SecondsToConvertInGroups(int count)
{
    return SecondsOnLayer(count, FillLayerWithOneShapeGroups,
                          [](const std::vector<CQN_VeskObject*>& members) {
                              std::vector<CQN_VeskObject*> shapes;
                              for (CQN_VeskObject* g : members)
                                  shapes.push_back(g->GetChild(0));
                              CQN_VeskObjectUtilsPath convert;
                              convert.AddObjects(shapes);
                              (void)convert.ConvertToPaths();
                          });
}

/// Cuts a small square out of every group of the layer, the groups replaced
/// where they stand.
double SecondsToCutFromGroups(int count)
{
    return SecondsOnLayer(count, FillLayerWithOneShapeGroups,
                          [](const std::vector<CQN_VeskObject*>& members) {
                              CQN_VeskObjectShape cutter;
                              cutter.GetPathList().AddRect(-1, -1, 4, 4);
                              cutter.UpdateVisualBounds();
                              CQN_VeskObjectUtilsBoolOp op;
                              op.AddObject(&cutter, 0);
                              for (CQN_VeskObject* m : members)
                                  op.AddObject(m, 0);
                              (void)op.SubtractFrontFromEach(BoolOpReplace);
                          });
}

double SecondsToUngroup(int count)
{
    return SecondsOnLayer(count, FillLayerWithGroups,
                          [](const std::vector<CQN_VeskObject*>& members) { (void)UngroupObjects(members); });
}

/// The chop keeps the squares of the top left inch (eight by eight) and
/// deletes the rest.
double SecondsToChop(int count)
{
    return SecondsOnLayer(count, FillLayer, [](const std::vector<CQN_VeskObject*>& members) {
        CQN_VeskObjectUtilsChop chop;
        chop.AddObjects(members);
        (void)chop.ChopToRect({0, 0, 1, 1});
    });
}

} // namespace

void RegisterBench_PathopsReplace(BenchSuite& suite)
{
    suite.Add("pathops: merging 50,000 objects in place vs 5,000", 40.0,
              [] { return BenchSuite::Ratio(SecondsToMergeInPlace(50000), SecondsToMergeInPlace(5000)); });
    suite.Add("pathops: grouping 50,000 objects of a layer vs 5,000", 40.0,
              [] { return BenchSuite::Ratio(SecondsToGroup(50000), SecondsToGroup(5000)); });
    suite.Add("pathops: breaking apart 20,000 objects in place vs 2,000", 15.0, [] {
        return BenchSuite::Ratio(SecondsToBreakApartInPlace(20000), SecondsToBreakApartInPlace(2000));
    });
    suite.Add("pathops: object to path on 20,000 objects vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToConvertToPaths(20000), SecondsToConvertToPaths(2000)); });
    suite.Add("pathops: stroke to path on 20,000 objects vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToStrokeToPaths(20000), SecondsToStrokeToPaths(2000)); });
    suite.Add("pathops: chopping 20,000 objects to a rectangle vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToChop(20000), SecondsToChop(2000)); });
    suite.Add("pathops: stroke to path on 20,000 one-shape groups of a layer vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToStrokeGroups(20000), SecondsToStrokeGroups(2000)); });
    suite.Add("pathops: breaking apart 20,000 one-shape groups of a layer vs 2,000", 15.0, [] {
        return BenchSuite::Ratio(SecondsToBreakApartGroups(20000), SecondsToBreakApartGroups(2000));
    });
    suite.Add("pathops: object to path on 20,000 one-shape groups of a layer vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToConvertGroups(20000), SecondsToConvertGroups(2000)); });
    suite.Add(
        "pathops: object to path on the shapes of 20,000 one-shape groups of a layer vs 2,000", 15.0,
        [] { return BenchSuite::Ratio(SecondsToConvertInGroups(20000), SecondsToConvertInGroups(2000)); });
    suite.Add("pathops: cutting a square from 20,000 one-shape groups of a layer vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToCutFromGroups(20000), SecondsToCutFromGroups(2000)); });
    suite.Add("pathops: ungrouping 20,000 groups of a layer vs 2,000", 15.0,
              [] { return BenchSuite::Ratio(SecondsToUngroup(20000), SecondsToUngroup(2000)); });
}
