// The generic and the sensor-read mark sets: where the marks lie, which
// the layouts keep and name, the segment marks and the alignment.
#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"
#include "model/object/ObjectShape.h"
#include "regmarks/MarkSetRegistry.h"
#include "regmarks/RegMarksAutoScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

MarkLayoutInput Objects(double left, double top, double right, double bottom, int orientation = 1)
{
    MarkLayoutInput in;
    in.designBounds = MarkRect{left, top, right, bottom};
    in.orientation = orientation;
    return in;
}

/// The corner marks' names in mark order: a mark without a name shows as a
/// blank, a missing mark as "-".
std::string Names(const CQN_VeskRegMarksBase& set)
{
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const CQN_VeskObjectShape* m = set.GetCornerMark(i);
        s += !m ? "-" : m->name.View().empty() ? " " : m->name.ToUtf8String();
    }
    return s;
}

void ExpectArea(const CQN_VeskRegMarksBase& set, double l, double t, double r, double b)
{
    const MarkRect& a = set.GetMarkArea();
    EXPECT_NEAR(a.left, l, 1e-9);
    EXPECT_NEAR(a.top, t, 1e-9);
    EXPECT_NEAR(a.right, r, 1e-9);
    EXPECT_NEAR(a.bottom, b, 1e-9);
}

TEST(GenericMarks, DefaultsAroundObjectsGiveThreeNamedMarks)
{
    CQN_VeskRegMarks set;
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    ExpectArea(set, 0.75, 0.75, 5.25, 4.25);
    // Portrait, "3t": the bottom-left mark goes; the others read 1, 2, 3.
    EXPECT_EQ(Names(set), "12-3");
    const auto& n = set.ExpectedCorners();
    const MarkPoint expected[] = {{762, 762}, {5334, 762}, {762, 4318}, {5334, 4318}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(n[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(n[i].y, expected[i].y);
    }

    set.SetOffsetType(static_cast<int>(MarkOffsetType::InsideMat));
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    ExpectArea(set, 0.25, 0.25, 11.75, 11.75);

    // An offset type without a place of its own: an empty rectangle at the
    // origin, grown by the margins.
    set.SetOffsetType(7);
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    ExpectArea(set, -0.25, -0.25, 0.25, 0.25);

    set.SetOffsetType(static_cast<int>(MarkOffsetType::AroundObjects));
    MarkLayoutInput empty;
    EXPECT_FALSE(set.ComputeLayout(empty));
    EXPECT_TRUE(set.AllMarkObjects().empty());
}

TEST(GenericMarks, TheElementCarriesShowMarginSizeAndThicknessAndIsNotRead)
{
    CQN_VeskRegMarks set;
    set.SetShown(true);
    CQN_XmlWriterMemory writer;
    CQN_XmlWriterOptions options;
    options.header = false;
    ASSERT_TRUE(writer.OpenMemory(options));
    ASSERT_TRUE(set.WriteXml(u"marks", writer));
    EXPECT_EQ(writer.Text(), "<marks show=\"true\" margin=\"0.25\" size=\"20\" thick=\"0.25\" />\n");
    ASSERT_TRUE(writer.Close());
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(std::string_view("<marks show=\"false\" size=\"30\" />")));
    EXPECT_TRUE(set.ReadXml(reader.GetRoot()));
    EXPECT_TRUE(set.IsShown());
    EXPECT_DOUBLE_EQ(set.GetSize(), 20);
}

TEST(GenericMarks, ArmsPointInwardWithAGapAtTheCorner)
{
    CQN_VeskRegMarks set;
    set.SetLayoutType(static_cast<int>(MarkLayout::Four));
    MarkLayoutInput in = Objects(0.25, 0.25, 2, 2);
    ASSERT_TRUE(set.ComputeLayout(in));
    // The top-left corner is (0, 0): arms 6 to 20 mm - 6 units, and a dot.
    const CQN_VeskPathList& paths = set.GetCornerMark(0)->GetPathList();
    ASSERT_EQ(paths.GetCount(), 3u);
    const CQN_VeskBounds& arm = paths.GetPath(0)->GetBounds();
    EXPECT_NEAR(arm.x0, 6.0, 1e-9);
    EXPECT_NEAR(arm.x1, 20 / 25.4 * 96 - 6, 1e-9);
    EXPECT_NEAR(arm.x1, 69.59, 0.01);
    EXPECT_EQ(paths.GetPath(2)->GetNodeCount(), 9u);
    EXPECT_EQ(Names(set), "    ");

    // Black strokes of the mark thickness; the fill stays a new shape's
    // own: colour.
    CQN_VeskObjectShape& mark = *set.GetCornerMark(0);
    FillType fill = FillType::None;
    (void)mark.GetFillType(fill);
    EXPECT_EQ(fill, FillType::Color);
    double width = 0;
    (void)mark.GetStrokeWidth(width);
    EXPECT_NEAR(width, 0.25 / 25.4 * 96, 1e-9);
}

TEST(GenericMarks, ThreeMarkLayoutsDropAndNameByOrientation)
{
    struct Case
    {
        MarkLayout layout;
        int orientation;
        const char* names;
    };
    const Case cases[] = {
        {MarkLayout::ThreeTop, 0, "231-"},
        {MarkLayout::ThreeTop, 1, "12-3"},
        {MarkLayout::ThreeTopBottomRight, 0, "213-"},
        {MarkLayout::ThreeTopBottomRight, 1, "32-1"},
        {MarkLayout::ThreeBottom, 0, "-   "},
        {MarkLayout::ThreeBottom, 1, " -  "},
        {MarkLayout::Four, 0, "    "},
    };
    for (const Case& c : cases) {
        CQN_VeskRegMarks set;
        set.SetLayoutType(static_cast<int>(c.layout));
        ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, c.orientation)));
        EXPECT_EQ(Names(set), c.names) << "layout " << static_cast<int>(c.layout) << " orientation " << c.orientation;
    }

    // A page with absolute corners keeps all four marks at its points.
    CQN_VeskRegMarks set;
    MarkLayoutInput in;
    in.pageMode = 'a';
    in.absoluteArea = {1, 1, 6, 5};
    in.absoluteCorners = {MarkPoint{1, 1}, MarkPoint{6, 1.1}, MarkPoint{1.2, 5}, MarkPoint{6, 5}};
    ASSERT_TRUE(set.ComputeLayout(in));
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(set.GetCornerMark(i), nullptr);
    EXPECT_DOUBLE_EQ(set.ExpectedCorners()[1].y, 1.1 * 1016);
    EXPECT_DOUBLE_EQ(set.ExpectedCorners()[2].x, 1.2 * 1016);
}

void Measure(CQN_VeskRegMarksBase& set, double angleDegrees, double scale, double dx, double dy)
{
    // Turn and scale each nominal mark about the midpoint of marks 0 and 3.
    const auto& n = set.ExpectedCorners();
    const double cx = (n[0].x + n[3].x) / 2, cy = (n[0].y + n[3].y) / 2;
    const double t = angleDegrees * std::numbers::pi / 180;
    MarkPoint m[4];
    for (int i = 0; i < 4; ++i) {
        const double x = (n[i].x - cx) * scale, y = (n[i].y - cy) * scale;
        m[i] = {cx + x * std::cos(t) - y * std::sin(t) + dx, cy + x * std::sin(t) + y * std::cos(t) + dy};
    }
    set.SetMeasuredTopLeft(m[0].x, m[0].y);
    set.SetMeasuredTopRight(m[1].x, m[1].y);
    set.SetMeasuredBottomLeft(m[2].x, m[2].y);
    set.SetMeasuredBottomRight(m[3].x, m[3].y);
}

TEST(GenericMarks, AlignmentMapsNominalOntoMeasuredMarks)
{
    CQN_VeskRegMarks set;
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));

    Measure(set, 0, 1, 0, 0);
    std::optional<MarkAlignment> a = set.ComputeAlignment();
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->scaleX, 1);
    EXPECT_DOUBLE_EQ(a->scaleY, 1);
    EXPECT_DOUBLE_EQ(a->angle, 0);
    EXPECT_DOUBLE_EQ(a->shiftX, 0);

    Measure(set, 0, 1, 254, -127);
    a = set.ComputeAlignment();
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->shiftX, 0.25);
    EXPECT_DOUBLE_EQ(a->shiftY, -0.125);
    const MarkPoint p = ApplyMarkAlignment(*a, {1016, 1016}, 1016, 1016);
    EXPECT_NEAR(p.x, 1270, 1e-9);
    EXPECT_NEAR(p.y, 889, 1e-9);

    Measure(set, 2, 1.01, 0, 0);
    a = set.ComputeAlignment();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->scaleX, 1.01, 1e-12);
    EXPECT_NEAR(a->scaleY, 1.01, 1e-12);
    for (int i = 0; i < 4; ++i) {
        const MarkPoint q = ApplyMarkAlignment(*a, set.ExpectedCorners()[i], 1016, 1016);
        EXPECT_NEAR(q.x, set.MeasuredCorners()[i].x, 1.0);
        EXPECT_NEAR(q.y, set.MeasuredCorners()[i].y, 1.0);
    }
}

TEST(GenericMarks, ANewLayoutOnTheSameSetIsMeasuredAgainstItsOwnMarks)
{
    // One set aligned twice: after the marks are laid out again elsewhere
    // (or at another resolution), marks read where the new ones stand give
    // no shift, scale or turn.
    CQN_VeskRegMarks set;
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    Measure(set, 0, 1, 0, 0);
    ASSERT_TRUE(set.ComputeAlignment());
    struct Case
    {
        MarkLayoutInput input;
        const char* what;
    };
    MarkLayoutInput coarse = Objects(1, 1, 5, 4);
    coarse.stepsPerInchX = coarse.stepsPerInchY = 508;
    for (const auto& [input, what] : {Case{Objects(2, 3, 9, 5), "moved and larger"}, Case{coarse, "508 per inch"}}) {
        ASSERT_TRUE(set.ComputeLayout(input)) << what;
        Measure(set, 0, 1, 0, 0);
        const std::optional<MarkAlignment> a = set.ComputeAlignment();
        ASSERT_TRUE(a) << what;
        EXPECT_DOUBLE_EQ(a->scaleX, 1) << what;
        EXPECT_DOUBLE_EQ(a->scaleY, 1) << what;
        EXPECT_DOUBLE_EQ(a->shiftX, 0) << what;
        EXPECT_DOUBLE_EQ(a->shiftY, 0) << what;
        EXPECT_DOUBLE_EQ(a->angle, 0) << what;
    }
}

// On a page with absolute corners the scales come from the extents of the
// measured marks, and both forms' scales go to standard output. The
// bottom-left mark read 0.3 inch further left widens the extent from 5 to
// 5.1 inches; the standard form, which does not read that mark, keeps 1.
TEST(GenericMarks, AbsoluteCornersScaleByTheExtentsAndTraceBothScales)
{
    CQN_VeskRegMarks set;
    MarkLayoutInput in;
    in.pageMode = 'a';
    in.absoluteArea = {1, 1, 6, 5};
    in.absoluteCorners = {MarkPoint{1, 1}, MarkPoint{6, 1}, MarkPoint{1.2, 5}, MarkPoint{6, 5}};
    ASSERT_TRUE(set.ComputeLayout(in));
    Measure(set, 0, 1, 0, 0);
    set.SetMeasuredBottomLeft(0.9 * 1016, 5 * 1016);
    testing::internal::CaptureStdout();
    const std::optional<MarkAlignment> a = set.ComputeAlignment();
    const std::string trace = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->scaleX, 5.1 / 5, 1e-12);
    EXPECT_NEAR(a->scaleY, 1, 1e-12);
    EXPECT_EQ(trace, "SCALE old 1.000000, 1.000000\nSCALE new 1.020000, 1.000000\n");
}

TEST(GenericMarks, UnmeasuredCornersAreCompletedAndCoincidingMarksRefused)
{
    // "3b" in portrait drops the top-right mark; the reading leaves it at 0.
    CQN_VeskRegMarks set;
    set.SetLayoutType(static_cast<int>(MarkLayout::ThreeBottom));
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    Measure(set, 0, 1, 254, -127);
    set.SetMeasuredTopRight(0, 0);
    std::optional<MarkAlignment> a = set.ComputeAlignment();
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->shiftX, 0.25);
    EXPECT_DOUBLE_EQ(a->scaleX, 1);
    EXPECT_DOUBLE_EQ(a->angle, 0);

    // Marks all found at one point give no transform.
    set.SetMeasuredTopLeft(0, 0);
    set.SetMeasuredBottomLeft(0, 0);
    set.SetMeasuredBottomRight(0, 0);
    set.SetLayoutType(static_cast<int>(MarkLayout::Four));
    EXPECT_FALSE(set.ComputeAlignment());
}

// A by-hand reading of a three-mark layout takes three corners of the mat;
// on a landscape mat those are other marks than on a portrait one. Each
// mark read 0.1 inch right and 0.05 inch down of where it was laid out must
// give exactly that shift, whatever the unread mark holds.
TEST(GenericMarks, ThreeMarkReadingsAlignInBothOrientations)
{
    using L = MarkLayout;
    struct Case
    {
        L layout;
        int orientation;
        std::array<int, 3> read;
    };
    for (const auto& [layout, orientation, read] : std::initializer_list<Case>{
             {L::ThreeTop, 1, {0, 1, 3}},
             {L::ThreeTop, 0, {2, 0, 1}},
             {L::ThreeTopBottomRight, 1, {0, 1, 3}},
             {L::ThreeTopBottomRight, 0, {2, 0, 1}},
             {L::ThreeBottom, 1, {0, 2, 3}},
             {L::ThreeBottom, 0, {2, 3, 1}},
             {L::ThreeBottomBottomRight, 1, {0, 2, 3}},
             {L::ThreeBottomBottomRight, 0, {2, 3, 1}},
         }) {
        const std::string what = "layout " + std::to_string(static_cast<int>(layout)) + " orientation " +
                                 std::to_string(orientation);
        CQN_VeskRegMarks set;
        const auto measure = [&set](int i, double x, double y) {
            switch (i) {
            case 0:
                set.SetMeasuredTopLeft(x, y);
                break;
            case 1:
                set.SetMeasuredTopRight(x, y);
                break;
            case 2:
                set.SetMeasuredBottomLeft(x, y);
                break;
            default:
                set.SetMeasuredBottomRight(x, y);
                break;
            }
        };
        set.SetLayoutType(static_cast<int>(layout));
        MarkLayoutInput in = Objects(1, 1, 5, 4, orientation);
        in.stepsPerInchX = in.stepsPerInchY = 1000;
        ASSERT_TRUE(set.ComputeLayout(in)) << what;
        // The unread mark keeps a stale value: here the origin.
        for (int i = 0; i < 4; ++i)
            measure(i, 0, 0);
        for (const int i : read) {
            const MarkPoint n = set.ExpectedCorners()[static_cast<std::size_t>(i)];
            measure(i, n.x + 100, n.y + 50);
        }
        const std::optional<MarkAlignment> a = set.ComputeAlignment();
        ASSERT_TRUE(a) << what;
        EXPECT_NEAR(a->shiftX, 0.1, 1e-9) << what;
        EXPECT_NEAR(a->shiftY, 0.05, 1e-9) << what;
        EXPECT_NEAR(a->scaleX, 1, 1e-9) << what;
        EXPECT_NEAR(a->scaleY, 1, 1e-9) << what;
        EXPECT_NEAR(std::remainder(a->angle, 360), 0, 1e-9) << what;
    }
}

// A mark read at no number gives no transform, whichever part of it the
// number reaches: an infinite top-right mark reaches the scale and the
// shift, an infinite bottom-right one the other scale, a NaN every part.
TEST(GenericMarks, AMarkReadAtNoNumberGivesNoAlignment)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    CQN_VeskRegMarks set;
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    struct Case
    {
        int mark;
        double x, y;
    };
    for (const auto& [mark, x, y] : std::initializer_list<Case>{
             {1, kInf, 1016}, {1, -kInf, 1016}, {3, 5 * 1016, kInf}, {0, kNaN, 1016}, {3, kNaN, kNaN}}) {
        Measure(set, 0, 1, 0, 0);
        ASSERT_TRUE(set.ComputeAlignment()) << mark;
        if (mark == 0)
            set.SetMeasuredTopLeft(x, y);
        else if (mark == 1)
            set.SetMeasuredTopRight(x, y);
        else
            set.SetMeasuredBottomRight(x, y);
        EXPECT_FALSE(set.ComputeAlignment()) << mark << " " << x << " " << y;
    }
}

MarkLayoutInput FeedLength(double units, int orientation)
{
    // Margin 20 mm around the objects: the objects are the length less both margins.
    const double margin = 20 / 25.4;
    const double inches = units / 96;
    MarkLayoutInput in = Objects(1, 1, 1 + inches - 2 * margin, 1 + inches - 2 * margin, orientation);
    return in;
}

TEST(AutoScanMarks, SegmentMarksAlongTheFeedFromTheScanStart)
{
    CQN_VeskRegMarks_AutoScan set;
    set.SetSegmentsY(true);
    ASSERT_TRUE(set.SetSegmentSpacingY(250 / 96.0 * 25.4));

    MarkLayoutInput in = FeedLength(1000, 0);
    ASSERT_TRUE(set.ComputeLayout(in));
    const double x0 = set.GetMarkArea().left * 96;
    const auto& top = set.GetSegmentPoints(0);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_NEAR(top[0].x - x0, 250, 1e-6);
    EXPECT_NEAR(top[2].x - x0, 750, 1e-6);
    EXPECT_EQ(set.GetSegmentPoints(1).size(), 3u);
    EXPECT_EQ(set.GetSegmentMarks(0).size(), 3u);
    EXPECT_TRUE(set.GetSegmentPoints(2).empty());

    in = FeedLength(1001, 0);
    ASSERT_TRUE(set.ComputeLayout(in));
    ASSERT_EQ(set.GetSegmentPoints(0).size(), 4u);
    EXPECT_NEAR(set.GetSegmentPoints(0)[1].x - set.GetSegmentPoints(0)[0].x, 200.2, 1e-6);
    EXPECT_NEAR(set.GetActualSegmentSpacingY(), 200.2 / 96 * 25.4, 1e-9);

    // Scanning from the far end lists the marks from there; portrait feeds along y.
    in = FeedLength(1000, 1);
    in.scanDirection = 3;
    ASSERT_TRUE(set.ComputeLayout(in));
    const auto& left = set.GetSegmentPoints(2);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_NEAR(set.GetMarkArea().bottom * 96 - left[0].y, 250, 1e-6);
    EXPECT_EQ(set.GetSegmentPoints(3).size(), 3u);
    EXPECT_TRUE(set.GetSegmentPoints(0).empty());
}

TEST(AutoScanMarks, TinySpacingsAndPageSettingsBuildSafely)
{
    CQN_VeskRegMarks_AutoScan set;
    set.SetSegmentsY(true);
    ASSERT_TRUE(set.SetSegmentSpacingY(0.1)); // below one unit
    ASSERT_TRUE(set.ComputeLayout(FeedLength(1000, 0)));
    EXPECT_TRUE(set.GetSegmentPoints(0).empty());

    // A page's own settings lay out that page and become the set's, where
    // the cutter's driver reads them.
    MarkLayoutInput in = FeedLength(1000, 0);
    in.pageMode = 'r';
    in.relativeMargins = {20 / 25.4, 20 / 25.4, 20 / 25.4, 20 / 25.4};
    in.pageSegments = MarkPageSegments{true, 0, true, 500 / 96.0 * 25.4};
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_EQ(set.GetSegmentPoints(0).size(), 1u);
    EXPECT_TRUE(set.GetSegmentsY());
    EXPECT_DOUBLE_EQ(set.GetSegmentSpacingY(), 500 / 96.0 * 25.4);
    EXPECT_TRUE(set.GetSegmentsX());
    EXPECT_DOUBLE_EQ(set.GetSegmentSpacingX(), 0);
    // A page that turns its segments off turns the set's off, and keeps
    // the set's spacing.
    in.pageSegments = MarkPageSegments{false, 0, false, 250};
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_TRUE(set.GetSegmentPoints(0).empty());
    EXPECT_FALSE(set.GetSegmentsY());
    EXPECT_DOUBLE_EQ(set.GetSegmentSpacingY(), 500 / 96.0 * 25.4);
}

TEST(AutoScanMarks, ClampingDefaultsAndTheTwoMarkLayout)
{
    CQN_VeskRegMarks_AutoScan set;
    EXPECT_FALSE(set.SetSize(0.5));
    EXPECT_DOUBLE_EQ(set.GetSize(), 1.0);
    EXPECT_FALSE(set.SetSize(150));
    EXPECT_DOUBLE_EQ(set.GetSize(), 100.0);
    EXPECT_TRUE(set.SetSize(30));

    set.SetLayoutType(static_cast<int>(MarkLayout::Code10));
    set.SetDefaults();
    EXPECT_DOUBLE_EQ(set.GetMargin(), 1 / 2.54);
    EXPECT_DOUBLE_EQ(set.GetSize(), 20.0);

    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 0)));
    EXPECT_EQ(set.GetCornerMark(0), nullptr);
    EXPECT_NE(set.GetCornerMark(1), nullptr);
    EXPECT_EQ(set.GetCornerMark(2), nullptr);
    EXPECT_NE(set.GetCornerMark(3), nullptr);

    // The corner of each bracket is its nominal point.
    set.SetLayoutType(static_cast<int>(MarkLayout::Four));
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 1)));
    const CQN_VeskBounds& tl = set.GetCornerMark(0)->GetPathList().GetBounds();
    EXPECT_NEAR(tl.x0 / 96 * 1016, set.ExpectedCorners()[0].x, 1e-6);
    EXPECT_NEAR(tl.y0 / 96 * 1016, set.ExpectedCorners()[0].y, 1e-6);
}

TEST(MarkSetRegistry, CatalogueKindsMakeTheirSets)
{
    RegisterMarkSets();
    EXPECT_STREQ(CQN_VeskRegMarksFactory::Create(MarkSetKind::Plain)->ClassName(), "CQN_VeskRegMarks");
    EXPECT_STREQ(CQN_VeskRegMarksFactory::Create(MarkSetKind::AutoScan)->ClassName(), "CQN_VeskRegMarks_AutoScan");
    EXPECT_STREQ(CQN_VeskRegMarksFactory::Create(MarkSetKind::Ystrom)->ClassName(), "CQN_VeskRegMarksYstrom");
    EXPECT_STREQ(CQN_VeskRegMarksFactory::Create(MarkSetKind::AutoScanKaspel)->ClassName(),
                 "CQN_VeskRegMarks_AutoScanKaspel");
    // The auto-scan family keeps four marks by default.
    EXPECT_EQ(CQN_VeskRegMarksFactory::Create(MarkSetKind::AutoScan)->GetLayoutType(), 3);
}

} // namespace
