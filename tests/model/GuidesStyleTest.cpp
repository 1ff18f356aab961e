// Guide lines, snapping to the grid, guides and object edges, and the style record.

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/group/ObjectRoot.h"
#include "model/guides/SnapGuides.h"
#include "model/object/ObjectShape.h"
#include "model/style/StyleRecord.h"
#include "options/AppOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<CQN_VeskObjectShape> Box(double x0, double y0, double x1, double y1)
{
    auto s = std::make_unique<CQN_VeskObjectShape>();
    s->GetPathList().AddRect(x0, y0, x1, y1);
    s->UpdateVisualBounds();
    return s;
}

/// Restores the process-wide snap settings after each test.
class Snapping : public testing::Test
{
protected:
    void TearDown() override { SnapSettings() = CQN_VeskSnapSettings{}; }
};

}  // namespace

TEST(Guidelines, SamePointOncePerOrientationAndRemoveOnlyOwnLines)
{
    GuidelineSet set, other;
    auto line = [](GuideOrientation o) {
        auto l = std::make_unique<CQN_VeskGuideline>();
        l->orientation = o;
        l->x = 1;
        l->y = 2;
        return l;
    };
    auto a = line(GuideOrientation::Horizontal);
    auto b = line(GuideOrientation::Horizontal);
    auto c = line(GuideOrientation::Vertical);
    EXPECT_TRUE(set.AddGuideline(a));
    EXPECT_FALSE(set.AddGuideline(b));
    EXPECT_NE(b, nullptr);  // refused: the caller keeps it
    EXPECT_TRUE(set.AddGuideline(c));
    auto foreign = line(GuideOrientation::Vertical);
    foreign->x = 5;
    const CQN_VeskGuideline* foreignRaw = foreign.get();
    EXPECT_TRUE(other.AddGuideline(foreign));
    EXPECT_FALSE(set.RemoveGuideline(foreignRaw));
    EXPECT_EQ(other.Vertical().size(), 1u);
    EXPECT_TRUE(set.RemoveGuideline(set.Vertical()[0].get()));
    EXPECT_TRUE(set.Vertical().empty());
}

TEST_F(Snapping, GridSnapsToTheNearestLineAndStopsTheSearch)
{
    SnapSettings().toGrid = true;
    SnapGuides snap;
    snap.InsertVerticalLine({101, 0, 10, nullptr});
    CQN_VeskSnapMatches m;
    for (const auto& [x, expected] : {std::pair{100.0, 96}, {95.0, 96}, {190.0, 192}, {5.0, 0}}) {
        ASSERT_EQ(snap.FindMatches(x, 500, m), 1) << x;
        ASSERT_NE(m.left, nullptr);
        EXPECT_EQ(m.left->value, expected) << x;
        EXPECT_EQ(m.top, nullptr);
    }
    EXPECT_EQ(snap.FindMatches(48, 48, m), 0);
}

TEST_F(Snapping, TheOptionsSetTheTogglesAndTheShownGridStep)
{
    CQN_VeskAppOptions o;
    o.snap_grid = false;
    o.snap_obj = false;
    o.snap_guide = true;
    o.snap_objc = true;
    o.snap_objl = true;
    o.user_grid_hdistance = 2;
    o.user_grid_hsubdivisions = 4;
    ApplySnapOptions(o);
    const CQN_VeskSnapSettings& s = SnapSettings();
    EXPECT_FALSE(s.toGrid);
    EXPECT_FALSE(s.toObjects);
    EXPECT_TRUE(s.toGuides);
    EXPECT_TRUE(s.toCentres);
    EXPECT_TRUE(s.intoGroups);
    EXPECT_DOUBLE_EQ(s.gridSpacing, 0.5);

    // Object snapping off: an object line at the very edge does not match.
    SnapGuides snap;
    snap.InsertVerticalLine({50, 0, 10, nullptr});
    CQN_VeskSnapMatches m;
    EXPECT_EQ(snap.FindRectMatches({50, 0, 98, 10}, SnapLeft, m), 0);
    EXPECT_EQ(snap.FindMatches(50, 500, m), 0);

    // With the grid on, a 0.5-inch step: 50 goes to 48.
    o.snap_grid = true;
    ApplySnapOptions(o);
    ASSERT_EQ(snap.FindRectMatches({50, 0, 98, 10}, SnapLeft, m), 1);
    EXPECT_EQ(m.left->value, 48);
}

TEST_F(Snapping, NearestObjectLineWithinTheTolerance)
{
    SnapGuides snap;
    for (int v : {100, 0, 50})
        snap.InsertVerticalLine({v, 0, 0, nullptr});
    EXPECT_EQ(snap.VerticalLines()[1].value, 50);
    const CQN_VeskSnapLine* hit = snap.FindNearest(snap.VerticalLines(), 57);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->value, 50);
    EXPECT_EQ(snap.FindNearest(snap.VerticalLines(), 75), nullptr);

    CQN_VeskSnapMatches m;
    EXPECT_EQ(snap.FindRectMatches({48, 0, 98, 10}, SnapLeft | SnapRight | SnapExact, m), 0);
    EXPECT_EQ(SnapSettings().tolerance, 10);
    EXPECT_EQ(snap.FindRectMatches({50, 0, 98, 10}, SnapLeft | SnapRight, m), 2);
}

TEST_F(Snapping, GroupsGiveTheirOwnOrTheirMembersLinesAndSelectedObjectsNone)
{
    CQN_VeskObjectGroup group;
    group.AddChild(Box(0, 0, 10, 10));
    group.AddChild(Box(40, 0, 60, 10));
    group.UpdateVisualBounds();
    SnapGuides snap;
    snap.AddObjectLines(&group, false);
    EXPECT_EQ(snap.VerticalLines().size(), 2u);
    snap.Clear();
    SnapSettings().intoGroups = true;
    snap.AddObjectLines(&group, false);
    EXPECT_EQ(snap.VerticalLines().size(), 4u);
    snap.Clear();
    group.GetChild(0)->selected = true;
    snap.AddObjectLines(&group, true);
    EXPECT_EQ(snap.VerticalLines().size(), 2u);
}

// Disabled until mended: with Objects (Bounds) on and Sub Layers off, a page
// gives the box of its layer as its only lines, so a dragged object does not
// snap to the other objects beside it but to the layer's edges, which its own
// former place spans.
TEST_F(Snapping, APageGivesTheLinesOfItsLayersObjectsNotOfTheLayer)
{
    CQN_VeskObjectRoot root;
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    ASSERT_TRUE(layer->AddChild(Box(96, 96, 192, 192)));   // the dragged one
    ASSERT_TRUE(layer->AddChild(Box(288, 288, 384, 384))); // beside it
    ASSERT_TRUE(layer->AddChild(Box(576, 480, 672, 528)));
    layer->GetChild(0)->selected = true;
    layer->UpdateVisualBounds();
    root.AddChild(std::move(layer));
    SnapGuides snap;
    snap.Refill(&root, true, nullptr);
    CQN_VeskSnapMatches m;
    // The left edge 6 units right of the middle box's left edge.
    EXPECT_EQ(snap.FindRectMatches({294, 420, 390, 468}, SnapLeft, m), 1);
    EXPECT_EQ(m.left ? m.left->value : -1, 288);
    // 4 units right of where the dragged box itself began: nothing there.
    EXPECT_EQ(snap.FindRectMatches({100, 100, 196, 196}, SnapLeft | SnapTop, m), 0);
}

TEST_F(Snapping, APageAddsItsLinesSortedAsIfOneByOneTheLaterOfEqualLinesFirst)
{
    SnapSettings().intoGroups = true;
    CQN_VeskObjectRoot root;
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    std::vector<CQN_VeskObject*> boxes;
    for (int i = 0; i < 40; ++i) {
        const double x = (i * 37) % 11 * 10; // many equal left edges
        boxes.push_back(layer->AddChild(Box(x, i, x + 5 + i % 3, i + 4)) ? layer->GetChild(i) : nullptr);
    }
    root.AddChild(std::move(layer));
    auto first = Box(30, 0, 35, 1); // a line of the list before the page's

    SnapGuides page;
    page.AddObjectLines(first.get(), false);
    page.AddPageLines(&root, false);
    SnapGuides single;
    single.AddObjectLines(first.get(), false);
    for (CQN_VeskObject* box : boxes)
        single.AddObjectLines(box, false);
    for (const bool vertical : {true, false}) {
        const auto& got = vertical ? page.VerticalLines() : page.HorizontalLines();
        const auto& want = vertical ? single.VerticalLines() : single.HorizontalLines();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].value, want[i].value) << i;
            EXPECT_EQ(got[i].object, want[i].object) << i;
        }
    }
    // Two left edges at 30: the page's box added last comes first, the
    // line added before the page's last.
    std::vector<const CQN_VeskObject*> at30;
    for (const CQN_VeskSnapLine& line : page.VerticalLines())
        if (line.value == 30)
            at30.push_back(line.object);
    ASSERT_GE(at30.size(), 3u);
    EXPECT_EQ(at30.back(), first.get());
    EXPECT_TRUE(std::is_sorted(
        page.VerticalLines().begin(), page.VerticalLines().end(),
        [](const CQN_VeskSnapLine& a, const CQN_VeskSnapLine& b) { return a.value < b.value; }));
}

TEST(StyleRecord, ResetRecordGivesBlackUnitStrokeAndGradientsFitTheTarget)
{
    StyleRecord record;
    CQN_VeskObjectShape shape;
    record.ApplyFillTo(shape);
    record.ApplyStrokeTo(shape);
    EXPECT_EQ(shape.fill_color.ToColorRef(), 0u);
    EXPECT_EQ(shape.stroke_color.ToColorRef(), 0u);
    EXPECT_EQ(shape.stroke_width, 1.0);
    EXPECT_EQ(shape.stroke_miter, 10.0);

    auto source = Box(0, 0, 100, 51);
    source->SetFillType(FillType::Gradient);
    CQN_VeskGradient gradient(0);
    gradient.SetStop(0, CQN_Color::FromRgb(1, 0, 0), 1);
    gradient.SetStop(1, CQN_Color::FromRgb(0, 0, 1), 1);
    source->SetGradient(&gradient);
    CaptureStyle(*source, record, StyleFill);
    EXPECT_EQ(record.gradient->GetStops().size(), 2u);

    auto target = Box(0, 0, 200, 20);
    ApplyStyleRecord(*target, record, StyleFill);
    CQN_VeskGradient* applied = nullptr;
    target->GetGradient(applied);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->GetStops().size(), 2u);
    EXPECT_NEAR(applied->Displayed().end.x - applied->Displayed().start.x, 200, 1e-6);
}

#include "model/pattern/PatternFill.h"

#include <filesystem>
#include <fstream>

// Pattern fills travel between a style record and an object both ways (as
// typed text takes the current style), and a pattern whose picture file is
// gone is not kept.
TEST(StyleRecord, PatternFillsNeedTheirFileAndTravelWithTheStyle)
{
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "style-pattern.png";
    std::ofstream(file) << "x";
    PatternFill pattern;
    pattern.SetStoredFile(CQN_FilePath(file.string()), CQN_FilePath());

    StyleRecord given;
    given.fill_type = FillType::Pattern;
    given.SetPatternFill(&pattern);
    ASSERT_NE(given.pattern, nullptr);
    auto target = Box(0, 0, 50, 50);
    ApplyStyleRecord(*target, given, StyleFill);
    PatternFill* applied = nullptr;
    EXPECT_EQ(target->GetPatternFillData(&applied), 0) << "applying the style gives no pattern";

    auto source = Box(0, 0, 50, 50);
    source->SetFillType(FillType::Pattern);
    ASSERT_TRUE(source->SetPatternFill(&pattern));
    StyleRecord captured;
    CaptureStyle(*source, captured, StyleFill);
    EXPECT_NE(captured.pattern, nullptr) << "capturing the style leaves the pattern behind";

    std::filesystem::remove(file);
    StyleRecord stale;
    stale.SetPatternFill(&pattern);
    EXPECT_EQ(stale.pattern, nullptr) << "a pattern without its file is kept";
}

// A record reset after holding a pattern fill carries no pattern any more.
TEST(StyleRecord, ResetDropsThePatternFill)
{
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "reset-pattern.png";
    std::ofstream(file) << "x";
    PatternFill pattern;
    pattern.SetStoredFile(CQN_FilePath(file.string()), CQN_FilePath());
    StyleRecord record;
    record.fill_type = FillType::Pattern;
    record.SetPatternFill(&pattern);
    ASSERT_NE(record.pattern, nullptr);
    record.Reset();
    EXPECT_EQ(record.fill_type, FillType::Color);
    EXPECT_FALSE(record.pattern) << "the reset record still holds the pattern";
}

#include "model/freehand/ObjectShapeFreehand.h"

TEST(Freehand, StrokesSimplifyAndLassosClose)
{
    CQN_VeskObjectShapeFreehandLasso lasso;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        lasso.AddPoint(x, y);
    auto closed = lasso.MakeShape();
    ASSERT_NE(closed, nullptr);
    const CQN_VeskPath& ring = *closed->GetPathList().GetPath(0);
    EXPECT_TRUE(ring.closed);
    EXPECT_EQ(ring.GetNodeCount(), 5u);  // the collinear point goes, the start repeats
    EXPECT_EQ(ring.GetNode(4)->x, 0);

    CQN_VeskObjectShapeFreehand pencil;
    pencil.AddPoint(0, 0);
    EXPECT_EQ(pencil.MakeShape(), nullptr);
    pencil.AddPoint(1, 0.001);
    pencil.AddPoint(2, 0);
    auto open = pencil.MakeShape();
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->GetPathList().GetPath(0)->closed);
    EXPECT_NEAR(open->GetWidth(), 2, 1e-9);
}

TEST(Freehand, BrushStampsAlongTheDragAndHandsEveryStampToTheUnion)
{
    CQN_VeskObjectShapeFreehandBrush brush;
    brush.SetNib(NibShape::Square, 0.5);
    brush.AddPoint(1, 1);
    // One click: the nib itself, a 48-unit square around the point.
    auto dot = brush.MakeShape();
    ASSERT_NE(dot, nullptr);
    const CQN_VeskBounds box = dot->GetBounds();
    EXPECT_EQ(box.x0, 72);
    EXPECT_EQ(box.x1, 120);
    EXPECT_EQ(box.y1 - box.y0, 48);

    // A one-inch drag stamps every max(0.5, 0.05 x 48) = 2.4 units.
    brush.AddPoint(2, 1);
    ASSERT_EQ(brush.Stamps().size(), 2u + 39u);
    EXPECT_NEAR(brush.Stamps()[1].x - brush.Stamps()[0].x, 2.4, 1e-9);
    EXPECT_EQ(brush.Stamps().back().x, 192);

    auto& unite = DerivedBuilders().uniteOutlines;
    const auto saved = unite;
    unite = nullptr;
    EXPECT_EQ(brush.MakeShape(), nullptr) << "without a union, stamps cannot become one outline";
    std::size_t handed = 0;
    unite = [&](const std::vector<CQN_VeskObject*>& outlines) {
        handed = outlines.size();
        return std::make_unique<CQN_VeskObjectShape>();
    };
    EXPECT_NE(brush.MakeShape(), nullptr);
    EXPECT_EQ(handed, brush.Stamps().size());
    unite = saved;

    // A round nib is a circle sampled about every 5 units, at least 12 points.
    CQN_VeskObjectShapeFreehandErase eraser;
    eraser.SetNib(NibShape::Circle, 0.25, true);
    EXPECT_TRUE(eraser.FillsStamps());
    const auto rim = eraser.NibOutline({0, 0});
    EXPECT_EQ(rim.size(), 16u);
    for (const CQN_Point& p : rim)
        EXPECT_NEAR(std::hypot(p.x, p.y), 12, 1e-9);
}
