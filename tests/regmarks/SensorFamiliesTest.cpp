// SkyCut job codes, the Vimmer fixed layouts and the Mimaki outward corners.
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/object/ObjectShape.h"
#include "model/text/ObjectGroupText.h"
#include "regmarks/RegMarksSensorFamilies.h"

#include "model/FontFixtures.h"

#include <gtest/gtest.h>

namespace {

/// A mark's vertex region in millimetres.
MarkRect Millimetres(CQN_VeskObject* mark)
{
    const CQN_VeskBounds& b = mark->GetPathList().GetBounds();
    // Path coordinates run at 96 units to the inch, so 96 units come out as 25.4 mm.
    const double k = 25.4 / 96;
    return {b.x0 * k, b.y0 * k, b.x1 * k, b.y1 * k};
}

// Sets the orientation alone and leaves the other fields at their defaults. The tests below use 1
// for portrait and 0 for landscape.
MarkLayoutInput Mat(int orientation)
{
    MarkLayoutInput in; // 12 x 12 inch mat, 1016 steps per inch
    in.orientation = orientation;
    return in;
}

MarkPoint ExpectedMm(const CQN_VeskRegMarksBase& set, int corner)
{
    // Corners are counted from the top-left: 0 top-left, 1 top-right, 2 bottom-left, 3
    // bottom-right. They come in plotter steps, 40 to the millimetre here, so 440 steps read as 11
    // mm.
    const MarkPoint p = set.ExpectedCorners()[static_cast<std::size_t>(corner)];
    return {p.x / 1016 * 25.4, p.y / 1016 * 25.4};
}

TEST(VimmerMarks, FourMarkSetAtItsFixedDistances)
{
    CQN_VeskRegMarks_AutoScanVimmer4 set;
    ASSERT_TRUE(set.ComputeLayout(Mat(1)));
    const MarkPoint portrait[] = {{11, 11}, {198, 11}, {11, 250}, {198, 250}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(set.GetCornerMark(i), nullptr);
        EXPECT_NEAR(ExpectedMm(set, i).x, portrait[i].x, 1e-9);
        EXPECT_NEAR(ExpectedMm(set, i).y, portrait[i].y, 1e-9);
    }
    CQN_VeskRegMarks_AutoScanVimmer4 landscape;
    ASSERT_TRUE(landscape.ComputeLayout(Mat(0)));
    // Landscape leaves the top-left corner without a mark, so GetCornerMark has to be tested for
    // null before its result is used.
    EXPECT_EQ(landscape.GetCornerMark(0), nullptr);
    EXPECT_NEAR(ExpectedMm(landscape, 1).x, 251, 1e-9);
    EXPECT_NEAR(ExpectedMm(landscape, 1).y, 106.8, 1e-9);
    // The mat is 304.8 mm high, so 293.8 puts the lower mark 11 mm from the bottom edge; the upper
    // one at 106.8 is 187 mm above it, the same distance as between the portrait columns (198 -
    // 11).
    EXPECT_NEAR(ExpectedMm(landscape, 3).y, 293.8, 1e-9);
    EXPECT_NEAR(ExpectedMm(landscape, 2).x, 11, 1e-9);
    EXPECT_NEAR(landscape.GetMargin() * 25.4, 11, 1e-9);
    // The legs are 38.1 mm.
    const MarkRect tr = Millimetres(landscape.GetCornerMark(1));
    EXPECT_NEAR(tr.right - tr.left, 38.1, 1e-9);
}

TEST(VimmerMarks, FixedParametersAndTheOrbelBars)
{
    CQN_VeskRegMarks_AutoScanVimmer two;
    EXPECT_FALSE(two.SetThickness(0.9));
    EXPECT_TRUE(two.SetThickness(1.0));
    // A refused size leaves the stored one alone, which is why 38.1 is read back next.
    EXPECT_FALSE(two.SetSize(20));
    EXPECT_DOUBLE_EQ(two.GetSize(), 38.1);
    EXPECT_EQ(two.GetEditableMask() & (2 | 4 | 8 | 16), 0);
    ASSERT_TRUE(two.ComputeLayout(Mat(0)));
    EXPECT_NE(two.GetCornerMark(3), nullptr);
    EXPECT_NE(two.GetCornerMark(2), nullptr);
    EXPECT_EQ(two.GetCornerMark(0), nullptr);
    EXPECT_NEAR(ExpectedMm(two, 3).x, 251, 1e-9);

    CQN_VeskRegMarks_AutoScanVimmerorbel orbel;
    EXPECT_TRUE(orbel.SetThickness(0.6));
    // A true result does not mean the requested value was stored: 0.6 is accepted but reads back
    // as 0.8, while 1.2 is refused outright.
    EXPECT_DOUBLE_EQ(orbel.GetThickness(), 0.8);
    EXPECT_FALSE(orbel.SetThickness(1.2));
    ASSERT_TRUE(orbel.ComputeLayout(Mat(1)));
    const CQN_VeskPathList& bars = orbel.GetCornerMark(0)->GetPathList();
    // This has to stop the test on failure, because GetPath(0) below relies on the bars being
    // there.
    ASSERT_EQ(bars.GetCount(), 4u);
    // The outer bar's centre line lies half the thickness inside the edge.
    EXPECT_NEAR(bars.GetPath(0)->GetBounds().y0 * 25.4 / 96, 12 + 0.4, 1e-9);
}

TEST(MimakiMarks, VerticesOnTheAreaLegsOutward)
{
    CQN_VeskRegMarks_AutoScanMimaki set;
    set.SetOffsetType(static_cast<int>(MarkOffsetType::InsideMat));
    ASSERT_TRUE(set.ComputeLayout(Mat(1)));
    EXPECT_NEAR(ExpectedMm(set, 0).x, 20, 1e-9);
    // The area starts 20 mm inside the mat, so its right side is at 304.8 - 20 = 284.8 mm.
    EXPECT_NEAR(ExpectedMm(set, 3).x, 284.8, 1e-9);
    const MarkRect tl = Millimetres(set.GetCornerMark(0));
    EXPECT_NEAR(tl.left, 0, 1e-9);
    EXPECT_NEAR(tl.top, 0, 1e-9);
    EXPECT_NEAR(tl.right, 20, 1e-9);
    EXPECT_NEAR(tl.bottom, 20, 1e-9);
    // The outward legs reach the mat edge at 0, beyond a rectangle that begins 0.25 inch (6.35 mm)
    // inside it.
    EXPECT_FALSE(set.FitsInRect({0.25, 0.25, 11.75, 11.75}));
    EXPECT_TRUE(set.SetThickness(1.0));
    EXPECT_FALSE(set.SetThickness(0.5));
    set.SetOffsetType(static_cast<int>(MarkOffsetType::AroundObjects));
    // Mat() gives no design bounds, and the layout around objects is expected to fail on such
    // input.
    EXPECT_FALSE(set.ComputeLayout(Mat(1)));
}

TEST(SkyCutMarks, JobCodeBesideTheMarksOnlyWithTheBarcode)
{
    // Declared before the mark sets, so it is destroyed after them and the pointer passed to
    // SetFonts stays valid for as long as they live.
    FontSet fonts;
    auto font = std::make_unique<FontRecord>();
    ASSERT_TRUE(font->LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    fonts.AddInstalledFont(std::move(font));

    CQN_VeskRegMarksSkyCut set;
    set.SetFonts(&fonts);
    MarkLayoutInput in;
    in.designBounds = MarkRect{1, 1, 5, 4};
    in.tickMilliseconds = 41;
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_EQ(set.GetExtraMark(3), nullptr);
    // Without the barcode no job number is drawn from the ticks, so the number stays 0 although
    // the layout succeeds. Once the barcode is on, the same 41 ticks give 42.
    EXPECT_EQ(set.GetBarcodeNumber(), 0u);

    set.SetBarcodeEnabled(true);
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_EQ(set.GetBarcodeNumber(), 42u);
    CQN_VeskObject* qr = set.GetExtraMark(3);
    ASSERT_NE(qr, nullptr);
    const MarkRect code = Millimetres(qr);
    EXPECT_NEAR(code.right - code.left, 10, 1e-6);
    EXPECT_NEAR(code.bottom - code.top, 10, 1e-6);
    // Centred 4 mm above-left of the bottom edge's middle.
    const MarkRect a = set.GetMarkArea();
    // The code's top-left corner lies 4 mm left of and 4 mm above the middle of the bottom edge;
    // being 10 mm wide and high, it reaches 6 mm past that point on the other sides.
    EXPECT_NEAR(code.left, (a.left + a.right) / 2 * 25.4 - 4, 1e-6);
    EXPECT_NEAR(code.top, a.bottom * 25.4 - 4, 1e-6);
    // The cast gives null both for an absent mark and for one that is not text, so the check below
    // covers the two cases. The two glyphs are the digits of 42.
    auto* text = dynamic_cast<CQN_VeskObjectGroupText*>(set.GetExtraMark(5));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GlyphCount(), 2);

    in.tickMilliseconds = 999; // a later layout keeps the number
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_EQ(set.GetBarcodeNumber(), 42u);

    CQN_VeskRegMarksSkyCutA3 a3;
    a3.SetOffsetType(0);
    // Runs after the explicit offset type, so the value read back is the one SetDefaults leaves.
    a3.SetDefaults();
    EXPECT_EQ(a3.GetOffsetType(), static_cast<int>(MarkOffsetType::InsideMat));
    // The shift is done in 64 bits, as a 32-bit int could not hold it. Tick counts this large must
    // still give a number from 1 to the largest signed 32-bit value.
    EXPECT_GT(JobNumberFromTicks(std::uint64_t(1) << 40), 0u);
    EXPECT_LE(JobNumberFromTicks(std::uint64_t(1) << 40), 2147483647u);
}

} // namespace
