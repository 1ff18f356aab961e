// The machine families' corner marks: Graphtec, KNK Force, Roland and
// Silhouette.
#include "foundation/xml/XmlReader.h"
#include "model/object/ObjectShape.h"
#include "regmarks/RegMarksCorner.h"
#include "regmarks/RegMarksRolandSilhouette.h"

#include <gtest/gtest.h>

namespace {

// Bounds are in inches, so (1, 1, 5, 4) is a design 4 wide and 3 high. Fields not set here keep
// their defaults; the cutter stays empty until a test fills it in.
MarkLayoutInput Objects(double left, double top, double right, double bottom, int orientation)
{
    MarkLayoutInput in;
    in.designBounds = MarkRect{left, top, right, bottom};
    in.orientation = orientation;
    return in;
}

std::string Names(const CQN_VeskRegMarksBase& set)
{
    // One character is added per mark as long as names are single digits, so the position in the
    // string is the mark's index. The null test must come first, because a dropped corner has no
    // object whose name could be read.
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const CQN_VeskObjectShape* m = set.GetCornerMark(i);
        s += !m ? "-" : m->name.View().empty() ? " " : m->name.ToUtf8String();
    }
    return s;
}

/// Bounds of a mark in millimetres: left, top, right, bottom.
MarkRect Millimetres(CQN_VeskObjectShape* mark)
{
    // The mark must exist, since the pointer is used unchecked. Path coordinates run at 96 units
    // to the inch, so 96 units come out as 25.4 mm.
    const CQN_VeskBounds& b = mark->GetPathList().GetBounds();
    const double k = 25.4 / 96;
    return {b.x0 * k, b.y0 * k, b.x1 * k, b.y1 * k};
}

TEST(GraphtecMarks, FourNumberedCornersOneMarkSizeFromTheDesign)
{
    CQN_VeskRegMarks_Graphtec set;
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 1)));
    const MarkRect a = set.GetMarkArea();
    // The area is the design grown by the 20 mm mark size on each side: 25.4 - 20 = 5.4 at the
    // left and 5 * 25.4 + 20 = 147 at the right.
    EXPECT_NEAR(a.left * 25.4, 5.4, 1e-9);
    EXPECT_NEAR(a.top * 25.4, 5.4, 1e-9);
    EXPECT_NEAR(a.right * 25.4, 147, 1e-9);
    EXPECT_NEAR(a.bottom * 25.4, 121.6, 1e-9);
    // Expected corners count 1016 steps to the inch, which is 40 to the millimetre: 5.4 * 40 = 216
    // and 147 * 40 = 5880.
    const MarkPoint expected[] = {{216, 216}, {5880, 216}, {216, 4864}, {5880, 4864}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(set.ExpectedCorners()[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(set.ExpectedCorners()[i].y, expected[i].y, 1e-9);
    }
    // Mark order top-left, top-right, bottom-left, bottom-right.
    EXPECT_EQ(Names(set), "3241");
    // Orientation changes only the numbering here: the top-right corner is 2 at orientation 1 and
    // becomes 1 at orientation 0.
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 0)));
    EXPECT_EQ(Names(set), "2134");
    // Without design bounds the layout fails, and the marks of the earlier successful layout must
    // be gone too.
    EXPECT_FALSE(set.ComputeLayout(MarkLayoutInput{}));
    EXPECT_TRUE(set.AllMarkObjects().empty());

    // The margin follows the size; thickness has its own range.
    ASSERT_TRUE(set.SetSize(30));
    // The setter reports success, yet the value given is not kept: the margin reads back as the 30
    // mm size converted to inches.
    EXPECT_TRUE(set.SetMargin(5));
    EXPECT_DOUBLE_EQ(set.GetMargin(), 30 / 25.4);
    EXPECT_FALSE(set.SetThickness(0.5));
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 1)));
    const MarkRect leg = Millimetres(set.GetCornerMark(0));
    EXPECT_NEAR(leg.right - leg.left, 30, 1e-9);
}

TEST(KnkForceMarks, ThreeMarkLayoutsDropOneCorner)
{
    CQN_VeskRegMarksKnkForce set;
    EXPECT_DOUBLE_EQ(set.GetSize(), 12.0);
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 0)));
    // Three blanks and a dash mean unnamed marks with the bottom-right one missing. At orientation
    // 1 the bottom-left mark is the one dropped.
    EXPECT_EQ(Names(set), "   -");
    ASSERT_TRUE(set.ComputeLayout(Objects(1, 1, 5, 4, 1)));
    EXPECT_EQ(Names(set), "  - ");
    // An absolute page needs no design bounds, and it keeps all four corners although the layout
    // type has not changed.
    MarkLayoutInput absolute;
    absolute.pageMode = 'a';
    absolute.absoluteArea = {1, 1, 5, 4};
    ASSERT_TRUE(set.ComputeLayout(absolute));
    EXPECT_EQ(Names(set), "    ");
}

TEST(RolandMarks, TenMillimetreDiscsWhateverTheSize)
{
    CQN_VeskRegMarksRoland set;
    MarkLayoutInput in = Objects(1, 1, 5, 4, 1);
    EXPECT_FALSE(set.ComputeLayout(in)); // no cutter in the list
    in.cutter = MarkLayoutInput::Cutter{82, 0};
    // The size is accepted here, but the layout that follows puts it back to 10 mm. That is why
    // GetSize is checked only after ComputeLayout.
    ASSERT_TRUE(set.SetSize(30));
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_DOUBLE_EQ(set.GetSize(), 10.0);
    EXPECT_EQ(Names(set), " -  ");
    const MarkRect disc = Millimetres(set.GetCornerMark(0));
    EXPECT_NEAR(disc.right - disc.left, 10, 1e-6);
    EXPECT_NEAR(disc.bottom - disc.top, 10, 1e-6);
    // The three-mark layout above left out the top-right disc; asking for Four brings it back with
    // the same input.
    set.SetLayoutType(static_cast<int>(MarkLayout::Four));
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_EQ(Names(set), "    ");
}

TEST(SilhouetteMarks, SquareAndCornersOrThreeCornersByModel)
{
    CQN_VeskRegMarksSilhouette set;
    set.SetOffsetType(static_cast<int>(MarkOffsetType::InsideMat));
    MarkLayoutInput in;
    in.orientation = 1;
    // Marks placed inside the mat need no design bounds, so what this layout lacks is the cutter.
    EXPECT_FALSE(set.ComputeLayout(in));
    in.cutter = MarkLayoutInput::Cutter{102, 1};
    ASSERT_TRUE(set.ComputeLayout(in));
    // A 5 mm square at the top-left, corner marks of 20 mm legs at the two
    // other corners.
    const MarkRect square = Millimetres(set.GetCornerMark(0));
    // 6.35 mm is a quarter inch in from the mat's edge. On the far side the 12 inch mat gives
    // 11.75 * 25.4 = 298.45.
    EXPECT_NEAR(square.left, 6.35, 1e-6);
    EXPECT_NEAR(square.top, 6.35, 1e-6);
    EXPECT_NEAR(square.right, 11.35, 1e-6);
    EXPECT_NEAR(square.bottom, 11.35, 1e-6);
    const MarkRect topRight = Millimetres(set.GetCornerMark(1));
    EXPECT_NEAR(topRight.right, 298.45, 1e-6);
    EXPECT_NEAR(topRight.top, 6.35, 1e-6);
    EXPECT_NEAR(topRight.right - topRight.left, 20, 1e-6);
    const MarkRect bottomLeft = Millimetres(set.GetCornerMark(2));
    EXPECT_NEAR(bottomLeft.left, 6.35, 1e-6);
    EXPECT_NEAR(bottomLeft.bottom, 298.45, 1e-6);
    EXPECT_EQ(set.GetCornerMark(3), nullptr);
    // The closed flag tells the two shapes apart: the square is a closed path, the corner mark an
    // open one.
    EXPECT_TRUE(set.GetCornerMark(0)->GetPathList().GetPath(0)->closed);

    in.cutter = MarkLayoutInput::Cutter{102, 0}; // the SD model
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_EQ(Names(set), "   -");
    EXPECT_FALSE(set.GetCornerMark(0)->GetPathList().GetPath(0)->closed);
    in.cutter = MarkLayoutInput::Cutter{104, 7}; // later brands always get the square
    ASSERT_TRUE(set.ComputeLayout(in));
    EXPECT_TRUE(set.GetCornerMark(0)->GetPathList().GetPath(0)->closed);
    // The same first number with 5 as the second is refused, whereas 104 above accepted 7.
    in.cutter = MarkLayoutInput::Cutter{102, 5};
    EXPECT_FALSE(set.ComputeLayout(in));
}

TEST(SilhouetteMarks, ElementRoundTripsWithoutRangeChecks)
{
    CQN_VeskRegMarksSilhouette set;
    const std::string xml = set.FormatXml();
    EXPECT_EQ(xml, "<regmarks_silhouette show=\"false\" margin_l=\"0.625\" margin_r=\"0.625\" margin_t=\"0.625\" "
                   "margin_b=\"0.625\" size=\"20\" thick=\"0.5\" />\n");
    CQN_XmlReader doc;
    // The value "TRUE" shows that case does not matter when reading. The left margin is absent
    // from the element, so it must keep its 0.625.
    ASSERT_TRUE(doc.LoadFromMemory("<regmarks_silhouette show=\"TRUE\" size=\"500\" margin_t=\"-0.5\" />"));
    ASSERT_TRUE(set.ReadXml(doc.GetRoot()));
    EXPECT_TRUE(set.IsShown());
    EXPECT_DOUBLE_EQ(set.GetSize(), 500);
    EXPECT_DOUBLE_EQ(set.GetEdgeMarginTop(), -0.5);
    EXPECT_DOUBLE_EQ(set.GetEdgeMarginLeft(), 0.625);
}

} // namespace
