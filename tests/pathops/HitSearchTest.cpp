// Finding the object under the pointer and the nearest node or segment point.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ObjectHitSearch.h"

#include "document/page/Page.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned kToolFlags = 0x264; // precise, unfilled closed paths on their outline

TEST(HitSearch, HiddenLayersAndLockedObjectsAreNeverFound)
{
    PageFixture page;
    CQN_VeskObject* low = page.Add(RectShape(0, 0, 96, 96));
    CQN_VeskObject* top = page.Add(RectShape(0, 0, 96, 96));
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, 0x20), top);
    top->locked = true;
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, 0x20), low);
    page.layer->visible = false;
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, 0x20), nullptr);
}

TEST(HitSearch, UnfilledShapesAreHitOnTheirOutlineOnly)
{
    PageFixture page;
    CQN_VeskObject* shape = page.Add(RectShape(0, 0, 96, 96));
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, kToolFlags), shape);
    shape->fill_type = FillType::None;
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, kToolFlags), nullptr);
    EXPECT_EQ(FindObjectAtPoint(3.0 / 96, 0.5, page.layer, kToolFlags), shape);
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, 0x20), shape); // the box alone
}

TEST(HitSearch, NodesWithinFourUnitsBeatNearerSegmentPoints)
{
    // A line from (0, 0) to (100, 0): its end node at (100, 0); the pointer
    // lies 1 unit off the line at distances of about 2.5 to 4.5 from the node.
    for (const auto& [dx, nodeWins] :
         std::initializer_list<std::pair<double, bool>>{{2.3, true}, {3.35, true}, {4.4, false}}) {
        CQN_VeskPage page(nullptr);
        auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
        auto line = std::make_unique<CQN_VeskObjectShape>();
        line->GetPathList().MoveTo(0, 0);
        line->GetPathList().LineTo(100, 0);
        line->GetPathList().MoveTo(0, 10);
        line->GetPathList().LineTo(0, 10.5);
        line->GetPathList().EndPath();
        line->UpdateVisualBounds();
        CQN_VeskObject* l = line.get();
        layer->AddChild(std::move(line));
        page.GetRoot()->AddChild(std::move(layer));
        page.GetSelection().Add(l, false, true);

        NearestPointResult result;
        const double px = 100 - dx, py = 1;
        ASSERT_TRUE(FindNearestPathPoint(px / 96, py / 96, page, result)) << dx;
        EXPECT_EQ(result.object, l);
        EXPECT_EQ(result.node != nullptr, nodeWins) << dx;
        EXPECT_EQ(result.segment != nullptr, !nodeWins) << dx;
        if (!nodeWins) {
            EXPECT_NEAR(result.distance, 1, 1e-9);
        }
        FreeNearestPointResult(result);
        EXPECT_EQ(result.segment, nullptr);
    }
}

TEST(HitSearch, WithoutASelectedHitTheObjectUnderThePointIsSearched)
{
    CQN_VeskPage page(nullptr);
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    auto square = RectShape(0, 0, 96, 96);
    CQN_VeskObject* s = square.get();
    layer->AddChild(std::move(square));
    page.GetRoot()->AddChild(std::move(layer));
    NearestPointResult result;
    ASSERT_TRUE(FindNearestPathPoint(1.0 / 96, 1.0 / 96, page, result));
    EXPECT_EQ(result.object, s);
    EXPECT_NE(result.node, nullptr);
    EXPECT_FALSE(FindNearestPathPoint(3, 3, page, result));
    EXPECT_EQ(result.object, nullptr);
}

} // namespace
