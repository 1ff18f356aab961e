// The version-1 object model: angles, sizes, rotation about the box centres,
// flips, styles, the engine bridge, inner contours and the hull. Expected
// layouts are worked out by hand from the layout formulas (56 legacy units
// to the inch).

#include "project/legacy/v1/CricutObject.h"
#include "project/legacy/v1/CricutObjectEngine.h"

#include "geometry/engine/EnginePath.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Builds version-1 objects, mostly from short XML texts, changes them through their setters and
// compares points, boxes and written text with known numbers. The helpers form a round trip: a
// contour becomes path text, the reader turns the text into an object, and the writer turns the
// object back into text. Positions and sizes go in as inches and outlines in em units, while
// laid-out points and boxes come out in legacy units. Tests that build objects declare a change
// counter ahead of them, because the constructors take it by reference and it must be destroyed
// last.
std::string Box(double x0, double y0, double x1, double y1)
{
    // std::to_string prints six decimals, so 56 goes into the text as 56.000000; the writer test
    // shows that such values come out again as plain 56.
    auto pt = [](double x, double y) {
        return "<pt x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" t=\"l\" />";
    };
    // The first corner is repeated at the end to close the contour, which is why a box counts five
    // points and not four in the tests below.
    return "<path>" + pt(x0, y0) + pt(x1, y0) + pt(x1, y1) + pt(x0, y1) + pt(x0, y0) + "</path>";
}

/// Reads the object from its element text.
template <class T> std::unique_ptr<T> Read(CricutChangeCounter& changes, const std::string& text)
{
    // The reader and its parsed tree live only until the return, so the object must have taken
    // over all it needs by then.
    CQN_XmlReader xml;
    // EXPECT and not ASSERT, because a fatal assertion expands to a plain return, which does not
    // compile in a function that returns a value. After a failed read the caller therefore still
    // gets an object, possibly a half-filled one.
    EXPECT_TRUE(xml.LoadFromMemory(text));
    auto object = std::make_unique<T>(changes);
    EXPECT_TRUE(object->ReadXml(xml.GetRoot()));
    return object;
}

/// A 1 x 1 inch shape whose em box of 56 is filled by a box: em units are legacy units.
std::unique_ptr<CQN_CricutObjectShapeSvg> UnitShape(CricutChangeCounter& changes,
                                                    const std::string& extra = "")
{
    // The extra text lands inside the opening tag, after w and h, so it has to be written as
    // attributes, for example style="shadow".
    return Read<CQN_CricutObjectShapeSvg>(changes, "<shape_svg w=\"1\" h=\"1\" " + extra +
                                                       " ><outlines emw=\"56\" emh=\"56\" >" +
                                                       Box(0, 0, 56, 56) + "</outlines></shape_svg>");
}

/// The object's element as its writer gives it.
std::string Written(CQN_CricutObject& object)
{
    CQN_XmlWriterMemory writer;
    CQN_XmlWriterOptions options;
    // Without the header the text starts directly with the element, so the expected strings need
    // no XML declaration.
    options.header = false;
    EXPECT_TRUE(writer.OpenMemory(options));
    EXPECT_TRUE(object.WriteXml(writer));
    // The element alone, before the line break that ends the document.
    return std::string(writer.Text());
}

/// Both objects lay out the same points.
void ExpectSameLayout(CQN_CricutObject& a, CQN_CricutObject& b, const char* what)
{
    // The counts are asserted before anything is indexed, since the loops use the sizes of the
    // first object for both. A fatal failure here leaves only this helper; the calling test runs
    // on.
    ASSERT_EQ(a.LaidOutContours().size(), b.LaidOutContours().size()) << what;
    for (std::size_t c = 0; c < a.LaidOutContours().size(); ++c) {
        const auto& pa = a.LaidOutContours()[c].points;
        const auto& pb = b.LaidOutContours()[c].points;
        ASSERT_EQ(pa.size(), pb.size()) << what;
        for (std::size_t i = 0; i < pa.size(); ++i) {
            // Coordinates may differ by a thousandth of a legacy unit, which absorbs float
            // rounding in the turns and the text form. The point kind has no such slack and must
            // match exactly.
            EXPECT_NEAR(pa[i].x, pb[i].x, 1e-3) << what << " " << i;
            EXPECT_NEAR(pa[i].y, pb[i].y, 1e-3) << what << " " << i;
            EXPECT_EQ(pa[i].kind, pb[i].kind) << what << " " << i;
        }
    }
}

// Needs an object with at least one point, because front() on an empty vector is undefined. The
// result refers into the object's own layout, so it should be read before the object is changed
// again.
const POINT_TYPE& FirstPoint(CQN_CricutObject& object)
{
    return object.LaidOutContours().front().points.front();
}

} // namespace

TEST(VersionOneModel, AnglesAreReducedBelowATurnAndTheSkewFollows)
{
    // 725 loses two whole turns and leaves 5, and -30 keeps its sign instead of becoming 330, as
    // fmod does. Infinity and NaN have no remainder, so they must become 0; a stored NaN would
    // fail the comparison even against itself.
    for (const auto& [given, stored] : std::initializer_list<std::pair<double, double>>{
             {725, 5}, {-30, -30}, {360, 0}, {1e300, std::fmod(1e300, 360.0)}, {INFINITY, 0}, {NAN, 0}}) {
        // Each row gets a fresh counter and shape, so no angle is left over from the row before.
        CricutChangeCounter changes;
        auto shape = UnitShape(changes);
        shape->SetAngle(given);
        EXPECT_EQ(shape->GetAngle(), stored) << given;
        EXPECT_EQ(shape->GetSkew(), stored) << given;
    }
}

TEST(VersionOneModel, GlyphTurnsAboutTheCentreOfItsBox)
{
    CricutChangeCounter changes;
    // Advance 512 over 1 inch: em x 0..512 spans 56 units, em y 0..1024 too.
    auto glyph =
        Read<CQN_CricutObjectGlyph>(changes, "<glyph x=\"1\" y=\"1\" w=\"1\" h=\"1\" advance_width=\"512\" "
                                             "><outlines >" +
                                                 Box(0, 0, 512, 1024) + "</outlines></glyph>");
    // Upright, the glyph covers its cell exactly: position 1 inch gives 56 and the 1 inch size
    // adds another 56, so the box runs from 56 to 112 on both axes.
    float x0, y0, x1, y1;
    glyph->GetOutlineBounds(x0, y0, x1, y1);
    EXPECT_FLOAT_EQ(x0, 56);
    EXPECT_FLOAT_EQ(y0, 56);
    EXPECT_FLOAT_EQ(x1, 112);
    EXPECT_FLOAT_EQ(y1, 112);
    glyph->SetAngle(90);
    // The em corner (0, 0) goes from (56, 56) to (112, 56) about the box centre (84, 84).
    EXPECT_NEAR(FirstPoint(*glyph).x, 112, 1e-4);
    EXPECT_NEAR(FirstPoint(*glyph).y, 56, 1e-4);
    // A square turned by a quarter covers the same square again, so the bounds stay put although
    // each corner has moved. The comparison has a tolerance now because the cosine of 90 degrees
    // is not exactly zero in floating point.
    glyph->GetOutlineBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, 56, 1e-4);
    EXPECT_NEAR(y0, 56, 1e-4);
    EXPECT_NEAR(x1, 112, 1e-4);
    EXPECT_NEAR(y1, 112, 1e-4);
}

TEST(VersionOneModel, GroupLaysChildrenSideBySideGrowsThemAndTurnsThemAboutItsCentre)
{
    // AddChild puts each new child at the right end of the row and widens the group with it: three
    // 1 inch children stand at 0, 1 and 2 and give a width of 3.
    CricutChangeCounter changes;
    CQN_CricutObjectGroup group(changes);
    for (int i = 0; i < 3; ++i)
        group.AddChild(UnitShape(changes));
    EXPECT_EQ(group.GetWidth(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(group.Children()[i]->GetX(), i);
    // The three extra inches come out as one inch for each of the equal children. Child i also has
    // to make room for the i children before it, so it moves from i to 2 * i and the row stays
    // without gaps.
    ASSERT_TRUE(group.GrowWidth(3));
    EXPECT_EQ(group.GetWidth(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(group.Children()[i]->GetWidth(), 2) << i;
        EXPECT_EQ(group.Children()[i]->GetX(), 2 * i) << i; // moved right by i inches
    }
    // A width of zero is refused with false, while the positive width after it is accepted.
    EXPECT_FALSE(group.SetWidth(0));
    ASSERT_TRUE(group.SetWidth(3));
    EXPECT_EQ(group.GetWidth(), 3);

    // The box is 3 x 1 inches; children turn about its centre (84, 28).
    group.SetAngle(30);
    // The first child's corner lies at (0, 0), which is (-84, -28) from the centre. Turned by 30
    // degrees that gives about x = -72.75 + 14 + 84 = 25.25 and y = -42 - 24.25 + 28 = -38.25. The
    // corner is the origin whatever the child's width, so the earlier resizing does not enter into
    // it.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const POINT_TYPE& p = FirstPoint(*group.Children()[0]);
    EXPECT_NEAR(p.x, c * -84 - s * -28 + 84, 1e-3);
    EXPECT_NEAR(p.y, s * -84 + c * -28 + 28, 1e-3);
}

TEST(VersionOneModel, GroupReaderKeepsTheChildrensPlacesInsideItsBox)
{
    CricutChangeCounter changes;
    const std::string child = "<outlines emw=\"56\" emh=\"56\" >" + Box(0, 0, 56, 56) + "</outlines>";
    auto group = Read<CQN_CricutObjectGroup>(
        changes,
        "<group_data x=\"1\" y=\"0\" w=\"2\" h=\"2\" ><shape library=\"L\" name=\"N\" x=\"0\" y=\"-3\" "
        "w=\"1\" h=\"1\" >" +
            child + "</shape><glyph w=\"1\" h=\"1\" advance_width=\"1024\" ><outlines >" +
            Box(0, 0, 1024, 1024) + "</outlines></glyph><text /></group_data>");
    // The empty text element adds no child, so only the shape and the glyph count. The check is
    // fatal because the lines below index both.
    ASSERT_EQ(group->Children().size(), 2u);
    // A `shape` reads as `shape_svg`, its outline included; its y is clamped to the group's height.
    EXPECT_EQ(group->Children()[0]->Kind(), CricutKind::ShapeSvg);
    EXPECT_EQ(group->Children()[0]->CountPoints(), 5);
    // The group is 2 inches high, so the -3 in the file is held at -2: the limit works on the
    // upper side of the box as well.
    EXPECT_EQ(group->Children()[0]->GetY(), -2);
    // Each child returns to the place the file gave it, not the end of the row.
    EXPECT_EQ(group->Children()[1]->GetX(), 0);

    // This group is read by hand, since the Read helper expects success. A font and an empty text
    // leave it without a single child, and the group reader reports that as a failure.
    CQN_XmlReader xml;
    ASSERT_TRUE(xml.LoadFromMemory("<group_data><font /><text /></group_data>"));
    CQN_CricutObjectGroup empty(changes);
    EXPECT_FALSE(empty.ReadXml(xml.GetRoot()));
}

TEST(VersionOneModel, FlipMirrorsAcrossTheEmBoxOnceAndBack)
{
    CricutChangeCounter changes;
    auto glyph =
        Read<CQN_CricutObjectGlyph>(changes, "<glyph w=\"1\" h=\"1\" advance_width=\"600\" ><outlines >" +
                                                 Box(100, 0, 200, 100) + "</outlines></glyph>");
    // The mirror line follows from the advance width: x = 100 in an em 600 wide becomes 600 - 100
    // = 500. Setting the flag a second time must do nothing, as a second mirroring would bring the
    // point back to 100.
    glyph->SetFlip(true);
    glyph->SetFlip(true);
    EXPECT_EQ(FirstPoint(*glyph).emX, 500);
    // Clearing the flag mirrors once more, 600 - 500 = 100, so the outline returns to where it
    // started.
    glyph->SetFlip(false);
    EXPECT_EQ(FirstPoint(*glyph).emX, 100);
}

TEST(VersionOneModel, StylesBuildShadowsAndAMixedStyleStaysMixed)
{
    CricutChangeCounter changes;
    auto shadowed = UnitShape(changes, "style=\"shadow\"");
    ASSERT_NE(shadowed->GetShadowObject(), nullptr);
    // The shadow of the 56-unit box grows by (3 / 100 + 0.001) x 56 em units.
    float x0, y0, x1, y1;
    // The bounds are asked of the shape itself and still include its shadow, so they reach past 0
    // and 56. The size is the default 3, as the element gives none, and the tolerance leaves room
    // for the way the grown outline is built.
    shadowed->GetOutlineBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, -1.736, 0.05);
    EXPECT_NEAR(x1, 57.736, 0.05);

    auto mixed = UnitShape(changes, "style=\"mixed\"");
    // Setting a style on a mixed object has no effect: the style stays and no shadow object is
    // built.
    mixed->SetStyle(CricutStyle::Shadow);
    EXPECT_EQ(mixed->GetStyle(), CricutStyle::Mixed);
    EXPECT_EQ(mixed->GetShadowObject(), nullptr);

    auto plain = UnitShape(changes, "style=\"Shadow\" shadow_size=\"50\"");
    EXPECT_EQ(plain->GetStyle(), CricutStyle::Normal); // words match exactly
    // The setter holds the size at its upper limit of 10, so 50 does not get through.
    plain->SetShadowSize(50);
    EXPECT_EQ(plain->GetShadowSize(), 10);
}

TEST(VersionOneModel, EngineCommandsBecomeContours)
{
    CricutChangeCounter changes;
    CQN_CricutObjectEngine bridge(changes);
    Path path;
    // Three corners and a Close give four points, because closing appends the start point (0, 0)
    // once more.
    path.MoveTo({0, 0});
    path.LineTo({10, 0});
    path.LineTo({10, 10});
    path.Close();
    path.MoveTo({20, 0});
    // The arguments are the end point and then the tangents at start and end; a third of each
    // tangent leads to its control point. From (20, 0) plus (10, 10) comes (30, 10), and from (50,
    // 0) minus (10, -10) comes (40, 10).
    path.CubicTo({50, 0}, {30, 30}, {30, -30}); // controls (30, 10) and (40, 10)
    bridge.ReadEnginePath(path);
    ASSERT_EQ(bridge.Contours().size(), 2u);
    struct Expected
    {
        float x, y;
        int kind;
    };
    // The kind of a point tells how the outline goes on from it. In the second contour (20, 0) is
    // therefore a curve point, while (50, 0), where the curve ends, is already a line point for
    // the closing line.
    const std::vector<Expected> first = {{0, 0, POINT_TYPE::LINE_POINT},
                                         {10, 0, POINT_TYPE::LINE_POINT},
                                         {10, 10, POINT_TYPE::LINE_POINT},
                                         {0, 0, POINT_TYPE::LINE_POINT}};
    // The unclosed curve is finished with a line back to its start.
    const std::vector<Expected> second = {{20, 0, POINT_TYPE::CURVE_POINT},
                                          {30, 10, POINT_TYPE::CURVE_CONTROL_POINT},
                                          {40, 10, POINT_TYPE::CURVE_CONTROL_POINT},
                                          {50, 0, POINT_TYPE::LINE_POINT},
                                          {20, 0, POINT_TYPE::LINE_POINT}};
    for (const auto& [contour, expected] :
         {std::pair{&bridge.Contours()[0], &first}, std::pair{&bridge.Contours()[1], &second}}) {
        // Fatal, so that the index below cannot run past a contour that came out too short.
        ASSERT_EQ(contour->points.size(), expected->size());
        for (std::size_t i = 0; i < expected->size(); ++i) {
            EXPECT_NEAR(contour->points[i].emX, (*expected)[i].x, 1e-5) << i;
            EXPECT_NEAR(contour->points[i].emY, (*expected)[i].y, 1e-5) << i;
            EXPECT_EQ(contour->points[i].kind, (*expected)[i].kind) << i;
        }
    }
}

TEST(VersionOneModel, InnerContoursAreMarkedByTheirBounds)
{
    // The marks depend on how many contours there are and how their bounds lie. In the ring,
    // 30..70 lies within 0..100, so the second contour gets 2 and the outer one 0, while a contour
    // on its own gets 1. Of two equal bounds only the later counts as inner, otherwise each would
    // lie inside the other. Boxes at 0..100 and 200..300 do not meet and both keep 0.
    struct Case
    {
        const char* what;
        std::string paths;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"ring", Box(0, 0, 100, 100) + Box(30, 30, 70, 70), {0, 2}},
        {"single", Box(0, 0, 100, 100), {1}},
        {"identical bounds", Box(0, 0, 100, 100) + Box(0, 0, 100, 100), {0, 2}},
        {"side by side", Box(0, 0, 100, 100) + Box(200, 0, 300, 100), {0, 0}},
    };
    for (const Case& c : cases) {
        CricutChangeCounter changes;
        // The blackout style is what makes the reader work out the marks, as the path elements
        // carry no t attribute of their own.
        auto shape =
            Read<CQN_CricutObjectShapeSvg>(changes, "<shape_svg style=\"blackout\" ><outlines emw=\"100\" "
                                                    "emh=\"100\" >" +
                                                        c.paths + "</outlines></shape_svg>");
        ASSERT_EQ(shape->Contours().size(), c.marks.size()) << c.what;
        for (std::size_t i = 0; i < c.marks.size(); ++i)
            EXPECT_EQ(shape->Contours()[i].t, c.marks[i]) << c.what << " " << i;
    }
}

TEST(VersionOneModel, ObjectsCrossingTheLimitsAreCollectedByTheirHull)
{
    CricutChangeCounter changes;
    // The fifth point (2, 2) lies inside the square and must not affect the hull, which spans 0 to
    // 4 on both axes. The one inch limits of the first call are 56 units, far beyond that.
    auto square = Read<CQN_CricutObjectShapeSvg>(
        changes,
        "<shape_svg w=\"1\" h=\"1\" ><outlines emw=\"56\" emh=\"56\" ><path><pt x=\"0\" y=\"0\" /><pt "
        "x=\"4\" "
        "y=\"0\" /><pt x=\"4\" y=\"4\" /><pt x=\"0\" y=\"4\" /><pt x=\"2\" y=\"2\" /></path></outlines>"
        "</shape_svg>");
    std::vector<CQN_CricutObject*> outside;
    square->CollectIfOutside(0, 1, 0, 1, outside);
    EXPECT_TRUE(outside.empty());
    // The four values come as low and high of one axis, then low and high of the other, not as two
    // corner points.
    const double* hull = square->HullBounds();
    EXPECT_EQ(hull[0], 0);
    EXPECT_EQ(hull[1], 4);
    EXPECT_EQ(hull[2], 0);
    EXPECT_EQ(hull[3], 4);
    // Limits in inches: 3/56 inch cuts through the square.
    square->CollectIfOutside(0, 3.0 / 56, 0, 1, outside);
    // The limit is 3 units and the hull reaches 4, so crossing a limit is enough; the object need
    // not lie wholly beyond it.
    EXPECT_EQ(outside.size(), 1u);
    EXPECT_TRUE(square->IsOutside());
    // The list is emptied first so that the next check shows what the welded call alone adds.
    outside.clear();
    // A welded object is left out of the list, even with the same limits that caught it a moment
    // ago.
    square->SetWeld(true);
    square->CollectIfOutside(0, 3.0 / 56, 0, 1, outside);
    EXPECT_TRUE(outside.empty());

    // Two points enclose no area. Such an object is not collected, and its outside flag stays
    // false.
    auto line =
        Read<CQN_CricutObjectShapeSvg>(changes, "<shape_svg><outlines><path><pt x=\"0\" y=\"0\" /><pt "
                                                "x=\"5000\" y=\"0\" /></path></outlines></shape_svg>");
    line->CollectIfOutside(0, 0.1, 0, 0.1, outside);
    EXPECT_FALSE(line->IsOutside());
    EXPECT_TRUE(outside.empty());
}

// The writers give the element vocabulary the readers take: attributes in
// the order of the format, the common block after the first attribute, the
// outline in em coordinates. Expected texts are written out by hand.
TEST(VersionOneModel, WrittenElementsReadBackToTheSameLayout)
{
    // The block that group, glyph and shape share when nothing is set. The nested shape below
    // spells its own block out, because its angle of 30 also shows up as its skew and its style is
    // blackout.
    const std::string common0 = " slant=\"0\" angle=\"0\" skew=\"0\" flip=\"false\" weld=\"false\" "
                                "keep_aspect_ratio=\"false\" style=\"normal\" shadow_size=\"3\"";
    CricutChangeCounter changes;
    auto group = Read<CQN_CricutObjectGroup>(
        changes, "<group_data w=\"2\" h=\"1\" ><shape_svg src=\"/in/box.svg\" w=\"2\" h=\"1\" angle=\"30\" "
                 "style=\"blackout\" ><outlines emw=\"100\" emh=\"100\" >" +
                     Box(0, 0, 100, 100) + "</outlines></shape_svg></group_data>");
    // The writer adds the bounds of the contour to the path element and prints whole numbers
    // without decimals. The mark "e" is the written form of the mark 1 that a lone contour gets.
    const std::string box = "<path t=\"e\" xmin=\"0\" xmax=\"100\" ymin=\"0\" ymax=\"100\" >\n"
                            "<pt x=\"0\" y=\"0\" t=\"l\" />\n<pt x=\"100\" y=\"0\" t=\"l\" />\n"
                            "<pt x=\"100\" y=\"100\" t=\"l\" />\n<pt x=\"0\" y=\"100\" t=\"l\" />\n"
                            "<pt x=\"0\" y=\"0\" t=\"l\" />\n</path>\n";
    const std::string groupText =
        "<group_data total_obj=\"1\" x=\"0\" y=\"0\" w=\"2\" h=\"1\"" + common0 +
        " >\n<shape_svg src=\"\" x=\"0\" y=\"0\" w=\"2\" h=\"1\" slant=\"0\" angle=\"30\" skew=\"30\" "
        "flip=\"false\" weld=\"false\" keep_aspect_ratio=\"false\" style=\"blackout\" shadow_size=\"3\" >\n"
        "<outlines emw=\"100\" emh=\"100\" >\n" +
        box + "</outlines>\n</shape_svg>\n</group_data>\n";
    // The blackout style marked the lone contour "e"; the source file is not kept.
    EXPECT_EQ(Written(*group), groupText);
    // Reading the written text and writing it again must give the same text. This catches an
    // attribute that only one of the two sides knows, even where the layout would not show it.
    auto again = Read<CQN_CricutObjectGroup>(changes, groupText);
    ASSERT_EQ(again->Children().size(), 1u);
    ExpectSameLayout(*group->Children()[0], *again->Children()[0], "shape");
    EXPECT_EQ(Written(*again), groupText) << "a second round changes nothing";

    // A glyph writes its font record's face as its library name.
    auto glyph = Read<CQN_CricutObjectGlyph>(
        changes, "<glyph id=\"65\" libname=\"Lib\" w=\"1\" h=\"1\" ascent=\"800\" descent=\"200\" "
                 "advance_width=\"512\" ><outlines emw=\"1024\" emh=\"1024\" ><path t=\"i\" >"
                 "<pt x=\"0\" y=\"0\" t=\"l\" /><pt x=\"512\" y=\"0\" t=\"c\" />"
                 "<pt x=\"512\" y=\"512\" t=\"co\" /><pt x=\"256\" y=\"1024\" t=\"co\" />"
                 "<pt x=\"0\" y=\"1024\" t=\"l\" /></path></outlines></glyph>");
    // The library name comes from the file at first. Once the font record has a face, that face is
    // written in its place, so "Lib" is gone after the round trip and "Arial" is read back.
    EXPECT_EQ(glyph->GetLibraryName().ToUtf8(), "Lib");
    ASSERT_TRUE(glyph->Font().SetDefault());
    glyph->Font().bold = true;
    // Metrics that the input does not mention are written as 0, and the font element appears
    // inside the glyph. The path keeps its "i" from the file, since the normal style does not mark
    // contours anew.
    const std::string glyphText =
        "<glyph id=\"65\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"" + common0 +
        " libname=\"Arial\" ascent=\"800\" descent=\"200\" leading=\"0\" lsb=\"0\" rsb=\"0\" "
        "advance_width=\"512\" >\n<font name=\"Arial\" bold=\"true\" italic=\"false\" >\n</font>\n"
        "<outlines emw=\"1024\" emh=\"1024\" >\n<path t=\"i\" xmin=\"0\" xmax=\"512\" ymin=\"0\" "
        "ymax=\"1024\" >\n<pt x=\"0\" y=\"0\" t=\"l\" />\n<pt x=\"512\" y=\"0\" t=\"c\" />\n"
        "<pt x=\"512\" y=\"512\" t=\"co\" />\n<pt x=\"256\" y=\"1024\" t=\"co\" />\n"
        "<pt x=\"0\" y=\"1024\" t=\"l\" />\n</path>\n</outlines>\n</glyph>\n";
    EXPECT_EQ(Written(*glyph), glyphText);
    auto glyphAgain = Read<CQN_CricutObjectGlyph>(changes, glyphText);
    ExpectSameLayout(*glyph, *glyphAgain, "glyph");
    EXPECT_EQ(glyphAgain->GetLibraryName().ToUtf8(), "Arial");

    // A library shape names its library, its name and its source file's name only.
    CQN_CricutObjectShape shape(changes);
    shape.SetLibraryName(CQN_WideString("Basic & more"));
    shape.SetName(CQN_WideString("Star"));
    shape.SetSourceFile(CQN_FilePath("/shapes/basic/star.svg"));
    // The ampersand is escaped in the attribute, the folder is cut from the source path, and a
    // shape without contours writes no outlines element at all.
    EXPECT_EQ(Written(shape), "<shape library=\"Basic &amp; more\" name=\"Star\" src=\"star.svg\" x=\"0\" "
                              "y=\"0\" w=\"1\" h=\"1\"" +
                                  common0 + " >\n</shape>\n");
}

TEST(VersionOneModel, TheFontRecordKeepsItsFaceAndSizesItsCopies)
{
    CQN_CricutFont font;
    EXPECT_TRUE(font.GetFaceName().IsEmpty());
    ASSERT_TRUE(font.SetDefault());
    EXPECT_EQ(font.GetFaceName().ToUtf8(), "Arial");
    // A negative height in a log font means the height of the characters themselves, not of the
    // whole line cell.
    EXPECT_EQ(font.GetSmallFont().height, -16);
    EXPECT_EQ(font.GetSmallFont().faceName.ToUtf8(), "Arial");
    // An empty name is refused before anything changes, so the face set earlier is still there
    // afterwards.
    EXPECT_FALSE(font.SetFaceName(CQN_WideString())) << "no face, no font";
    EXPECT_EQ(font.GetFaceName().ToUtf8(), "Arial");
    ASSERT_TRUE(font.RealizeEmFont(120));
    // The em height scales with the resolution: 1024 * 120 / 96 = 1280, negative again because it
    // is a character height.
    EXPECT_EQ(font.GetLogFont().height, -1280) << "1024 units at 120 per inch measured against 96";
    EXPECT_EQ(font.GetLogFont().width, 0);
    font.italic = true;
    // The bold and italic flags are plain fields, and this call carries them into the log font.
    // Bold is still off here, so the weight is the regular 400.
    ASSERT_TRUE(font.ApplyStyle());
    EXPECT_EQ(font.GetLogFont().weight, 400);
    EXPECT_TRUE(font.GetLogFont().italic);

    CQN_CricutFont copy;
    ASSERT_TRUE(font.SetFaceName(CQN_WideString("Times New Roman")));
    font.bold = true;
    // The copy takes the face and both flags and builds a log font of its own. Bold was set on the
    // source without another ApplyStyle, yet the copy has weight 700, so the weight follows the
    // flag. Its height is 1024 * 96 / 96, not the 1280 of the source's earlier resolution.
    copy.CopyFrom(font);
    EXPECT_EQ(copy.GetFaceName().ToUtf8(), "Times New Roman");
    EXPECT_TRUE(copy.bold && copy.italic);
    EXPECT_EQ(copy.GetLogFont().weight, 700);
    EXPECT_EQ(copy.GetLogFont().height, -1024) << "realized again at 96 per inch";
}

// A group at (1, 0.5) inches holding two 1-inch shapes side by side.
TEST(VersionOneModel, BoxesHitsAndBoundsAddTheParentsPosition)
{
    CricutChangeCounter changes;
    auto child = [](const char* x) {
        return std::string("<shape_svg x=\"") + x + "\" w=\"1\" h=\"1\" ><outlines emw=\"56\" emh=\"56\" >" +
               Box(0, 0, 56, 56) + "</outlines></shape_svg>";
    };
    auto group = Read<CQN_CricutObjectGroup>(changes, "<group_data x=\"1\" y=\"0.5\" w=\"2\" h=\"1\" >" +
                                                          child("0") + child("1") + "</group_data>");
    ASSERT_EQ(group->Children().size(), 2u);
    CQN_CricutObject& second = *group->Children()[1];
    // The second child stands 1 inch into a group that itself starts at 1 inch, so its left edge
    // is (1 + 1) * 56 = 112, and its top is the group's 0.5 * 56 = 28. Both box calls on the child
    // already include the group's position.
    for (const auto& [what, box, expected] :
         std::initializer_list<std::tuple<const char*, CricutBox, CricutBox>>{
             {"second child", second.GetBox(), {112, 28, 168, 84}},
             {"second child on the mat", second.GetAbsoluteBox(), {112, 28, 168, 84}},
             {"group", group->GetAbsoluteBox(), {56, 28, 168, 84}}}) {
        EXPECT_EQ(box.left, expected.left) << what;
        EXPECT_EQ(box.top, expected.top) << what;
        EXPECT_EQ(box.right, expected.right) << what;
        EXPECT_EQ(box.bottom, expected.bottom) << what;
    }
    // The second child's outline spans 56..112 x 0..56 inside the group's box.
    EXPECT_EQ(second.HitTest(140, 56), &second);
    // Taking off the group's left edge leaves 100 - 56 = 44, which is short of the child's start
    // at 56. The hit above gives 140 - 56 = 84 and lands inside.
    EXPECT_EQ(second.HitTest(100, 56), nullptr);
    // IsHit takes inches where HitTest takes legacy units: 2.5 inches are 140 units, and 3.5
    // inches are 196, past the right edge at 168.
    EXPECT_TRUE(group->IsHit(2.5, 1.0));
    EXPECT_FALSE(group->IsHit(3.5, 1.0)) << "outside the group's box";
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The zeros passed in do not hold the minimum at 0; the result is exactly the box of the
    // group.
    group->ExtendBounds(minX, minY, maxX, maxY);
    EXPECT_FLOAT_EQ(minX, 56);
    EXPECT_FLOAT_EQ(minY, 28);
    EXPECT_FLOAT_EQ(maxX, 168);
    EXPECT_FLOAT_EQ(maxY, 84);

    // Moves: left and right are not clamped, down stops at the group's height.
    second.MoveLeft(3);
    EXPECT_EQ(second.GetX(), -2);
    second.MoveRight(0.5);
    EXPECT_EQ(second.GetX(), -1.5);
    // From y = 0 a move down by 5 would give 5, but the group is 1 inch high, so it stops at 1.
    // The move up by 0.25 then starts from that held value and ends at 0.75.
    second.MoveDown(5);
    EXPECT_EQ(second.GetY(), 1);
    second.MoveUp(0.25);
    double x = 0, y = 0;
    second.GetPosition(x, y);
    EXPECT_EQ(x, -1.5);
    EXPECT_EQ(y, 0.75);
    // The setter returns the value it replaces, so the second call gives back the 4 stored by the
    // first.
    EXPECT_EQ(second.SetAuxValue(4), 0);
    EXPECT_EQ(second.SetAuxValue(5), 4);
}

TEST(VersionOneModel, ClonesKeepOutlineMetricsAndWithGeometryTheLayout)
{
    CricutChangeCounter changes;
    auto group = Read<CQN_CricutObjectGroup>(
        changes,
        "<group_data w=\"1\" h=\"1\" angle=\"30\" ><glyph id=\"66\" w=\"1\" h=\"1\" advance_width=\"512\" "
        "ascent=\"700\" angle=\"10\" ><outlines >" +
            Box(0, 0, 512, 1024) + "</outlines></glyph></group_data>");
    ASSERT_EQ(group->Children().size(), 1u);
    auto& glyph = static_cast<CQN_CricutObjectGlyph&>(*group->Children()[0]);
    // The flip mirrors the points of the source before it is cloned, so the clone has to bring the
    // changed outline along and not the one from the file.
    glyph.SetFlip(true);

    const std::unique_ptr<CQN_CricutObject> copy = group->Clone(true);
    auto& copied = static_cast<CQN_CricutObjectGroup&>(*copy);
    ASSERT_EQ(copied.Children().size(), 1u);
    EXPECT_EQ(copied.GetAngle(), 30);
    auto& copiedGlyph = static_cast<CQN_CricutObjectGlyph&>(*copied.Children()[0]);
    EXPECT_EQ(copiedGlyph.GetAngle(), 10);
    EXPECT_EQ(copiedGlyph.GetAdvanceWidth(), 512);
    EXPECT_FALSE(copiedGlyph.GetFlip()) << "the flip is not copied; the mirrored outline is";
    ExpectSameLayout(glyph, copiedGlyph, "glyph in a turned group");

    // Without geometry the angle of 10 is dropped, but the outline is still copied with all five
    // points.
    const std::unique_ptr<CQN_CricutObject> bare = glyph.Clone(false);
    EXPECT_EQ(bare->GetAngle(), 0) << "without geometry the clone stands upright";
    EXPECT_EQ(bare->CountPoints(), 5);

    // Clearing: a group drops its children, a library shape keeps its outline.
    copied.ClearOutlines();
    EXPECT_TRUE(copied.Children().empty());
    CQN_CricutObjectShape library(changes);
    CQN_CricutContour& contour = library.Contours().emplace_back();
    // AddPoint works on a bare contour without an object, which lets the library shape get an
    // outline without reading any XML.
    CQN_CricutObject::AddPoint(contour, 1, 2, POINT_TYPE::LINE_POINT);
    library.ClearOutlines();
    EXPECT_EQ(library.CountPoints(), 1);
    auto svg = UnitShape(changes);
    svg->ClearOutlines();
    EXPECT_EQ(svg->CountPoints(), 0);
}

TEST(VersionOneModel, TheGlyphDumpListsItsMetricsAndEmPoints)
{
    CricutChangeCounter changes;
    auto group = Read<CQN_CricutObjectGroup>(
        changes,
        "<group_data ><glyph id=\"65\" ascent=\"800\" descent=\"200\" advance_width=\"512\" ><outlines >"
        "<path><pt x=\"0\" y=\"0\" t=\"c\" /><pt x=\"1\" y=\"2\" t=\"co\" /><pt x=\"3\" y=\"4\" t=\"co\" />"
        "<pt x=\"5\" y=\"6\" t=\"l\" /></path></outlines></glyph></group_data>");
    char* text = nullptr;
    std::size_t size = 0;
    // The stream writes into memory that it allocates and grows itself. The text and size
    // variables are reliable only after a flush or close, so the stream is closed before the
    // string is built, and the buffer then has to be freed by the caller.
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    group->DumpDebug(out);
    std::fclose(out);
    const std::string dump(text, size);
    std::free(text);
    // Each point becomes one line with its em coordinates in six decimals. The t attributes c, co
    // and l come out as curve point, control point and line point.
    const std::string points =
        "Contour\n"
        "path->push_back( new POINT_TYPE(0.000000, 0.000000, POINT_TYPE::CURVE_POINT));\n"
        "path->push_back( new POINT_TYPE(1.000000, 2.000000, POINT_TYPE::CURVE_CONTROL_POINT));\n"
        "path->push_back( new POINT_TYPE(3.000000, 4.000000, POINT_TYPE::CURVE_CONTROL_POINT));\n"
        "path->push_back( new POINT_TYPE(5.000000, 6.000000, POINT_TYPE::LINE_POINT));\n";
    // The id 65 is printed as the character A. The numbers after m_XMin are not compared; only the
    // start, the metrics line with its points and the end of the dump are fixed.
    EXPECT_TRUE(dump.starts_with("Group Dump\nDump Glyph: A\nm_XMin = ")) << dump;
    EXPECT_NE(
        dump.find("Ascent: 800.000000, Descent: 200.000000, Leading: 0.000000, Adv: 512.000000\n" + points),
        std::string::npos)
        << dump;
    EXPECT_TRUE(dump.ends_with(points)) << dump;
}

TEST(VersionOneModel, SelectionBoxesHoldTheirHandlesAFifthOfAnInchOutside)
{
    CricutChangeCounter changes;
    auto glyph = Read<CQN_CricutObjectGlyph>(
        changes, "<glyph x=\"1\" y=\"1\" w=\"1\" h=\"1\" advance_width=\"512\" ><outlines >" +
                     Box(0, 0, 512, 1024) + "</outlines></glyph>");
    const CQN_CricutObjectSelectionBox* box = glyph->GetSelectionBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Handles().size(), 9u);
    // The box spans 56..112 both ways; its handles lie 0.2 inch (11.2 units) outside.
    const double handles[8][2] = {{44.8, 44.8},   {84, 44.8},  {123.2, 44.8}, {123.2, 84},
                                  {123.2, 123.2}, {84, 123.2}, {44.8, 123.2}, {44.8, 84}};
    // The handles run clockwise from the upper left corner, corners and edge middles in turn: 56 -
    // 11.2 = 44.8, the middle 84, and 112 + 11.2 = 123.2. The ninth handle is counted above but
    // its place is not compared.
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(box->Handle(i).x, handles[i][0], 1e-4) << i;
        EXPECT_NEAR(box->Handle(i).y, handles[i][1], 1e-4) << i;
    }
    float x0, y0, x1, y1;
    // The bounds of the selection box reach out to the handles and do not stop at the 56..112 of
    // the glyph.
    box->GetOutlineBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, 44.8, 1e-4);
    EXPECT_NEAR(x1, 123.2, 1e-4);

    // In a group at (2, 0) with two such children, the second child's box
    // answers for points inside the second inch only.
    const std::string child = "<glyph w=\"1\" h=\"1\" advance_width=\"1024\" ><outlines >" +
                              Box(0, 0, 1024, 1024) + "</outlines></glyph>";
    auto group = Read<CQN_CricutObjectGroup>(
        changes, "<group_data x=\"2\" w=\"2\" h=\"1\" >" + child +
                     "<glyph x=\"1\" w=\"1\" h=\"1\" advance_width=\"1024\" ><outlines >" +
                     Box(0, 0, 1024, 1024) + "</outlines></glyph></group_data>");
    ASSERT_EQ(group->Children().size(), 2u);
    // The group starts at 112, so 132 is 20 units into the first child. The next point, 188, is 76
    // units in and falls in the second child's 56..112, while 100 lies 12 units before the group.
    EXPECT_EQ(group->HitTest(112 + 20, 28), group->Children()[0].get());
    EXPECT_EQ(group->HitTest(168 + 20, 28), group->Children()[1].get());
    EXPECT_EQ(group->HitTest(100, 28), nullptr) << "left of the group";
    // A group turned by 90 degrees turns its box about the centre (56, 28): the
    // point 20 units left of the group becomes inside.
    group->SetAngle(90);
    // A quarter turn swaps the half sizes of the box from 56 x 28 to 28 x 56. The point is 40
    // units below the centre, outside the upright box but within the turned one.
    EXPECT_NE(group->HitTest(112 + 56, 28 + 40), nullptr);
    // This point lies 44 units right of the centre, inside the upright half width of 56 but beyond
    // the 28 that remain after the turn.
    EXPECT_EQ(group->HitTest(112 + 100, 28), nullptr);
}
