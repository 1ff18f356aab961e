// The sensor sets with their own mark shapes: squares, dots, brackets and
// the single mark.
#include "foundation/prefs/PrefsManager.h"
#include "model/object/ObjectShape.h"
#include "platform/settings/SettingsStore.h"
#include "regmarks/RegMarksAutoScanFamilies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

MarkLayoutInput Objects(double left, double top, double right, double bottom, int orientation = 1)
{
    MarkLayoutInput in;
    in.designBounds = MarkRect{left, top, right, bottom};
    in.orientation = orientation;
    return in;
}

/// Bounds in inches.
MarkRect Inches(CQN_VeskObject* mark)
{
    const CQN_VeskBounds& b = mark->GetPathList().GetBounds();
    return {b.x0 / 96, b.y0 / 96, b.x1 / 96, b.y1 / 96};
}

TEST(SummaMarks, SquaresOutsideTheMarginAndTheEdgeBar)
{
    CQN_VeskRegMarks_AutoScanSumma set;
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    // The margin of 10 mm and the 3 mm square together put the mark area 13 mm, or 0.5118 inch,
    // outside the design. Its left edge is thus at 0.4882, and the squares lie inside the area
    // with their outer edges on it.
    const double grow = 13 / 25.4;
    EXPECT_NEAR(set.GetMarkArea().left, 1 - grow, 1e-9);
    EXPECT_NEAR(set.GetMarkArea().right, 5 + grow, 1e-9);
    const MarkRect tl = Inches(set.GetCornerMark(0));
    EXPECT_NEAR(tl.left, 1 - grow, 1e-9);
    EXPECT_NEAR(tl.right - tl.left, 3 / 25.4, 1e-9);
    const MarkRect br = Inches(set.GetCornerMark(3));
    EXPECT_NEAR(br.right, 5 + grow, 1e-9);
    EXPECT_FALSE(set.SetThickness(0.5));
    EXPECT_TRUE(set.SetThickness(1.0));

    // Inside the mat the margin works inward and the size outward.
    set.SetOffsetType(static_cast<int>(MarkOffsetType::InsideMat));
    // No objects are needed now, as the area comes from the mat: 10 mm in and 3 mm back out leave
    // the left edge at 7 mm, or 0.2756 inch.
    ASSERT_TRUE(set.ComputeLayout(MarkLayoutInput{}));
    EXPECT_NEAR(set.GetMarkArea().left, (10 - 3) / 25.4, 1e-9);

    CQN_VeskRegMarks_AutoScanSummaOposXY bar;
    MarkLayoutInput in;
    in.orientation = 0;
    // The width is worked backwards: adding 13 mm on each side makes the mark area exactly 1000
    // units, or 10.4167 inches, wide.
    in.designBounds = MarkRect{1, 1, 1 + 1000 / 96.0 - 2 * 13 / 25.4, 5};
    ASSERT_TRUE(bar.ComputeLayout(in));
    ASSERT_NE(bar.GetEdgeBar(), nullptr);
    const CQN_VeskBounds& b = bar.GetEdgeBar()->GetPathList().GetBounds();
    const double x1 = bar.GetMarkArea().right * 96, y0 = bar.GetMarkArea().top * 96;
    // At 96 units to the inch these are 3 mm for the bar's width, 5 mm from its middle to the
    // area's right edge and 10 mm down from the area's top.
    EXPECT_NEAR(b.x1 - b.x0, 11.34, 0.01);
    EXPECT_NEAR(x1 - (b.x0 + b.x1) / 2, 18.9, 0.01);
    EXPECT_NEAR(b.y0 - y0, 37.8, 0.01);
    // A failed layout leaves no bar behind.
    EXPECT_FALSE(bar.ComputeLayout(MarkLayoutInput{}));
    EXPECT_EQ(bar.GetEdgeBar(), nullptr);
}

TEST(DotMarks, FiveMillimetreDotsOneDoubled)
{
    CQN_VeskRegMarks_AutoScanCircleKaspel set;
    MarkLayoutInput in = Objects(1, 1, 5, 4, 0);
    EXPECT_FALSE(set.ComputeLayout(in)); // no current cutter
    in.cutter = MarkLayoutInput::Cutter{};
    ASSERT_TRUE(set.SetSize(8));
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_DOUBLE_EQ(set.GetSize(), 5.0);
    // Landscape: the first mark is at the top-right with a second dot 20 mm left.
    const CQN_VeskPathList& first = set.GetCornerMark(0)->GetPathList();
    ASSERT_EQ(first.GetCount(), 2u);
    const MarkRect a = set.GetMarkArea();
    const MarkRect dots = Inches(set.GetCornerMark(0));
    // The dots are centred on the area's corner, so half of 5 mm reaches past it. The pair spans
    // 20 mm between centres plus two halves, 25 mm in all.
    EXPECT_NEAR(dots.right, a.right + 2.5 / 25.4, 1e-6);
    EXPECT_NEAR(dots.right - dots.left, 25 / 25.4, 1e-6);

    EXPECT_TRUE(set.SetThickness(4.0));
    EXPECT_FALSE(set.SetThickness(4.01));
}

TEST(BracketMarks, ThirtyMillimetresOutWithTwoThreeSidedCorners)
{
    CQN_VeskRegMarks_AutoScanMutoh set;
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 0)));
    EXPECT_NEAR(set.GetMarkArea().left, 1 - 30 / 25.4, 1e-9);
    EXPECT_NEAR(set.GetMarkArea().bottom, 4 + 30 / 25.4, 1e-9);
    // Four nodes make three sides and three nodes make two. The lambda looks the mark up anew on
    // each call, so it follows the second layout, in which corners 1 and 2 have the three sides.
    const auto nodes = [&](int i) { return set.GetCornerMark(i)->GetPathList().GetPath(0)->GetNodeCount(); };
    EXPECT_EQ(nodes(0), 4u);
    EXPECT_EQ(nodes(3), 4u);
    EXPECT_EQ(nodes(1), 3u);
    EXPECT_EQ(nodes(2), 3u);
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 1)));
    EXPECT_EQ(nodes(1), 4u);
    EXPECT_EQ(nodes(2), 4u);
    EXPECT_FALSE(set.SetThickness(1.5));
}

TEST(SingleMark, OneMarkInTheNamedCorner)
{
    CQN_VeskRegMarks_AutoScanPazzles set;
    // Size and thickness both answer true here but stay at 12.7 and 0.9, so the return value does
    // not tell whether the number was stored.
    EXPECT_TRUE(set.SetSize(15));
    EXPECT_DOUBLE_EQ(set.GetSize(), 12.7);
    EXPECT_TRUE(set.SetThickness(0.5));
    EXPECT_DOUBLE_EQ(set.GetThickness(), 0.9);
    ASSERT_TRUE(set.SetMargin(0.5));
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    const MarkRect box = Inches(set.GetCornerMark(0));
    // The mark is 12.7 mm, or half an inch, square and stands beyond the design's top-right corner
    // (5, 1). The expected corner is the point it shares with the design, at 96 units to the inch:
    // 5 * 96 = 480 and 1 * 96 = 96.
    EXPECT_NEAR(box.left, 5.0, 1e-9);
    EXPECT_NEAR(box.right, 5.5, 1e-9);
    EXPECT_NEAR(box.top, 0.5, 1e-9);
    EXPECT_NEAR(box.bottom, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(set.ExpectedCorners()[0].x, 480);
    EXPECT_DOUBLE_EQ(set.ExpectedCorners()[0].y, 96);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(set.GetCornerMark(i), nullptr);
    EXPECT_FALSE(set.ComputeAlignment());

    EXPECT_TRUE(set.SetSize(25));
    // Setting the size also sets the margin, in inches: 25 mm replaces the 0.5 from above with
    // 0.9843. A margin of one's own therefore has to be set after the size.
    EXPECT_NEAR(set.GetMargin(), 25 / 25.4, 1e-12);
}

TEST(VariantSets, DefaultsAndThicknessAfterPreferences)
{
    CQN_VeskRegMarks_AutoScanKnkForce knk;
    ASSERT_TRUE(knk.SetSize(30));
    // The size is moved off its default first, so that the check shows SetDefaults putting back 7
    // mm. The margin of 0.2756 is the same 7 mm in inches.
    knk.SetDefaults();
    EXPECT_DOUBLE_EQ(knk.GetSize(), 7.0);
    EXPECT_DOUBLE_EQ(knk.GetThickness(), 1.3);
    EXPECT_NEAR(knk.GetMargin(), 0.2756, 1e-4);
    EXPECT_EQ(knk.GetLayoutType(), static_cast<int>(MarkLayout::ThreeTopAlt));
    EXPECT_EQ(knk.GetScanKind(), 3);
    CQN_VeskRegMarks_AutoScanTresswick3 tresswick;
    EXPECT_FALSE(tresswick.SetThickness(2.0));
    EXPECT_DOUBLE_EQ(tresswick.GetThickness(), 1.0);

    // Stored preferences are loaded as they stand, but for the thickness,
    // which both sets keep at their own.
    const char* tmp = std::getenv("TMPDIR");
    const auto folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "variant-marks-prefs";
    std::filesystem::create_directories(folder);
    vd::platform::SettingsStore store(folder / "settings.conf");
    CQN_PrefsManager prefs(store);
    ASSERT_TRUE(
        prefs.Open(CQN_WideString("Software\\Marks"), PrefsRoot::CurrentUser, PrefsAccess::ReadWrite));
    // LoadPrefs is given only the prefix p2c, to which _thick and _size belong. Both values are
    // written anew in each run, so those left in the settings file by an earlier run do not
    // matter.
    ASSERT_TRUE(prefs.WriteDouble(CQN_WideString("p2c_thick"), 2.0));
    ASSERT_TRUE(prefs.WriteDouble(CQN_WideString("p2c_size"), 9.0));
    knk.LoadPrefs(CQN_WideString("p2c"), prefs);
    tresswick.LoadPrefs(CQN_WideString("p2c"), prefs);
    EXPECT_DOUBLE_EQ(knk.GetThickness(), 1.3);
    EXPECT_DOUBLE_EQ(tresswick.GetThickness(), 1.0);
    EXPECT_DOUBLE_EQ(knk.GetSize(), 9.0);
    EXPECT_DOUBLE_EQ(tresswick.GetSize(), 9.0);
}

} // namespace

namespace {

TEST(KaspelSheetMarks, FixedPlacesInsideTheMat)
{
    CQN_VeskRegMarks_AutoScanKaspelSheet set;
    MarkLayoutInput in;
    in.orientation = 0;
    in.matX = 12000;
    in.matY = 24000;
    ASSERT_TRUE(set.ComputeLayout(in)); // an empty page still gets its marks
    // The mat is in thousandths of an inch, so 12000 x 24000 is 12 x 24 inches. The left edge
    // stands 70 mm in and the other three 5 mm: 12 - 0.19685 = 11.8031 and 24 - 0.19685 = 23.8031.
    EXPECT_NEAR(set.GetMarkArea().left, 2.7559, 1e-4);
    EXPECT_NEAR(set.GetMarkArea().top, 0.19685, 1e-5);
    EXPECT_NEAR(set.GetMarkArea().right, 11.8031, 1e-4);
    EXPECT_NEAR(set.GetMarkArea().bottom, 23.8031, 1e-4);
    EXPECT_EQ(set.GetOffsetType(), static_cast<int>(MarkOffsetType::InsideMat));
    EXPECT_EQ(set.GetCornerMark(0)->GetPathList().GetCount(), 2u); // a T-bar
    EXPECT_EQ(set.GetCornerMark(1)->GetPathList().GetCount(), 1u); // a corner
    EXPECT_FALSE(set.SetSize(25));
    EXPECT_DOUBLE_EQ(set.GetSize(), 20.0);
}

/// Lays the set out around an object and answers its nominal marks (inches).
std::array<MarkPoint, 4> Layout(CQN_VeskRegMarksBase& set)
{
    MarkLayoutInput in;
    in.designBounds = MarkRect{1, 1, 5, 4};
    EXPECT_TRUE(set.ComputeLayout(in));
    std::array<MarkPoint, 4> n;
    // This set gives its corners at 1016 units to the inch, which is 40 to the millimetre, unlike
    // the 96 of the single mark above.
    for (std::size_t i = 0; i < 4; ++i)
        n[i] = {set.ExpectedCorners()[i].x / 1016, set.ExpectedCorners()[i].y / 1016};
    return n;
}

// Takes inches in the order top-left, top-right, bottom-left, bottom-right and undoes the division
// in Layout, so feeding that result back makes a perfect reading.
void Measure(CQN_VeskRegMarksBase& set, const std::array<MarkPoint, 4>& m)
{
    set.SetMeasuredTopLeft(m[0].x * 1016, m[0].y * 1016);
    set.SetMeasuredTopRight(m[1].x * 1016, m[1].y * 1016);
    set.SetMeasuredBottomLeft(m[2].x * 1016, m[2].y * 1016);
    set.SetMeasuredBottomRight(m[3].x * 1016, m[3].y * 1016);
}

/// A point turned by `degrees` about `centre`.
MarkPoint Turned(MarkPoint p, MarkPoint centre, double degrees)
{
    const double t = degrees / 57.29577951308232;
    const double x = p.x - centre.x, y = p.y - centre.y;
    return {centre.x + x * std::cos(t) - y * std::sin(t), centre.y + x * std::sin(t) + y * std::cos(t)};
}

TEST(Vossel3Marks, AlignmentAboutTheFirstMarkWithEdgeAnglesAveraged)
{
    CQN_VeskRegMarks_AutoScanVossel3 set;
    const std::array<MarkPoint, 4> n = Layout(set);
    Measure(set, n);
    std::optional<MarkAlignment> a = set.ComputeAlignment();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->scaleX, 1, 1e-12);
    EXPECT_NEAR(a->angle, 0, 1e-12);
    EXPECT_NEAR(a->referenceX, n[0].x, 1e-12);
    EXPECT_NEAR(a->shiftX, 0, 1e-12);
    MarkReadings readings;
    ASSERT_TRUE(StoreMarkReading(set, readings));
    EXPECT_NEAR(readings.setA[1].x, n[1].x, 1e-12);
    EXPECT_NEAR(readings.setB[1].x, n[1].x, 1e-12);

    Measure(set, {MarkPoint{n[0].x + 0.25, n[0].y}, MarkPoint{n[1].x + 0.25, n[1].y},
                  MarkPoint{n[2].x + 0.25, n[2].y}, MarkPoint{n[3].x + 0.25, n[3].y}});
    a = set.ComputeAlignment();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->shiftX, 0.25, 1e-12);

    // Top edge turned by +1 and bottom edge by +3 degrees: -2 on average.
    Measure(set, {Turned(n[0], n[1], 1), n[1], Turned(n[2], n[3], 3), n[3]});
    // The left marks turn about the right ones, so the edges keep their lengths. The mean of 1 and
    // 3 comes back with its sign reversed.
    a = set.ComputeAlignment();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->angle, -2, 1e-9);

    // +1 and -1: 0, not 180.
    Measure(set, {Turned(n[0], n[1], 1), n[1], Turned(n[2], n[3], -1), n[3]});
    // Counted from 0 to 360 these angles would be 1 and 359, whose mean is 180, so the averaging
    // has to treat them as lying on either side of zero.
    a = set.ComputeAlignment();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->angle, 0, 1e-9);

    // With all marks in one point the edges have no length, so there is no angle or scale to
    // compute and the result is empty.
    Measure(set, {MarkPoint{1, 1}, MarkPoint{1, 1}, MarkPoint{1, 1}, MarkPoint{1, 1}});
    EXPECT_FALSE(set.ComputeAlignment());
}

} // namespace

#include "regmarks/RegMarksSensorFamilies.h"
#include "regmarks/RegMarksVevor.h"

#include <memory>

namespace {

TEST(FixedThicknessMarks, OnlyOneMillimetreIsTakenAndDefaultsComeBack)
{
    std::vector<std::unique_ptr<CQN_VeskRegMarksFixedThickness>> sets;
    sets.push_back(std::make_unique<CQN_VeskRegMarks_AutoScanSumma>());
    sets.push_back(std::make_unique<CQN_VeskRegMarks_AutoScanMutoh>());
    sets.push_back(std::make_unique<CQN_VeskRegMarks_AutoScanMimaki>());
    sets.push_back(std::make_unique<CQN_VeskRegMarks_AutoScanVevorSmart>());
    for (const auto& set : sets) {
        SCOPED_TRACE(set->ClassName());
        // Read before anything is changed, so the test needs no numbers of its own for each set
        // and can require SetDefaults to restore exactly these values.
        const double size = set->GetSize(), margin = set->GetMargin();
        EXPECT_EQ(set->GetThickness(), set->GetThicknessDefault());
        EXPECT_FALSE(set->SetThickness(0.5));
        EXPECT_FALSE(set->SetThickness(1.5));
        EXPECT_TRUE(set->SetThickness(1.0));
        EXPECT_EQ(set->GetThickness(), set->GetThicknessDefault());
        (void)set->SetMargin(margin + 0.5);
        set->SetDefaults();
        EXPECT_EQ(set->GetSize(), size);
        EXPECT_EQ(set->GetMargin(), margin);
    }
}

} // namespace
