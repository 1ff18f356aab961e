// The Dorsk sets: their mark rectangles, the shaped corners and names, and
// the segment rows.
#include "model/object/ObjectShape.h"
#include "regmarks/RegMarksDorsk.h"

#include <gtest/gtest.h>

namespace {

MarkLayoutInput Objects(double left, double top, double right, double bottom, int orientation = 1)
{
    MarkLayoutInput in;
    in.designBounds = MarkRect{left, top, right, bottom};
    in.orientation = orientation;
    return in;
}

void ExpectArea(const CQN_VeskRegMarksBase& set, double l, double t, double r, double b)
{
    EXPECT_NEAR(set.GetMarkArea().left, l, 1e-4);
    EXPECT_NEAR(set.GetMarkArea().top, t, 1e-4);
    EXPECT_NEAR(set.GetMarkArea().right, r, 1e-4);
    EXPECT_NEAR(set.GetMarkArea().bottom, b, 1e-4);
}

std::string Names(const CQN_VeskRegMarksBase& set)
{
    std::string s;
    for (const int i : {0, 1, 3, 2}) // clockwise from the top-left
        s += set.GetCornerMark(i) ? set.GetCornerMark(i)->name.ToUtf8String() : "-";
    return s;
}

TEST(DorskMarks, RectanglesAroundObjectsInsideTheMatAndOnThePaper)
{
    CQN_VeskRegMarks_AutoScanDorsk set;
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    ExpectArea(set, 0.2126, 0.2126, 5.7874, 4.7874);
    EXPECT_EQ(Names(set), "3412");
    // The bottom-right mark is the cross: two paths reaching past the corner.
    EXPECT_EQ(set.GetCornerMark(3)->GetPathList().GetCount(), 2u);
    EXPECT_EQ(set.GetCornerMark(0)->GetPathList().GetCount(), 1u);

    set.SetOffsetType(static_cast<int>(MarkOffsetType::InsideMat));
    EXPECT_NEAR(set.GetMargin(), 30 / 25.4, 1e-12);
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4)));
    ExpectArea(set, 0.5906, 1.7717, 11.4094, 11.4094);

    MarkLayoutInput relative = Objects(1, 1, 5, 4);
    relative.pageMode = 'r';
    relative.relativeMargins = {1.0, 1.0, 1.0, 1.0};
    ASSERT_TRUE(set.ComputeLayout(relative));
    EXPECT_NEAR(set.GetMarkArea().top, 1.0, 1e-12);

    set.SetOffsetType(static_cast<int>(MarkOffsetType::PrintableArea));
    ASSERT_TRUE(set.SetMargin(5 / 25.4));
    MarkLayoutInput paper = Objects(1, 1, 5, 4, 0);
    paper.matY = 24000;
    paper.paper = MarkPaper{8.5, 11, 0.25, 0.2, 0.25, 0.3};
    ASSERT_TRUE(set.ComputeLayout(paper));
    ExpectArea(set, 0.3969, 15.9469, 10.5031, 23.5531);
    EXPECT_EQ(Names(set), "4123");
    EXPECT_EQ(set.GetCornerMark(1)->GetPathList().GetCount(), 2u); // the cross moves to the top-right

    EXPECT_FALSE(set.SetSize(60));
    EXPECT_DOUBLE_EQ(set.GetSize(), 15.0);
    set.SetSegmentsY(true);
    EXPECT_FALSE(set.GetSegmentsY());
}

/// A layout whose rectangle is `span` units long along x (landscape, pass 1).
std::vector<double> RowPositions(CQN_VeskRegMarks_AutoScanDorsk& set, double span, double spacingUnits)
{
    set.SetOffsetType(static_cast<int>(MarkOffsetType::AroundObjects));
    set.SetSegmentsX(true);
    EXPECT_TRUE(set.SetSegmentSpacingY(spacingUnits / 96 * 25.4));
    EXPECT_TRUE(set.SetSegmentSpacingX(0));
    const double grow = set.GetMargin() + set.GetSize() / 25.4;
    MarkLayoutInput in;
    in.orientation = 0;
    in.designBounds = MarkRect{2, 2, 2 + span / 96 - 2 * grow, 6};
    EXPECT_TRUE(set.ComputeLayout(in));
    std::vector<double> from;
    const double rx = set.GetMarkArea().right * 96;
    for (const auto& m : set.GetSegmentMarks(2)) { // the top edge's marks
        const CQN_VeskBounds& b = m->GetPathList().GetBounds();
        from.push_back(rx - (b.x0 + b.x1) / 2);
    }
    return from;
}

TEST(DorskMarks, SegmentRowsStopShortOfTheFarCorner)
{
    CQN_VeskRegMarks_AutoScanDorsk dorsk;
    const std::vector<double> d = RowPositions(dorsk, 1000, 300);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_NEAR(d[0], 300, 1e-6);
    EXPECT_NEAR(d[2], 900, 1e-6);
    EXPECT_EQ(dorsk.GetSegmentPoints(2).size(), 3u);

    CQN_VeskRegMarks_AutoScanDorsk2 dorsk2;
    EXPECT_EQ(RowPositions(dorsk2, 1000, 300).size(), 2u);
    EXPECT_TRUE(dorsk2.GetSegmentPoints(2).empty());

    // The whole-unit counter lags a spacing of 10 mm: no mark reaches the corner.
    for (const double at : RowPositions(dorsk, 1000, 10 / 25.4 * 96))
        EXPECT_LT(at, 1000);
    EXPECT_TRUE(RowPositions(dorsk, 1000, 0.5).empty());
    EXPECT_TRUE(RowPositions(dorsk, 300, 300).empty());
}

TEST(DorskMarks, OrbelCameraSheet)
{
    CQN_VeskRegMarks_AutoScanDorskOrbel set;
    MarkLayoutInput in;
    in.orientation = 1;
    in.scannedSheet = true;
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_TRUE(set.IsFixedSheetLayout());
    const auto mm = [&](int i) {
        const MarkPoint p = set.ExpectedCorners()[static_cast<std::size_t>(i)];
        return MarkPoint{p.x / 1016 * 25.4, p.y / 1016 * 25.4};
    };
    EXPECT_NEAR(mm(0).x, 10, 1e-9);
    EXPECT_NEAR(mm(1).x, 295, 1e-9);
    EXPECT_NEAR(mm(3).y, 295, 1e-9);
    const CQN_VeskBounds& tr = set.GetCornerMark(1)->GetPathList().GetBounds();
    EXPECT_NEAR((tr.x1 - tr.x0) * 25.4 / 96, 10, 1e-9);
    EXPECT_TRUE(set.AllMarkObjects().size() == 4u);

    in.scannedSheet = false;
    in.designBounds = MarkRect{1, 1, 5, 4};
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_FALSE(set.IsFixedSheetLayout());
    EXPECT_EQ(Names(set), "1234");
}

} // namespace

#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/FontFixtures.h"

namespace {

/// Bounds in millimetres.
MarkRect Mm(CQN_VeskObject* o)
{
    double x = 0, y = 0, w = 0, h = 0;
    o->GetPosition(x, y);
    o->GetSize(w, h);
    return {x * 25.4, y * 25.4, (x + w) * 25.4, (y + h) * 25.4};
}

class Dorsk2Barcode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto font = std::make_unique<FontRecord>();
        ASSERT_TRUE(font->LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
        fonts_.AddInstalledFont(std::move(font));
        set_.SetFonts(&fonts_);
        set_.SetBarcodeEnabled(true);
    }
    FontSet fonts_;
    CQN_VeskRegMarks_AutoScanDorsk2 set_;
};

TEST_F(Dorsk2Barcode, DigitCodeBarsAndSize)
{
    set_.SetBarcodeKind(2);
    EXPECT_FALSE(set_.SetBarcodeText("12"));
    EXPECT_FALSE(set_.SetBarcodeText("12a"));
    ASSERT_TRUE(set_.SetBarcodeText("123"));
    CQN_VeskObjectShape shape;
    std::unique_ptr<CQN_VeskObject> caption = set_.BuildBarcode("123", shape);
    ASSERT_NE(caption, nullptr);
    const CQN_VeskPathList& paths = shape.GetPathList();
    ASSERT_EQ(paths.GetCount(), 18u); // 17 bars and the base strip
    std::string bars;
    for (std::size_t i = 0; i < 17; ++i) {
        const CQN_VeskBounds& b = paths.GetPath(i)->GetBounds();
        bars += (b.y1 - b.y0) * 25.4 / 96 > 10 ? 'T' : 'S';
    }
    EXPECT_EQ(bars, "TSSSTTSSTSTSSTTST");
    const MarkRect all = Mm(&shape);
    EXPECT_NEAR(all.right - all.left, 51.82, 1e-6);
    EXPECT_NEAR(all.bottom - all.top, 22, 1e-6);
    // The caption sits right-aligned 2 mm above the tallest bars.
    const MarkRect text = Mm(caption.get());
    EXPECT_NEAR(text.right, all.right, 1e-6);
    EXPECT_NEAR(text.bottom, all.top - 2, 1e-6);
}

// The digit rule that the cutter settings quote follows the model's kind of
// bar code: 1 to 8 digits for Code 39, 3 to 12 for the digit code.
TEST_F(Dorsk2Barcode, DigitRuleFollowsTheKind)
{
    for (const auto& [kind, rule] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 2}}) {
        set_.SetBarcodeKind(kind);
        EXPECT_EQ(set_.GetBarcodeDigitRule(), rule) << kind;
    }
}

TEST_F(Dorsk2Barcode, Code39PairsAndTheirTurn)
{
    set_.SetBarcodeKind(1);
    EXPECT_FALSE(set_.SetBarcodeText("123456789"));
    ASSERT_TRUE(set_.SetBarcodeText("12345678"));
    MarkLayoutInput in = Objects(2, 2, 8, 8);
    ASSERT_TRUE(set_.ComputeLayout(in));
    ASSERT_NE(set_.GetBarcodeMark(), nullptr);
    ASSERT_NE(set_.GetBarcodeMarkCopy(), nullptr);
    const MarkRect bar = Mm(set_.GetBarcodeMark());
    EXPECT_NEAR(bar.right - bar.left, 150, 1e-6);
    EXPECT_NEAR(bar.bottom - bar.top, 10, 1e-6);
    const MarkRect a = set_.GetMarkArea();
    EXPECT_NEAR(bar.right, a.right * 25.4 - 50, 1e-6);
    EXPECT_NEAR(bar.bottom, a.bottom * 25.4 - 5, 1e-6);
    // The copy is turned: its caption now lies below its bars.
    const MarkRect copy = Mm(set_.GetBarcodeMarkCopy());
    const MarkRect copyCaption = Mm(set_.GetBarcodeCaptionCopy());
    EXPECT_GT(copyCaption.top, copy.top);
    EXPECT_NEAR(std::min(copy.left, copyCaption.left), a.left * 25.4 + 50, 1e-6);

    // A second layout moves but does not turn again.
    ASSERT_TRUE(set_.ComputeLayout(in));
    EXPECT_GT(Mm(set_.GetBarcodeCaptionCopy()).top, Mm(set_.GetBarcodeMarkCopy()).top);
}

// With the bar code on but no number typed yet, the digit code is only its
// start bar, end bar and strip, with nothing to write beside it. The pair is
// then the bars alone, placed at their corners in landscape too.
TEST_F(Dorsk2Barcode, DigitCodeWithoutDigitsStaysAtItsCornersInLandscape)
{
    set_.SetBarcodeKind(2);
    ASSERT_TRUE(set_.ComputeLayout(Objects(2, 2, 10, 10, 0)));
    // Mark rectangle 5 mm + 25 mm outside the objects: 20.8 to 284 mm.
    // The bars are 1.26 + 1.9 + 1.26 = 4.42 mm wide and 22 mm high, so 4.42 mm
    // high once turned.
    ASSERT_NE(set_.GetBarcodeMark(), nullptr);
    const MarkRect first = Mm(set_.GetBarcodeMark());
    EXPECT_NEAR(first.right, 284, 1e-6);
    EXPECT_NEAR(first.top, 20.8 + 25 + 35.5, 1e-6);
    ASSERT_NE(set_.GetBarcodeMarkCopy(), nullptr);
    const MarkRect second = Mm(set_.GetBarcodeMarkCopy());
    EXPECT_NEAR(second.left, 20.8, 1e-6);
    EXPECT_NEAR(second.bottom, 284 - 25 - 35.5, 1e-6);
}

} // namespace
