// Gathering the objects an operation works on, the shared clean-up steps,
// the weld grouping of the cut and the cut placement transforms.

#include "pathops/PathOpsFixtures.h"

#include "pathops/CutPlacement.h"
#include "pathops/ObjectUtilsBase.h"
#include "pathops/OverlapClusters.h"

#include "model/group/ObjectGroup.h"

#include <gtest/gtest.h>

namespace {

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

    page.layer->visible = false;
    Operation visibleOnly;
    visibleOnly.AddObject(page.layer, CollectVisibleOnly);
    EXPECT_TRUE(visibleOnly.Sources().empty());
    EXPECT_TRUE(visibleOnly.Items().empty());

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
    repeats.AddObject(group->GetChild(0));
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
    CQN_VeskBounds box{1, 2, 3, 4};
    EXPECT_FALSE(CQN_VeskObjectUtilsBase::GetObjectsBounds({}, box));
    EXPECT_EQ(box, (CQN_VeskBounds{1, 2, 3, 4}));
    ASSERT_TRUE(CQN_VeskObjectUtilsBase::GetObjectsBounds({a.get(), b.get()}, box));
    EXPECT_EQ(box, (CQN_VeskBounds{-5, 10, 20, 50}));
}

TEST(OperationBase, ThePointerSetHoldsEachAddressOnceAsItGrows)
{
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

TEST(CutPlacement, QuarterTurnAboutTheMediaCentre)
{
    CQN_VeskCutPlacement placement;
    SetCutRotation(placement, 0, 12, 12);
    EXPECT_EQ(placement.rotation.matrix, IdentityMatrix3());

    SetCutRotation(placement, 90, 12, 12);
    const CQN_Point corner = placement.rotation.Apply({0, 0});
    EXPECT_NEAR(corner.x, 0, 1e-9);
    EXPECT_NEAR(corner.y, 1152, 1e-9);
    const CQN_Point centre = placement.rotation.Apply({576, 576});
    EXPECT_NEAR(centre.x, 576, 1e-9);
    EXPECT_NEAR(centre.y, 576, 1e-9);

    placement.alignment.scaleX = 2;
    placement.alignment.measured[1] = {5, 5};
    ResetMarkAlignment(placement);
    EXPECT_EQ(placement.alignment.scaleX, 1.0);
    EXPECT_EQ(placement.alignment.measured[1], CQN_Point());
    EXPECT_EQ(placement.rotation.angle, 90); // the rotation is separate
}

} // namespace
