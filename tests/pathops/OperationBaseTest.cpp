// Gathering the objects an operation works on, the shared clean-up steps,
// the weld grouping of the cut and the cut placement transforms.

#include "pathops/PathOpsFixtures.h"

#include "pathops/CutPlacement.h"
#include "pathops/ObjectUtilsBase.h"
#include "pathops/OverlapClusters.h"

#include "model/group/ObjectGroup.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The common ground of the path operations is tested here: gathering objects, cleaning up, putting
// a result in place of its sources, grouping by overlap and turning a cut. An operation keeps the
// objects as they were added, and from them derives items, leaves or objects with paths, with
// filter flags given per call. Folders and layers are opened up into their members, while a plain
// group counts as one item. The overlap grouping is checked twice, on a small chain and against a
// slow reference that fixes the clusters and their order.
class Operation : public CQN_VeskObjectUtilsBase
{
};

TEST(OperationBase, LayersGiveTheirMembersAndFiltersApplyBeforeDescending)
{
    PageFixture page;
    auto nested = std::make_unique<CQN_VeskObjectGroupFolder>();
    nested->AddChild(RectShape(0, 0, 10, 10));
    CQN_VeskObject* inner = nested->GetChild(0);
    CQN_VeskObject* shape = page.Add(RectShape(20, 20, 30, 30));
    page.Add(std::move(nested));

    Operation all;
    all.AddObject(page.layer, 0);
    EXPECT_EQ(all.Sources(), std::vector<CQN_VeskObject*>{page.layer});
    EXPECT_EQ(all.Items(), (std::vector<CQN_VeskObject*>{shape, inner}));

    // The shapes inside are still visible themselves. They are left out because the layer fails
    // the filter before its children are looked at.
    page.layer->visible = false;
    Operation visibleOnly;
    visibleOnly.AddObject(page.layer, CollectVisibleOnly);
    EXPECT_TRUE(visibleOnly.Sources().empty());
    EXPECT_TRUE(visibleOnly.Items().empty());

    // Adding does not remove duplicates, so the same shape is held twice in both lists.
    Operation twice;
    twice.AddObject(shape);
    twice.AddObject(shape);
    EXPECT_EQ(twice.Sources().size(), 2u);
    EXPECT_EQ(twice.Items().size(), 2u);
}

TEST(OperationBase, GroupsAreOneItemAndTheirLockedLeavesCanBeLeftOut)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(RectShape(0, 0, 10, 10));
    group->AddChild(RectShape(20, 0, 30, 10));
    group->GetChild(1)->locked = true;
    Operation op;
    // The filter looks at the group, which is not locked, so the group is taken whole. Its locked
    // child drops out only when the leaves are collected with the same flag.
    op.AddObject(group.get(), CollectUnlockedOnly);
    ASSERT_EQ(op.Items().size(), 1u);
    std::vector<CQN_VeskObject*> leaves;
    op.CollectLeafObjects(leaves, CollectUnlockedOnly);
    EXPECT_EQ(leaves, std::vector<CQN_VeskObject*>{group->GetChild(0)});

    // Only adjacent repeats go.
    Operation repeats;
    repeats.AddObject(group->GetChild(0));
    repeats.AddObject(group->GetChild(0));
    repeats.AddObject(group->GetChild(1));
    // The order added is A, A, B, A. The second A goes because it follows an A, the last stays
    // because B stands between, and three leaves remain. B is locked but counts, as no filter is
    // passed.
    repeats.AddObject(group->GetChild(0));
    // The leaf from the check above is dropped so that it cannot add to the count.
    leaves.clear();
    repeats.CollectLeafObjects(leaves);
    EXPECT_EQ(leaves.size(), 3u);
}

TEST(OperationBase, PathObjectsComeChildrenFirstAndSkipEmptyContainers)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(RectShape(0, 0, 10, 10));
    group->AddChild(RectShape(20, 0, 30, 10));
    auto lone = RectShape(50, 50, 60, 60);
    Operation op;
    op.AddObject(group.get());
    op.AddObject(lone.get());
    std::vector<CQN_VeskObject*> out;
    op.CollectObjectsWithPaths(out, EffectivePaths::All);
    // The group has no entry of its own: its two children stand in its place, ahead of the lone
    // shape that was added after it.
    EXPECT_EQ(out, (std::vector<CQN_VeskObject*>{group->GetChild(0), group->GetChild(1), lone.get()}));
}

TEST(OperationBase, EmptyObjectsAndTextsAreRemovedDepthFirst)
{
    PageFixture page;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(std::make_unique<CQN_VeskObjectShape>());
    group->AddChild(std::make_unique<CQN_VeskObjectShape>());
    page.Add(std::move(group));
    CQN_VeskObject* kept = page.Add(RectShape(0, 0, 10, 10));
    // Children are handled before their parent: once both empty shapes are gone the group is empty
    // as well and goes too. The layer still holds a shape and stays.
    EXPECT_FALSE(CQN_VeskObjectUtilsBase::RemoveEmptyObjects(page.layer));
    EXPECT_EQ(page.layer->GetChildCount(), 1u);
    EXPECT_EQ(page.layer->GetChild(0), kept);
}

TEST(OperationBase, ResultsTakeTheAnchorsPlaceAndLooseSourcesStay)
{
    PageFixture page;
    page.Add(RectShape(0, 0, 10, 10));
    CQN_VeskObject* a = page.Add(RectShape(20, 0, 30, 10));
    CQN_VeskObject* b = page.Add(RectShape(40, 0, 50, 10));
    auto loose = RectShape(0, 0, 1, 1);
    Operation op;
    op.AddObject(a);
    op.AddObject(loose.get());
    op.AddObject(b);
    // The layer held three shapes. The result takes the index of a, the first source, and a and b
    // are deleted, which leaves two children; neither pointer may be used afterwards. The loose
    // shape has no parent and remains with its unique_ptr.
    CQN_VeskOpResult r = op.ReplaceSourcesWithResult(RectShape(0, 0, 5, 5));
    ASSERT_TRUE(r.IsPlaced());
    ASSERT_EQ(page.layer->GetChildCount(), 2u);
    EXPECT_EQ(page.layer->GetChild(1), r.get());
    EXPECT_EQ(loose->GetPathList().GetCount(), 1u); // untouched, still ours

    // Without a place for the anchor, nothing is deleted and the result comes back.
    Operation nowhere;
    nowhere.AddObject(loose.get());
    CQN_VeskOpResult back = nowhere.ReplaceSourcesWithResult(RectShape(0, 0, 5, 5));
    EXPECT_TRUE(back);
    EXPECT_FALSE(back.IsPlaced());
    EXPECT_NE(back.Release(), nullptr);
}

TEST(OperationBase, BoundsOfObjects)
{
    auto a = RectShape(0, 10, 20, 30);
    auto b = RectShape(-5, 15, 10, 50);
    // Odd starting values show that an empty list leaves the box untouched. They also show that a
    // filled list overwrites it: joined with the old box, the top would be 2, not 10.
    CQN_VeskBounds box{1, 2, 3, 4};
    EXPECT_FALSE(CQN_VeskObjectUtilsBase::GetObjectsBounds({}, box));
    EXPECT_EQ(box, (CQN_VeskBounds{1, 2, 3, 4}));
    ASSERT_TRUE(CQN_VeskObjectUtilsBase::GetObjectsBounds({a.get(), b.get()}, box));
    EXPECT_EQ(box, (CQN_VeskBounds{-5, 10, 20, 50}));
}

TEST(OperationBase, ThePointerSetHoldsEachAddressOnceAsItGrows)
{
    // The vector is never resized, so the addresses stay distinct and valid throughout the test.
    std::vector<int> values(1000);
    CQN_VeskPointerSet<int> set; // starts far smaller than what it takes
    for (int& v : values)
        EXPECT_TRUE(set.Insert(&v));
    for (int& v : values)
        EXPECT_FALSE(set.Insert(&v));
    EXPECT_EQ(set.Size(), values.size());
    EXPECT_TRUE(set.Contains(&values.front()) && set.Contains(&values.back()));
    int other = 0;
    EXPECT_FALSE(set.Contains(&other));
    // A null pointer is refused and never stored, so false from Insert can mean either a repeat or
    // null.
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_FALSE(set.Contains(nullptr));
}

TEST(OverlapGrouping, ChainsJoinAndDistantObjectsStayAlone)
{
    auto a = RectShape(0, 0, 10, 10);
    auto b = RectShape(10, 0, 20, 10); // touches a
    auto c = RectShape(20, 5, 30, 15); // touches b
    auto far = RectShape(100, 100, 110, 110);
    auto farther = RectShape(200, 200, 210, 210);

    OverlapClusterList clusters;
    // The objects a and c do not touch each other; b joins them, with shared edges at x = 10 and x
    // = 20. Mixing the distant boxes in between shows that the chain need not be adjacent in the
    // input.
    GroupOverlappingObjects(clusters, {a.get(), far.get(), b.get(), farther.get(), c.get()});
    ASSERT_EQ(clusters.size(), 3u);
    std::size_t total = 0, largest = 0;
    for (const auto& cl : clusters) {
        total += cl->objects.size();
        largest = std::max(largest, cl->objects.size());
    }
    EXPECT_EQ(total, 5u);
    EXPECT_EQ(largest, 3u);

    OverlapClusterList none;
    GroupOverlappingObjects(none, {});
    EXPECT_TRUE(none.empty());
}

/// The weld grouping's steps as they are written, one comparison at a time:
/// the clusters any quicker way must come to, in the same order.
std::vector<std::vector<CQN_VeskObject*>> GroupedStepByStep(std::vector<CQN_VeskObject*> work)
{
    struct Box
    {
        std::vector<CQN_VeskObject*> objects;
        CQN_VeskBounds b;
        void Add(CQN_VeskObject* o)
        {
            const CQN_VeskBounds ob = o->GetBounds();
            // Without this the union below would take in whatever b held before the first object.
            if (objects.empty())
                b = ob;
            // Overlap is tested against this enclosing box, not the members. Boxes {0, 0, 12, 12}
            // and {8, 8, 20, 20} together accept {15, 1, 18, 4}, which touches neither.
            b = {std::min(b.x0, ob.x0), std::min(b.y0, ob.y0), std::max(b.x1, ob.x1), std::max(b.y1, ob.y1)};
            objects.push_back(o);
        }
    };
    std::vector<Box> list;
    // The first match in list order wins. The pointer leads into the vector, so it must be used
    // before anything is appended or removed.
    auto firstOverlapping = [&](const CQN_VeskBounds& b) -> Box* {
        for (Box& c : list)
            if (c.b.Intersects(b))
                return &c;
        return nullptr;
    };
    auto addOrMerge = [&](Box cluster) {
        if (Box* into = firstOverlapping(cluster.b))
            for (CQN_VeskObject* o : cluster.objects)
                into->Add(o);
        else
            list.push_back(std::move(cluster));
    };
    while (!work.empty()) {
        CQN_VeskObject* p = work.back();
        work.pop_back();
        // An object that reaches two clusters joins just the earlier one; the second pass may then
        // bring the two together.
        if (Box* existing = firstOverlapping(p->GetBounds())) {
            existing->Add(p);
            continue;
        }
        Box cluster;
        cluster.Add(p);
        if (work.empty()) {
            list.push_back(std::move(cluster));
            continue;
        }
        // The search runs from the back and stops at the first partner, so a new cluster starts
        // with at most two objects. Taking more would change the order of the members.
        for (std::size_t i = work.size(); i-- > 0;)
            if (p->GetBounds().Intersects(work[i]->GetBounds())) {
                cluster.Add(work[i]);
                work.erase(work.begin() + std::ptrdiff_t(i));
                break;
            }
        addOrMerge(std::move(cluster));
    }
    std::vector<Box> aside;
    // Each round removes one cluster, so the loop ends. One that is set aside is not compared
    // again, even if a remaining box grows later.
    while (list.size() >= 2) {
        Box last = std::move(list.back());
        list.pop_back();
        if (Box* into = firstOverlapping(last.b))
            for (CQN_VeskObject* o : last.objects)
                into->Add(o);
        else
            aside.push_back(std::move(last));
    }
    for (Box& c : aside)
        list.push_back(std::move(c));
    std::vector<std::vector<CQN_VeskObject*>> out;
    for (const Box& c : list)
        out.push_back(c.objects);
    return out;
}

TEST(OverlapGrouping, ManyScatteredObjectsGroupAsTheStepsSay)
{
    // Sparse, chained and crowded layouts of boxes of mixed sizes, with a
    // few wide ones that reach across many others and some that only touch.
    for (const auto& [count, spread, seed] : std::initializer_list<std::tuple<int, double, unsigned>>{
             {400, 2000, 1}, {400, 600, 2}, {1500, 1500, 3}, {1500, 400, 4}, {60, 100, 5}}) {
        // Fixed seeds give the same boxes on every run with the same library, and the seed is
        // printed when a check fails.
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> place(0, spread), size(1, 30);
        std::vector<std::unique_ptr<CQN_VeskObjectShape>> shapes;
        std::vector<CQN_VeskObject*> objects;
        for (int i = 0; i < count; ++i) {
            // Whole-number coordinates let edges coincide exactly, so touching boxes do occur.
            double x = std::round(place(random)), y = std::round(place(random));
            double w = std::round(size(random)), h = std::round(size(random));
            if (i % 97 == 0)
                w *= 20; // a long strip
            // At i = 0 this rule and the strip rule both apply, and the width ends up as 10.
            if (i % 13 == 0)
                x = std::round(x / 10) * 10, w = 10; // edges on a grid of ten: boxes that touch
            shapes.push_back(RectShape(x, y, x + w, y + h));
            objects.push_back(shapes.back().get());
        }
        OverlapClusterList clusters;
        GroupOverlappingObjects(clusters, objects);
        const auto expected = GroupedStepByStep(objects);
        ASSERT_EQ(clusters.size(), expected.size()) << seed;
        // The members are compared as sequences, so their order inside each cluster must match as
        // well.
        for (std::size_t i = 0; i < clusters.size(); ++i)
            EXPECT_EQ(clusters[i]->objects, expected[i]) << seed << " cluster " << i;
    }
}

TEST(CutPlacement, QuarterTurnAboutTheMediaCentre)
{
    CQN_VeskCutPlacement placement;
    SetCutRotation(placement, 0, 12, 12);
    EXPECT_EQ(placement.rotation.matrix, IdentityMatrix3());

    SetCutRotation(placement, 90, 12, 12);
    // The media is 12 inches, or 1152 units, with its centre at 576. The quarter turn sends (x, y)
    // to (y, 1152 - x), so the origin lands on (0, 1152) and the centre stays put.
    const CQN_Point corner = placement.rotation.Apply({0, 0});
    EXPECT_NEAR(corner.x, 0, 1e-9);
    EXPECT_NEAR(corner.y, 1152, 1e-9);
    const CQN_Point centre = placement.rotation.Apply({576, 576});
    EXPECT_NEAR(centre.x, 576, 1e-9);
    EXPECT_NEAR(centre.y, 576, 1e-9);
}

} // namespace
