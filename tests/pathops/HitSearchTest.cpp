// Finding the object under the pointer and the nearest node or segment point.

#include "pathops/PathOpsFixtures.h"

#include "pathops/ObjectGrouping.h"
#include "pathops/ObjectHitSearch.h"

#include "document/page/Page.h"
#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, HitSearchToolsByOutline), shape);
    shape->fill_type = FillType::None;
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, HitSearchToolsByOutline), nullptr);
    EXPECT_EQ(FindObjectAtPoint(3.0 / 96, 0.5, page.layer, HitSearchToolsByOutline), shape);
    EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, 0x20), shape); // the box alone
}

// A picture is drawn solid over its whole frame, so a click anywhere on it
// picks it although it has no fill of its own.
TEST(HitSearch, APictureIsHitAnywhereInsideItsFrame)
{
    PageFixture page;
    CQN_Image pixels;
    ASSERT_TRUE(pixels.Create(192, 96, 24));
    auto image = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(image->SetImage(pixels, ImageRender));
    ASSERT_FALSE(image->HasFill());
    CQN_VeskObject* picture = page.Add(std::move(image));
    const CQN_VeskBounds bounds = picture->GetBounds();
    ASSERT_NEAR(bounds.x0, 0, 1e-9);
    ASSERT_NEAR(bounds.y0, 0, 1e-9);
    ASSERT_NEAR(bounds.Width(), 192, 1e-9);
    ASSERT_NEAR(bounds.Height(), 96, 1e-9);
    for (const unsigned flags : {HitSearchToolsByOutline, HitSearchToolsByInside})
        EXPECT_EQ(FindObjectAtPoint(1, 0.5, page.layer, flags), picture) << "flags " << flags;
    EXPECT_EQ(FindObjectAtPoint(2.5, 0.5, page.layer, HitSearchToolsByOutline), nullptr);
}

// An open path is hit within 4 units, or 5 with the wide tolerance, even
// where its box has no height: a horizontal and a vertical line 100 units
// long, the point beside their middle.
TEST(HitSearch, AStraightLineIsHitWithinTheStrokeTolerance)
{
    struct Case
    {
        double offset;
        unsigned flags;
        bool hit;
    };
    for (const auto& [offset, flags, hit] : std::initializer_list<Case>{
             {3.0, 100, true},
             {-3.9, 100, true},
             {4.5, 100, false},
             {4.5, 0xA4, true},
             {-4.5, HitSearchToolsByOutline | HitSearchWideStroke, true},
             {6.0, 0xA4, false},
             {6.0, 100, false},
         }) {
        for (const bool vertical : {false, true}) {
            PageFixture page;
            auto line = std::make_unique<CQN_VeskObjectShape>();
            line->GetPathList().MoveTo(0, 0);
            line->GetPathList().LineTo(vertical ? 0 : 100, vertical ? 100 : 0);
            line->GetPathList().EndPath();
            line->fill_type = FillType::None;
            line->UpdateVisualBounds();
            CQN_VeskObject* l = page.Add(std::move(line));
            const double along = 50.0 / 96, across = offset / 96;
            EXPECT_EQ(
                FindObjectAtPoint(vertical ? across : along, vertical ? along : across, page.layer, flags),
                hit ? l : nullptr)
                << (vertical ? "vertical" : "horizontal") << ", offset " << offset << ", flags " << flags;
        }
    }
}

TEST(HitSearch, AGroupAnswersForItsShownMembersEachByItsOwnFill)
{
    // A group of a filled square (0..96) and an unfilled one (192..288).
    struct Case
    {
        double x;
        unsigned flags;
        bool printCut;
        bool filledHidden;
        bool hit;
    };
    const double inside = 0.5, insideUnfilled = 2.5, nearUnfilledEdge = 2 + 3.0 / 96;
    for (const auto& [x, flags, printCut, filledHidden, hit] : std::initializer_list<Case>{
             {inside, HitSearchToolsByOutline, false, false, true},
             {insideUnfilled, HitSearchToolsByOutline, false, false, false},
             {nearUnfilledEdge, HitSearchToolsByOutline, false, false, true},
             {insideUnfilled, HitSearchToolsByInside, false, false, true},
             // A print-and-cut group counts by its inside.
             {insideUnfilled, HitSearchToolsByOutline, true, false, true},
             // A hidden member is not there.
             {inside, HitSearchToolsByInside, false, true, false},
         }) {
        PageFixture page;
        auto filled = RectShape(0, 0, 96, 96);
        filled->visible = !filledHidden;
        auto unfilled = RectShape(192, 0, 288, 96);
        unfilled->fill_type = FillType::None;
        auto group = std::make_unique<CQN_VeskObjectGroup>();
        ASSERT_TRUE(group->AddChild(std::move(filled)) && group->AddChild(std::move(unfilled)));
        group->SetPrintCutGroup(printCut);
        group->RecomputeBoundsRecursive(false);
        CQN_VeskObject* g = page.Add(std::move(group));
        EXPECT_EQ(FindObjectAtPoint(x, 0.5, page.layer, flags), hit ? g : nullptr)
            << x << " flags " << flags << (printCut ? " print-and-cut" : "")
            << (filledHidden ? " hidden" : "");
    }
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

// A clip group shows its members only inside its last member, by path or by
// mask, and the clip's own fill does not matter. A filled rectangle three
// inches wide clipped to a one-inch square: a click two inches to the right,
// where nothing is drawn, finds nothing.
TEST(HitSearch, AClipGroupIsHitOnlyWhereItsClipShowsItsContent)
{
    for (const bool mask : {false, true}) {
        for (const bool clipFilled : {true, false}) {
            PageFixture page;
            CQN_VeskObject* content = page.Add(RectShape(0, 0, 288, 96));
            CQN_VeskObject* clip = page.Add(RectShape(0, 0, 96, 96));
            if (!clipFilled)
                clip->fill_type = FillType::None;
            CQN_VeskObject* group = mask ? SetClipMask({content, clip}) : SetClipPath({content, clip});
            ASSERT_NE(group, nullptr);
            group->RecomputeBoundsRecursive(false);
            const std::string kind =
                std::string(mask ? "mask" : "path") + (clipFilled ? "" : ", unfilled clip");
            for (const unsigned flags : {HitSearchToolsByOutline, HitSearchToolsByInside}) {
                EXPECT_EQ(FindObjectAtPoint(0.5, 0.5, page.layer, flags), group)
                    << "inside the clip, " << kind << ", flags " << flags;
                EXPECT_EQ(FindObjectAtPoint(2.5, 0.5, page.layer, flags), nullptr)
                    << "clipped away, " << kind << ", flags " << flags;
            }
        }
    }
}

} // namespace
