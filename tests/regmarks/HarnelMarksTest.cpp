// The Harnel marks: job numbers and their counter file, the bars of a
// number, the layout and its segment grid.
#include "foundation/draw/DrawingContext.h"
#include "foundation/files/FilePath.h"
#include "imaging/codecs/Png.h"
#include "model/object/ObjectShape.h"
#include "regmarks/RegMarksHarnel.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each test starts as the first job of a fresh run with its own empty counter. The job number
// comes from state that the marks class shares between sets, so without this fixture the expected
// 98 and 195 would depend on which tests ran before.
class HarnelMarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file_ = (fs::temp_directory_path() / "harnel" / "ArmsHarnel.dat").string();
        // The folder has to exist before a layout writes the counter file, while removing a file
        // that isn't there is no error.
        fs::create_directories(fs::path(file_).parent_path());
        fs::remove(file_);
        CQN_VeskRegMarks_AutoScanBrondelHarnel::SetArmsPrefsFile(CQN_FilePath(file_));
        // Deleting the file is not enough, since the class also keeps the count in memory between
        // sets.
        CQN_VeskRegMarks_AutoScanBrondelHarnel::ResetCounterForNewRun();
    }
    // Bounds are in inches, so the object covers 76.2 to 101.6 mm. The mark rectangles expected
    // below follow the mat and the margins, not this small square.
    static MarkLayoutInput Page(int orientation)
    {
        MarkLayoutInput in; // 12 x 12 inch mat
        in.orientation = orientation;
        in.designBounds = MarkRect{3, 3, 4, 4};
        return in;
    }
    // Gives an empty string when the file can't be opened, so a counter that was never written
    // fails the search in the test.
    std::string FileText() const
    {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string file_;
};

/// Bounds in millimetres.
MarkRect Mm(CQN_VeskObject* object)
{
    // Position and size come in inches, while path bounds are in units of 1/96 inch, hence the
    // different factor in DigitBars.
    double x = 0, y = 0, w = 0, h = 0;
    object->GetPosition(x, y);
    object->GetSize(w, h);
    return {x * 25.4, y * 25.4, (x + w) * 25.4, (y + h) * 25.4};
}

TEST_F(HarnelMarks, NumbersRunOnThroughTheCounterFile)
{
    // The numbers expected here are one above a multiple of 97: 98, 195, 292. An input of 97 gives
    // 195, not 98.
    EXPECT_EQ(CQN_VeskRegMarks_AutoScanBrondelHarnel::NextNumber(97), 195u);
    EXPECT_EQ(CQN_VeskRegMarks_AutoScanBrondelHarnel::NextNumber(194), 292u);
    EXPECT_EQ(CQN_VeskRegMarks_AutoScanBrondelHarnel::SecondNumber(100), 99u);

    CQN_VeskRegMarks_AutoScanBrondelHarnel set;
    ASSERT_TRUE(set.ComputeLayout(Page(1)));
    EXPECT_EQ(set.GetBarcodeNumber(), 98u);
    // The number is already in the file once the layout returns, which is what lets the next run
    // continue from it.
    EXPECT_NE(FileText().find("<arms_prefs bc=\"98\">"), std::string::npos);
    ASSERT_TRUE(set.ComputeLayout(Page(1)));
    EXPECT_EQ(set.GetBarcodeNumber(), 98u); // a set keeps its number

    // A new run reads the file once and goes on from there.
    CQN_VeskRegMarks_AutoScanBrondelHarnel::ResetCounterForNewRun();
    CQN_VeskRegMarks_AutoScanBrondelHarnel next;
    ASSERT_TRUE(next.ComputeLayout(Page(1)));
    EXPECT_EQ(next.GetBarcodeNumber(), 195u);

    // An empty page chooses no number.
    CQN_VeskRegMarks_AutoScanBrondelHarnel empty;
    MarkLayoutInput in = Page(1);
    in.designBounds.reset();
    ASSERT_TRUE(empty.ComputeLayout(in));
    EXPECT_EQ(empty.GetBarcodeNumber(), 0u);
}

TEST_F(HarnelMarks, DigitBars)
{
    CQN_VeskObjectShape digit;
    CQN_VeskRegMarks_AutoScanBrondelHarnel::AddDigitBars(digit, 0, 0, 0);
    const CQN_VeskPathList& bars = digit.GetPathList();
    ASSERT_EQ(bars.GetCount(), 3u);
    const double k = 25.4 / 96;
    // Start and end of each bar in mm: widths 2, 4 and 2 with gaps of 4 and 2 between them.
    const double expected[3][2] = {{2, 4}, {8, 12}, {14, 16}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(bars.GetPath(i)->GetBounds().x0 * k, expected[i][0], 1e-9);
        EXPECT_NEAR(bars.GetPath(i)->GetBounds().x1 * k, expected[i][1], 1e-9);
    }
    CQN_VeskObjectShape number;
    CQN_VeskRegMarks_AutoScanBrondelHarnel::AddNumberBars(98, number, 0, 0);
    EXPECT_EQ(number.GetPathList().GetCount(), 20u); // start pattern and six digits
    EXPECT_NEAR(number.GetPathList().GetBounds().x1 * k, 102, 1e-9);
}

TEST_F(HarnelMarks, PortraitLayoutOnTheMat)
{
    CQN_VeskRegMarks_AutoScanBrondelHarnel set;
    ASSERT_TRUE(set.ComputeLayout(Page(1)));
    const MarkRect a = set.GetMarkArea();
    // The mat is 304.8 mm wide and high: margins of 20 mm on three sides and 40 mm at the top
    // leave 264.8 x 244.8 mm.
    EXPECT_NEAR(a.left * 25.4, 20, 1e-9);
    EXPECT_NEAR(a.top * 25.4, 40, 1e-9);
    EXPECT_NEAR(a.right * 25.4, 284.8, 1e-9);
    EXPECT_NEAR(a.bottom * 25.4, 284.8, 1e-9);
    // The 10 mm code starts 40 mm right of the area's left edge and is centred on its top edge, at
    // 40 mm. The bars follow 4.5 mm after it and span the same 102 mm as in DigitBars.
    const MarkRect qr = Mm(set.GetExtraMark(2));
    EXPECT_NEAR(qr.left, 60, 1e-6);
    EXPECT_NEAR(qr.top, 35, 1e-6);
    EXPECT_NEAR(qr.right, 70, 1e-6);
    EXPECT_NEAR(qr.bottom, 45, 1e-6);
    const MarkRect bars = Mm(set.GetExtraMark(0));
    EXPECT_NEAR(bars.left, 74.5, 1e-6);
    EXPECT_NEAR(bars.right, 176.5, 1e-6);
    EXPECT_EQ(set.GetExtraMark(0)->GetPathList().GetCount(), 20u);

    // The skip leaves the test here, so the geometry above is checked even without the decoder.
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zbarimg is not installed";
    // The set's number is 98: extra mark 3 carries it and extra mark 2 carries 99.
    for (const auto& [index, text] : {std::pair{2, "000099"}, std::pair{3, "000098"}}) {
        CQN_DrawingContext picture;
        ASSERT_TRUE(picture.CreateSurface(600, 600, DrawingSurfaceKind::Image));
        cairo_t* cr = picture.GetCairo();
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const MarkRect box = Mm(set.GetExtraMark(index));
        // Scaling comes first, so the shift of 15 counts in units and leaves 15 x 8 = 120 white
        // pixels left of and above the code. The code itself takes about 302 of the 600 pixels.
        cairo_scale(cr, 8, 8);
        cairo_translate(cr, -box.left / 25.4 * 96 + 15, -box.top / 25.4 * 96 + 15);
        set.GetExtraMark(index)->Draw(picture, DrawFill);
        const std::string png = (fs::temp_directory_path() / ("harnel-qr-" + std::to_string(index) + ".png")).string();
        ASSERT_TRUE(PngSaveSurface(picture, png));
        (void)std::system(("zbarimg --quiet --raw '" + png + "' > '" + png + ".txt' 2>/dev/null").c_str());
        std::ifstream in(png + ".txt");
        std::string decoded;
        std::getline(in, decoded);
        EXPECT_EQ(decoded, text);
    }
}

TEST_F(HarnelMarks, SegmentMarksAndTheGrid)
{
    CQN_VeskRegMarks_AutoScanBrondelHarnel set;
    set.SetSegmentsX(true);
    set.SetSegmentsY(true);
    ASSERT_TRUE(set.SetSegmentSpacingX(100));
    ASSERT_TRUE(set.SetSegmentSpacingY(100));
    ASSERT_TRUE(set.ComputeLayout(Page(1)));
    // The requested spacing is an upper limit: 264.8 / 100 rounds up to 3 parts of 88.27 mm, and
    // 244.8 / 100 to 3 parts of 81.6 mm. Three parts have 2 inner division points per edge, and 2
    // x 2 crosses inside.
    EXPECT_NEAR(set.GetActualSegmentSpacingX(), 88.27, 0.01);
    EXPECT_NEAR(set.GetActualSegmentSpacingY(), 81.6, 0.01);
    EXPECT_EQ(set.GetSegmentMarks(0).size(), 2u);
    EXPECT_EQ(set.GetSegmentMarks(1).size(), 2u);
    EXPECT_EQ(set.GetSegmentMarks(2).size(), 2u);
    EXPECT_EQ(set.GetSegmentMarks(3).size(), 2u);
    EXPECT_EQ(set.GetSegmentMarks(4).size(), 4u); // crosses

    // The setter accepts the value; it is the layout that then places no marks for it.
    ASSERT_TRUE(set.SetSegmentSpacingY(0.1)); // below one unit: none
    ASSERT_TRUE(set.ComputeLayout(Page(1)));
    EXPECT_TRUE(set.GetSegmentMarks(2).empty());
    EXPECT_TRUE(set.SetThickness(3.5));
}

// The cutter's driver reads the segment settings from the set: a page that
// brings its own must hand them over, or the machine is told of no segments
// (or of the set's spacing) while the print carries the page's.
TEST_F(HarnelMarks, APageWithItsOwnSegmentsHandsThemToTheSet)
{
    CQN_VeskRegMarks_AutoScanBrondelHarnel set;
    MarkLayoutInput in = Page(1);
    in.pageMode = 'r';
    in.relativeMargins = {20 / 25.4, 40 / 25.4, 20 / 25.4, 20 / 25.4};
    // Segments along x at 50 mm and none along y. The set's own segments are never switched on
    // here, so the values read back can only come from the page.
    in.pageSegments = MarkPageSegments{true, 50, false, 0};
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_EQ(set.GetSegmentMarks(0).size(), 5u); // 264.8 mm in 6 parts of 44.13 mm
    EXPECT_TRUE(set.GetSegmentsX());
    // The requested 50 mm stays readable beside the fitted spacing, which is smaller.
    EXPECT_DOUBLE_EQ(set.GetSegmentSpacingX(), 50);
    EXPECT_NEAR(set.GetActualSegmentSpacingX(), 264.8 / 6, 1e-9);
}

TEST_F(HarnelMarks, LandscapeMarginsTurnWithThePage)
{
    CQN_VeskRegMarks_AutoScanBrondelHarnel set;
    ASSERT_TRUE(set.ComputeLayout(Page(0)));
    const MarkRect a = set.GetMarkArea();
    // The 40 mm margin, at the top in portrait, is now on the left; the other three sides keep 20
    // mm.
    EXPECT_NEAR(a.left * 25.4, 40, 1e-9);
    EXPECT_NEAR(a.top * 25.4, 20, 1e-9);
    EXPECT_NEAR(a.right * 25.4, 304.8 - 20, 1e-9);
    EXPECT_NEAR(a.bottom * 25.4, 304.8 - 20, 1e-9);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(set.GetCornerMark(i), nullptr);
    EXPECT_NE(set.GetExtraMark(3), nullptr);
}

} // namespace
