// Speed goals of the operations that take many objects out of one layer:
// merging every object of a layer into one shape in their place, and
// grouping them, as the input grows tenfold. The objects leave the layer
// together, so the cost follows their count.
#include "BenchSuite.h"

#include "pathops/ObjectGrouping.h"
#include "pathops/ObjectUtilsBoolOp.h"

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

} // namespace

void RegisterBench_PathopsReplace(BenchSuite& suite)
{
    suite.Add("pathops: merging 50,000 objects in place vs 5,000", 40.0,
              [] { return SecondsToMergeInPlace(50000) / std::max(SecondsToMergeInPlace(5000), 1e-9); });
    suite.Add("pathops: grouping 50,000 objects of a layer vs 5,000", 40.0,
              [] { return SecondsToGroup(50000) / std::max(SecondsToGroup(5000), 1e-9); });
}
