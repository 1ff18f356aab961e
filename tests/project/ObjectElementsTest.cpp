// Object elements of project files: path lists and their coordinate offsets,
// the attribute run, shapes, groups, layer folders, generic objects, texts,
// gradients and presets, written and read back through each version.

#include "project/ObjectXml.h"
#include "project/Vskf.h"

#include "cutters/CutMaterialPreset.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/object/ObjectPath.h"
#include "model/font/FontSet.h"
#include "model/object/ObjectShape.h"
#include "imaging/Image.h"
#include "model/image/ObjectImage.h"
#include "model/object/DerivedSettings.h"
#include "model/path/Path.h"
#include "model/pen/Pen.h"
#include "model/pattern/PatternFill.h"
#include "imaging/codecs/Png.h"
#include "foundation/codecs/TextCodecs.h"
#include "model/stroke/StrokeDash.h"
#include "model/font/FontRecord.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "model/text/ObjectGroupTextArch.h"
#include "model/text/ObjectGroupTextPath.h"

#include "foundation/xml/XmlReader.h"
#include "foundation/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The source tree is found through the VARDENO_SOURCE_DIR environment variable, with the current
// directory as fallback, so the tests can run from the repository root without it. If the file
// cannot be opened, nothing is inserted into the string stream and the result is an empty string.
// No error is raised here, so a wrong directory first shows up in the assertions of the caller.
std::string FixtureText()
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/project/data/rectangle-and-ring.vdn6");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds the two-path sample that the round-trip tests share: a closed path with a line and a
// cubic curve, then an open path marked as a hole. A new shape is made on each call, so a test can
// move one copy into a tree and compare what it reads against another.
std::unique_ptr<CQN_VeskObjectShape> CurvyShape()
{
    auto shape = std::make_unique<CQN_VeskObjectShape>();
    CQN_VeskPathList& list = shape->path_list;
    list.MoveTo(10.5, 20.25);
    list.LineTo(300, 20.25);
    list.GetCurrentPath()->CurveTo(310, 40, 320, 80, 300, 120);
    // Index 4 is the end anchor of the curve: node 0 comes from the move, node 1 from the line,
    // and nodes 2 and 3 are the control points of the cubic. Smooth is set here so that the
    // comparison of node types has something other than plain corners to look at.
    list.GetCurrentPath()->GetNode(4)->nodeType = PathNodeType::Smooth;
    list.EndPath(PathEndClose);
    // These two values stress the number formatting. Default stream formatting with six
    // significant digits would turn 1234567.5 into 1.23457e+06, which loses the last digits and
    // brings an exponent into the points text. The tiny negative value would become -1e-05, and it
    // may also come back as plain zero, since the comparison allows a difference of 1e-4.
    list.MoveTo(-0.00001, 1234567.5);
    list.LineTo(50, 60);
    list.EndPath(0);
    // Containment is set by hand after both paths are ended. The two outlines do not nest
    // geometrically, so the value that is read back must come from what the file recorded for the
    // path.
    list.GetPath(1)->containment = PathContainment::Inner;
    return shape;
}

// Compares the path lists of two objects node by node, ignoring the rest of the objects. The
// ASSERT macros leave just this helper when they fail, not the calling test, so a mismatch in the
// counts ends the comparison before an index runs past the shorter list, while the test itself
// goes on.
void ExpectSameNodes(const CQN_VeskObject& a, const CQN_VeskObject& b)
{
    ASSERT_EQ(a.path_list.GetCount(), b.path_list.GetCount());
    for (std::size_t p = 0; p < a.path_list.GetCount(); ++p) {
        const CQN_VeskPath& pa = *a.path_list.GetPath(p);
        const CQN_VeskPath& pb = *b.path_list.GetPath(p);
        EXPECT_EQ(pa.closed, pb.closed) << p;
        EXPECT_EQ(pa.containment, pb.containment) << p;
        ASSERT_EQ(pa.GetNodeCount(), pb.GetNodeCount()) << p;
        for (std::size_t n = 0; n < pa.GetNodeCount(); ++n) {
            // Coordinates are compared with a tolerance because the points text holds rounded
            // decimals with key offsets added. An offset that is wrong by even one unit is ten
            // thousand times the tolerance, so a mistake in the keys cannot hide in it.
            EXPECT_NEAR(pa.GetNode(n)->bx, pb.GetNode(n)->bx, 1e-4) << p << "/" << n;
            EXPECT_NEAR(pa.GetNode(n)->by, pb.GetNode(n)->by, 1e-4) << p << "/" << n;
            EXPECT_EQ(pa.GetNode(n)->kind, pb.GetNode(n)->kind) << p << "/" << n;
            // The node type is compared just for anchors. For control points this helper accepts a
            // difference, so a format may drop or reset their type without failing the round trip.
            if (pa.GetNode(n)->IsAnchor()) {
                EXPECT_EQ(pa.GetNode(n)->nodeType, pb.GetNode(n)->nodeType) << p << "/" << n;
            }
        }
    }
}

} // namespace

TEST(ProjectPathList, OffsetsFollowTheKeysOfListPathAndNode)
{
    // Multiplier 3, masks 0xFF, no displacements: with emx 5, s 7 and i 1 the
    // base pair is (31, 29) and the node pairs (0, 12) and (32, 6).
    CQN_VeskVskfV6 format;
    // The keys sit at three levels: emx on the list, s and i on the path, and the position of the
    // node within it. A stored number is the real coordinate plus the base pair plus the pair of
    // its node, so a reader has to subtract both to get the drawing back.
    auto object = ReadObjectXml(format, "<shape><path_list emw=\"1\" emh=\"1\" emx=\"5\" >"
                               "<pth i=\"1\" t=\"u\" s=\"7\" pts=\"Mp:31,41 Lp:159,35 ;\"/></path_list></shape>");
    ASSERT_TRUE(object);
    ASSERT_EQ(object->path_list.GetCount(), 1u);
    const CQN_VeskPath& path = *object->path_list.GetPath(0);
    // The open state belongs to what is tested: the points text ends with its terminator right
    // after the line, with nothing that closes the outline.
    EXPECT_FALSE(path.closed);
    ASSERT_EQ(path.GetNodeCount(), 2u);
    // Traced through the offsets: the first node is 31 - 31 - 0 = 0 across and 41 - 29 - 12 = 0
    // down. The second is 159 - 31 - 32 = 96 and 35 - 29 - 6 = 0. Both base and node pairs must be
    // right for these round numbers to appear.
    EXPECT_DOUBLE_EQ(path.GetNode(0)->bx, 0);
    EXPECT_DOUBLE_EQ(path.GetNode(0)->by, 0);
    EXPECT_DOUBLE_EQ(path.GetNode(1)->bx, 96);
    EXPECT_DOUBLE_EQ(path.GetNode(1)->by, 0);
}

// The reader must accept an exponent with a small or capital e and with a negative power, although
// the project's own writer is expected to avoid the positive form. With emx and s at 0 the second
// node carries an x offset of 1, so 9.7E1 is 97 and reads as 96, and 2.5e-1 stays 0.25.
TEST(ProjectPathList, NumbersInExponentFormRead)
{
    CQN_VeskVskfV6 format;
    auto object = ReadObjectXml(format, "<shape><path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" "
                               "pts=\"Mp:1e1,0 Lp:9.7E1,2.5e-1 ;\"/></path_list></shape>");
    // The null check and the count check share one assertion, and the short-circuit keeps the
    // count from being read through a null object. The same pattern recurs in the tests below
    // wherever a record hangs on an object that may not have been made.
    ASSERT_TRUE(object && object->path_list.GetCount() == 1u);
    const CQN_VeskPath& path = *object->path_list.GetPath(0);
    ASSERT_EQ(path.GetNodeCount(), 2u);
    EXPECT_DOUBLE_EQ(path.GetNode(0)->bx, 10);
    EXPECT_DOUBLE_EQ(path.GetNode(1)->bx, 96);
    EXPECT_DOUBLE_EQ(path.GetNode(1)->by, 0.25);
}

// Checks the reader against a stored project instead of text the writer has just made, so an error
// made alike in writing and reading cannot cancel out. The coordinates are at 96 units to the
// inch.
TEST(ProjectPathList, FixtureShapesReadToTheirNodes)
{
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(FixtureText()));
    CQN_VeskVskfV6 format;
    std::vector<std::unique_ptr<CQN_VeskObject>> shapes;
    // xml / vesklund / vesk5_data / pages / page / objects / group_folder / objects / shape
    CQN_XmlNode page = reader.GetRoot().FindChild("vesklund").FindChild("vesk5_data").FindChild("pages").FindChild("page");
    // Walks the layer folders of the page and takes the first shape of each. Stepping by element
    // siblings skips whitespace and comments between the folders, which would otherwise be handed
    // to CreateObject as nameless nodes.
    for (CQN_XmlNode folder = page.FindChild("objects").FirstElementChild(); folder; folder = folder.NextElementSibling()) {
        CQN_XmlNode shape = folder.FindChild("objects").FindChild("shape");
        shapes.push_back(format.CreateObject(shape.Name(), shape));
        ASSERT_TRUE(shapes.back());
    }
    // The count guards the two index accesses below: shapes[0] and shapes[1] would be out of range
    // if the fixture held fewer folders.
    ASSERT_EQ(shapes.size(), 2u);

    const CQN_VeskObject& rectangle = *shapes[0];
    EXPECT_EQ(rectangle.name.ToUtf8(), "Rectangle");
    EXPECT_EQ(rectangle.GetId(), 2);
    ASSERT_EQ(rectangle.path_list.GetCount(), 1u);
    const CQN_VeskPath& outline = *rectangle.path_list.GetPath(0);
    EXPECT_TRUE(outline.closed);
    // The rectangle runs from 1 inch to 3 inches across and from 1 inch to 2 inches down, which is
    // 96 to 288 and 96 to 192. It has five nodes rather than four because the closing node repeats
    // the first corner.
    const double expected[5][2] = {{96, 96}, {288, 96}, {288, 192}, {96, 192}, {96, 96}};
    ASSERT_EQ(outline.GetNodeCount(), 5u);
    for (int n = 0; n < 5; ++n) {
        EXPECT_DOUBLE_EQ(outline.GetNode(n)->x, expected[n][0]) << n;
        EXPECT_DOUBLE_EQ(outline.GetNode(n)->y, expected[n][1]) << n;
    }
    CQN_Color fill = rectangle.fill_color;
    // The colour number keeps red in its low byte, so 0x0000FF is pure red and not blue. The same
    // order holds for the other colour numbers in these tests, where 255 is red and 16711680,
    // which is 0xFF0000, is blue.
    EXPECT_EQ(fill.ToColorRef(), 0x0000FFu);

    CQN_VeskObject& ring = *shapes[1];
    ASSERT_EQ(ring.path_list.GetCount(), 2u);
    EXPECT_EQ(ring.path_list.GetPath(1)->containment, PathContainment::Inner);
    // Both circles are centred on (576, 384), with radii of 144 and 48. The outer one goes from
    // its right-hand anchor towards larger y, the hole towards smaller y, so they run in opposite
    // directions. Swapping the order of a table would therefore fail at its second and fourth
    // anchors.
    const double outer[4][2] = {{720, 384}, {576, 528}, {432, 384}, {576, 240}};
    const double hole[4][2] = {{624, 384}, {576, 336}, {528, 384}, {576, 432}};
    // A circle is four cubic curves, which gives 1 + 4 * 3 = 13 nodes with an anchor at every
    // third index. The loop visits nodes 0, 3, 6 and 9.
    for (int a = 0; a < 4; ++a) {
        ASSERT_EQ(ring.path_list.GetPath(0)->GetNodeCount(), 13u);
        EXPECT_DOUBLE_EQ(ring.path_list.GetPath(0)->GetNode(3 * a)->x, outer[a][0]) << a;
        EXPECT_DOUBLE_EQ(ring.path_list.GetPath(0)->GetNode(3 * a)->y, outer[a][1]) << a;
        EXPECT_DOUBLE_EQ(ring.path_list.GetPath(1)->GetNode(3 * a)->x, hole[a][0]) << a;
        EXPECT_DOUBLE_EQ(ring.path_list.GetPath(1)->GetNode(3 * a)->y, hole[a][1]) << a;
    }
    // The first point is (672, 384), 96 units from the centre, so it lies between the radii 48 and
    // 144 and hits the ring. The second is the centre itself, inside the hole, and must miss. This
    // shows that the second path cuts out of the first when the list is tested as a whole.
    EXPECT_TRUE(ring.path_list.HitTest(7 * 96, 4 * 96));
    EXPECT_FALSE(ring.path_list.HitTest(6 * 96, 4 * 96));
}

// Saves and reads the sample twice with one format object per version. The second save starts from
// the object that was read, and its result is compared with the original, so a small drift that
// adds up from save to save would show here as well as an outright loss.
TEST(ProjectPathList, EveryVersionGivesItsPathsBackAcrossTwoSaves)
{
    for (int version : {4, 5, 6}) {
        std::unique_ptr<CQN_VeskVskf> format;
        if (version == 4)
            format = std::make_unique<CQN_VeskVskfV4>();
        else if (version == 5)
            format = std::make_unique<CQN_VeskVskfV5>();
        else
            format = std::make_unique<CQN_VeskVskfV6>();
        auto original = CurvyShape();
        const std::string first = WriteObjectXml(*format, *original);
        // The element name of a single path depends on the version: version 4 writes path,
        // versions 5 and 6 write pth. A reader that knows one of the two names would silently come
        // back with an empty list from the other.
        EXPECT_NE(first.find(version == 4 ? "<path i=\"1\"" : "<pth i=\"1\""), std::string::npos) << version;
        EXPECT_EQ(first.find("e+"), std::string::npos) << "no exponents in points: " << first;
        auto once = ReadObjectXml(*format, first);
        ASSERT_TRUE(once) << version;
        ExpectSameNodes(*original, *once);
        const std::string second = WriteObjectXml(*format, *once);
        // The offsets hide the same coordinates behind different numbers at each save, so two
        // saves of one drawing must not be compared as text. Compare the objects instead, as the
        // calls around this line do.
        EXPECT_NE(first, second) << "fresh keys for every save";
        auto twice = ReadObjectXml(*format, second);
        ASSERT_TRUE(twice);
        ExpectSameNodes(*original, *twice);
        // The detail code lives in the state of the format object and covers both reads. It must
        // still be 0 here, since a path dropped as malformed sets it to 1, as the test of
        // malformed points shows.
        EXPECT_EQ(format->State().detailCode, 0);
    }
}

// A path that cannot be parsed is left out as a whole, and reading goes on with its next sibling.
// The object still comes back, and the detail code 1 is what tells the caller that something was
// lost.
TEST(ProjectPathList, MalformedPointsDropThePathAndTheNextOneStillReads)
{
    const std::string longToken(130, '1');
    // The samples break the text in different places: an unknown command letter pair, a command
    // without its colon, a semicolon where the comma belongs, a number of 130 digits, and two
    // numbers in short exponent form whose magnitude is far too large, one of them negative and in
    // second position. The last two show that a limit on text length alone would not be enough.
    for (const std::string& bad : {std::string("Mx:1,2 ;"), std::string("Mp 1,2 ;"), std::string("Mp:1;2 ;"),
                                   "Mp:" + longToken + ",2 ;", std::string("Mp:1e300,2 ;"),
                                   std::string("Mp:1,-1e121 ;")}) {
        // A new format for each sample starts with a clean state, so the detail code checked below
        // belongs to this sample and not to an earlier one.
        CQN_VeskVskfV6 format;
        auto object = ReadObjectXml(format, "<shape><path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" pts=\"" + bad +
                                       "\"/><pth i=\"2\" t=\"e\" s=\"0\" pts=\"Mp:0,0 Lp:97,0 ;\"/></path_list></shape>");
        ASSERT_TRUE(object) << bad;
        EXPECT_EQ(format.State().detailCode, 1) << bad;
        // The single path left is the second one. Its x of 97 less the node index 1 gives 96,
        // which proves that the keys of the dropped path did not leak into the offsets of the
        // next.
        ASSERT_EQ(object->path_list.GetCount(), 1u) << bad;
        EXPECT_DOUBLE_EQ(object->path_list.GetPath(0)->GetNode(1)->bx, 96) << bad;
    }
}

// A points text that stops without its closing " ;" keeps its path, last in
// its list or not. With emx, s and i all 0 the x offset of a node is its index.
TEST(ProjectPathList, APathWithoutItsTerminatorIsKept)
{
    // The empty rest makes the unterminated path the last of its list, and the other adds a
    // complete path after it. Both are needed because running out of text at the end of the list
    // and running into a following element are different ways for the parser to stop.
    for (const char* rest : {"", "<pth i=\"0\" t=\"e\" s=\"0\" pts=\"Mp:0,0 Lp:1,5 ;\"/>"}) {
        CQN_VeskVskfV6 format;
        auto object =
            ReadObjectXml(format, std::string("<shape><path_list emx=\"0\"><pth i=\"0\" t=\"e\" s=\"0\" "
                                              "pts=\"Mp:0,0 Lp:11,0 Lp:12,10 \"/>") +
                                      rest + "</path_list></shape>");
        ASSERT_TRUE(object) << rest;
        ASSERT_EQ(object->path_list.GetCount(), *rest ? 2u : 1u) << rest;
        const CQN_VeskPath& path = *object->path_list.GetPath(0);
        EXPECT_FALSE(path.closed) << rest;
        ASSERT_EQ(path.GetNodeCount(), 3u) << rest;
        // The x values in the text are 0, 11 and 12. Taking away the node indexes 0, 1 and 2 gives
        // 0, 10 and 10, and the y values carry no offset. All three nodes must be there, so the
        // point just before the place where the text stops is kept too.
        const double expected[3][2] = {{0, 0}, {10, 0}, {10, 10}};
        for (std::size_t n = 0; n < 3; ++n) {
            EXPECT_DOUBLE_EQ(path.GetNode(n)->bx, expected[n][0]) << rest << " node " << n;
            EXPECT_DOUBLE_EQ(path.GetNode(n)->by, expected[n][1]) << rest << " node " << n;
        }
    }
}

// Pairs a version and a cut style with the style expected after one save and one read. Listing the
// expected result apart from the input makes the fallback visible: Creasing in version 4 and None
// in version 5 come back as Cut, while the next version keeps the same style.
TEST(ProjectAttributes, SurviveEachVersionWithTheirOwnCutStyles)
{
    struct Case
    {
        int version;
        CutStyle style;
        CutStyle readBack;
    };
    // Every style a version writes comes back; V4 and V5 write none of the
    // later ones, which then read as the default cut.
    for (const auto& [version, style, readBack] : std::initializer_list<Case>{
             {4, CutStyle::ColorLayerKeyCut, CutStyle::ColorLayerKeyCut},
             {4, CutStyle::FlexCut, CutStyle::FlexCut},
             {4, CutStyle::Creasing, CutStyle::Cut},
             {5, CutStyle::Creasing, CutStyle::Creasing},
             {5, CutStyle::None, CutStyle::Cut},
             {6, CutStyle::None, CutStyle::None},
             {6, CutStyle::Score, CutStyle::Score}}) {
        std::unique_ptr<CQN_VeskVskf> format;
        if (version == 4)
            format = std::make_unique<CQN_VeskVskfV4>();
        else if (version == 5)
            format = std::make_unique<CQN_VeskVskfV5>();
        else
            format = std::make_unique<CQN_VeskVskfV6>();
        // The shape has no path at all. The attribute run is written and read without one, so
        // these tests can leave the geometry out where it does not matter.
        CQN_VeskObjectShape shape;
        shape.cutdraw_type = style;
        auto back = ReadObjectXml(*format, WriteObjectXml(*format, shape));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->cutdraw_type, readBack) << version << " " << int(style);
    }
}

// Sets the appearance fields to values other than the usual ones before the save, so that a field
// the format forgets would come back with its default and fail. Two fields are meant to differ
// afterwards: the selection and the length of the name.
TEST(ProjectAttributes, AppearanceNamesAndFlagsComeBack)
{
    CQN_VeskVskfV6 format;
    CQN_VeskObjectShape shape;
    shape.fill_color = CQN_Color::FromCmyk(0.1, 0.2, 0.3, 0.4);
    // The mode is set explicitly next to the CMYK values because it is checked on its own after
    // reading. A colour that came back with the right components but in RGB mode would not be the
    // same colour to an object that works in CMYK.
    shape.fill_color.mode = ColorMode::Cmyk;
    shape.stroke_color = CQN_Color::FromRgb(0.25, 0.5, 0.75);
    shape.fill_type = FillType::None;
    shape.stroke_width = 2.5;
    shape.stroke_cap = StrokeCap::Round;
    shape.stroke_join = StrokeJoin::Bevel;
    shape.style = ObjectStyle::Shadow;
    shape.shadow_type = ShadowType::Pointed;
    shape.shadow_miter = 3.5;
    shape.fill_rule = FillRule::NonZero;
    shape.clip = ClipMode::Mask;
    shape.visible = false;
    shape.locked = true;
    shape.weld = true;
    shape.tool = 3;
    shape.selected = true;
    // The name is longer than the format keeps: 130 characters go in and 127 come back, as the
    // size check below states. Text beyond that is cut off quietly, without dropping the name or
    // failing the read.
    shape.name.Assign(std::u16string(130, u'n'));
    shape.layer_color = CQN_Color::FromRgb(0, 1, 0);
    shape.SetIdFromFile(4711);

    auto back = ReadObjectXml(format, WriteObjectXml(format, shape));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetId(), 4711);
    EXPECT_EQ(back->fill_color.mode, ColorMode::Cmyk);
    EXPECT_NEAR(back->fill_color.black, 0.4, 1e-6);
    EXPECT_NEAR(back->stroke_color.green, 0.5, 1e-6);
    EXPECT_EQ(back->fill_type, FillType::None);
    EXPECT_DOUBLE_EQ(back->stroke_width, 2.5);
    EXPECT_EQ(back->stroke_cap, StrokeCap::Round);
    EXPECT_EQ(back->stroke_join, StrokeJoin::Bevel);
    EXPECT_EQ(back->style, ObjectStyle::Shadow);
    EXPECT_EQ(back->shadow_type, ShadowType::Pointed);
    EXPECT_DOUBLE_EQ(back->shadow_miter, 3.5);
    EXPECT_EQ(back->fill_rule, FillRule::NonZero);
    EXPECT_EQ(back->clip, ClipMode::Mask);
    EXPECT_FALSE(back->visible);
    EXPECT_TRUE(back->locked);
    EXPECT_TRUE(back->weld);
    EXPECT_EQ(back->tool, 3);
    EXPECT_FALSE(back->selected) << "the page's selection selects, never the object element";
    EXPECT_EQ(back->name.View().size(), 127u);
    EXPECT_EQ(back->layer_color.ToColorRef(), 0x00FF00u);
    // The counter is shared by the whole process, so the check is greater-than and not an exact
    // number. Reading an id must lift the counter past it, otherwise an object created after
    // opening a project could be given the number 4711 a second time.
    EXPECT_GT(ObjectIdCounter, 4711) << "new objects never repeat an id read";
}

// The shape gives its fill twice: the typed form says pure red, the plain number 16711680 says
// blue, and red must win. The stroke has just the plain number, 255, which shows that the short
// form still works when no typed form stands beside it.
TEST(ProjectAttributes, TypedColourWinsAndKeywordsAreExact)
{
    CQN_VeskVskfV6 format;
    auto object = ReadObjectXml(format, "<shape fill_color_t=\"rgb\" fill_color_r=\"1\" fill_color_g=\"0\" fill_color_b=\"0\" "
                               "fill_color=\"16711680\" stroke_color=\"255\" stroke_cap=\"R\" style=\"Shadow\" "
                               "pc_group=\"TRUE\" />");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->fill_color.ToColorRef(), 0x0000FFu);
    EXPECT_EQ(object->stroke_color.ToColorRef(), 0x0000FFu);
    // A keyword in the wrong case counts as unknown and leaves the default, so R does not mean a
    // round cap and Shadow does not mean the shadow style. Flags are more lenient: TRUE in
    // capitals turns the print-and-cut group on below.
    EXPECT_EQ(object->stroke_cap, StrokeCap::Butt);
    EXPECT_EQ(object->style, ObjectStyle::Normal);
    auto group = ReadObjectXml(format, "<group pc_group=\"TRUE\"><objects/></group>");
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->IsPrintCutGroup());
}

// A transform whose nine entries are all -1 is read as no transform and gives the identity. Other
// elements are taken literally, and an entry that is not given keeps its identity value: g alone
// moves the object by 10 and leaves the scale at 1.
TEST(ProjectTransform, MinusOnesGiveTheIdentityAndAbsentEntriesStay)
{
    CQN_VeskVskfV6 format;
    auto moved = ReadObjectXml(format, "<shape><transform g=\"10\" /></shape>");
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(moved->transform.m[2][0], 10);
    EXPECT_DOUBLE_EQ(moved->transform.m[0][0], 1);
    auto reset = ReadObjectXml(format, "<shape><transform a=\"-1\" b=\"-1\" c=\"-1\" d=\"-1\" e=\"-1\" f=\"-1\" g=\"-1\" "
                              "h=\"-1\" i=\"-1\" /></shape>");
    ASSERT_TRUE(reset);
    EXPECT_TRUE(reset->transform.IsIdentity());
    // Eight entries of -1 and no ninth are not the special case. The given ones are then real
    // values, so the first diagonal entry is -1, and the last, which is absent, stays 1.
    auto eight = ReadObjectXml(format, "<shape><transform a=\"-1\" b=\"-1\" c=\"-1\" d=\"-1\" e=\"-1\" f=\"-1\" g=\"-1\" "
                              "h=\"-1\" /></shape>");
    ASSERT_TRUE(eight);
    EXPECT_DOUBLE_EQ(eight->transform.m[2][2], 1);
    EXPECT_DOUBLE_EQ(eight->transform.m[0][0], -1);
}

// The rotation origin is a version 7 element with a keyword for the point and two coordinates. The
// same text is read with version 7 and version 6, so each row also proves that the older reader
// passes over the element and leaves the object at code 5 and zero coordinates.
TEST(ProjectTransform, RotationOriginsOfVersionSeven)
{
    CQN_VeskVskfV7 v7;
    CQN_VeskVskfV6 v6;
    struct Case
    {
        const char* element;
        std::int32_t code;
        double x;
    };
    // Code 5 is also where an object starts, as the version 6 reads show, so the rows for br, tl
    // and c are the ones that prove the keyword is understood. The capital M leaves the code alone
    // but its coordinates are still taken: an unknown keyword does not discard the element.
    for (const auto& [element, code, x] : std::initializer_list<Case>{
             {"<shape><rotate_origin t=\"m\" x=\"1.5\" y=\"2\" /></shape>", 5, 1.5},
             {"<shape><rotate_origin t=\"br\" x=\"0\" y=\"2\" /></shape>", 9, 0},
             {"<shape><rotate_origin t=\"M\" x=\"3\" y=\"2\" /></shape>", 5, 3}, // unknown: code kept
             {"<group><rotate_origin t=\"tl\" x=\"1\" y=\"2\" /><objects /></group>", 1, 1},
             {"<image><rotate_origin t=\"c\" x=\"4\" y=\"2\" /></image>", 0, 4}}) {
        auto object = ReadObjectXml(v7, element);
        ASSERT_TRUE(object) << element;
        EXPECT_EQ(object->side.Get().rotate_origin_code, code) << element;
        EXPECT_DOUBLE_EQ(object->side.Get().rotate_origin_x, x) << element;
        EXPECT_DOUBLE_EQ(object->side.Get().rotate_origin_y, 2) << element;
        // Earlier versions skip the element.
        auto old = ReadObjectXml(v6, element);
        ASSERT_TRUE(old) << element;
        EXPECT_EQ(old->side.Get().rotate_origin_code, 5) << element;
        EXPECT_DOUBLE_EQ(old->side.Get().rotate_origin_y, 0) << element;
    }

    // The writer's form: a code outside 0 to 9 has an empty keyword; it reads back as the point.
    CQN_VeskObjectShape shape;
    shape.path_list.AddRect(0, 0, 96, 96);
    // Code 3 is neither the starting value nor the fallback, and y is left unset. The exact text
    // below therefore shows that the untouched coordinate is written as 0 and not left out.
    shape.side.Set(&CQN_VeskObjectSide::rotate_origin_code, 3);
    shape.side.Set(&CQN_VeskObjectSide::rotate_origin_x, 0.25);
    const std::string text = WriteObjectXml(v7, shape);
    EXPECT_NE(text.find("<rotate_origin t=\"tr\" x=\"0.25\" y=\"0\" />"), std::string::npos) << text;
    auto back = ReadObjectXml(v7, text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->side.Get().rotate_origin_code, 3);
    EXPECT_DOUBLE_EQ(back->side.Get().rotate_origin_x, 0.25);
    shape.side.Set(&CQN_VeskObjectSide::rotate_origin_code, 12);
    EXPECT_NE(WriteObjectXml(v7, shape).find("<rotate_origin t=\"\" x="), std::string::npos);
    // The version 6 writer must leave the element out even though the shape holds a value for it,
    // so saving to the older layout loses the rotation origin without an error.
    EXPECT_EQ(WriteObjectXml(v6, shape).find("rotate_origin"), std::string::npos);
}

// Builds a layer with a hidden layer inside it, a group inside that, and an empty group beside it,
// then checks names, visibility, kinds and child counts at each level after one round trip. The
// children are handed over by move, so the local pointers are empty after AddChild.
TEST(ProjectContainers, FoldersGroupsAndGenericObjectsKeepTheirTree)
{
    CQN_VeskVskfV6 format;
    CQN_VeskObjectGroupFolder outer;
    outer.name.Assign(u"Outer");
    auto inner = std::make_unique<CQN_VeskObjectGroupFolder>();
    inner->name.Assign(u"Inner");
    inner->visible = false;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(CurvyShape());
    auto path = std::make_unique<CQN_VeskObjectPath>();
    path->path_list.MoveTo(0, 0);
    path->path_list.LineTo(10, 10);
    path->path_list.EndPath(0);
    group->AddChild(std::move(path));
    inner->AddChild(std::move(group));
    outer.AddChild(std::move(inner));
    outer.AddChild(std::make_unique<CQN_VeskObjectGroup>());

    const std::string xml = WriteObjectXml(format, outer);
    // The two spaces after object are part of the text the writer produces, and the search matches
    // them literally. A change to the spacing of attributes fails here even though the XML would
    // mean the same.
    EXPECT_NE(xml.find("<object  id="), std::string::npos) << "a plain path has no element of its own";
    EXPECT_NE(xml.find("<objects>\n</objects>"), std::string::npos) << "an empty group keeps its list";
    auto back = ReadObjectXml(format, xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetKind(), ObjectKind::Layer);
    ASSERT_EQ(back->GetChildCount(), 2u);
    CQN_VeskObject* innerBack = back->GetChild(0);
    EXPECT_EQ(innerBack->name.ToUtf8(), "Inner");
    EXPECT_FALSE(innerBack->visible);
    ASSERT_EQ(innerBack->GetChildCount(), 1u);
    CQN_VeskObject* groupBack = innerBack->GetChild(0);
    EXPECT_EQ(groupBack->GetKind(), ObjectKind::Group);
    ASSERT_EQ(groupBack->GetChildCount(), 2u);
    // The original shape was moved into the tree above, so the comparison uses a new sample from
    // the same builder.
    ExpectSameNodes(*groupBack->Children()[0], *CurvyShape());
    EXPECT_EQ(groupBack->GetChild(1)->GetKind(), ObjectKind::Shape) << "the generic element reads as a shape";
    // The plain path changes its kind on the way through the file, from a path object to a shape,
    // but its outline must survive. Code that relies on the more specific kind cannot expect it
    // after a save and a read.
    EXPECT_EQ(groupBack->GetChild(1)->path_list.GetCount(), 1u);
}

// The comment node between the elements must not become an object, and the capitalised Shape must
// not be dropped, which is why three children are expected and not four or two. ReadObjects is
// given the list element itself, here the root, and appends to the folder it receives.
TEST(ProjectContainers, UnknownAndCaseDifferentNamesReadAsShapesInOrder)
{
    CQN_VeskVskfV6 format;
    CQN_XmlReader reader;
    ASSERT_TRUE(reader.LoadFromMemory(std::string("<objects><shape id=\"1\"/><!-- c --><Shape id=\"2\"/>"
                                                  "<group id=\"3\"><objects/></group></objects>")));
    CQN_VeskObjectGroupFolder folder;
    EXPECT_TRUE(format.ReadObjects(folder, reader.GetRoot()));
    ASSERT_EQ(folder.GetChildCount(), 3u);
    EXPECT_EQ(folder.GetChild(1)->GetKind(), ObjectKind::Shape);
    EXPECT_EQ(folder.GetChild(2)->GetKind(), ObjectKind::Group);
}

TEST(ProjectTexts, JustificationLinesAndEmptyTexts)
{
    CQN_VeskVskfV6 format;
    CQN_VeskObjectGroupText text;
    text.justification = TextJustification::Full;
    // A line break is a glyph like the letters, so the text has four children, not three. The em
    // of 2048 is chosen because it differs from the 1024 that a glyph without that attribute gets,
    // as the end of this test shows.
    for (char16_t c : std::u16string(u"ab\nc")) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        glyph->glyph_id = c;
        glyph->em = 2048;
        glyph->path_list.MoveTo(0, 0);
        glyph->path_list.LineTo(5, 5);
        glyph->path_list.EndPath(0);
        text.InsertGlyph(std::move(glyph));
    }
    const std::string xml = WriteObjectXml(format, text);
    EXPECT_NE(xml.find("justify=\"f\""), std::string::npos);
    auto back = ReadObjectXml(format, xml);
    ASSERT_TRUE(back);
    // The cast is checked because the reader picks the class from the element name. Once the text
    // is known to be the right class, the glyph casts below are static.
    auto* textBack = dynamic_cast<CQN_VeskObjectGroupText*>(back.get());
    ASSERT_TRUE(textBack);
    EXPECT_EQ(textBack->justification, TextJustification::Full);
    ASSERT_EQ(textBack->GetChildCount(), 4u);
    std::vector<int> lines;
    for (const auto& child : textBack->Children())
        lines.push_back(static_cast<CQN_VeskObjectGlyph*>(child.get())->line);
    EXPECT_EQ(lines, (std::vector<int>{1, 1, 1, 2}));
    auto* last = static_cast<CQN_VeskObjectGlyph*>(textBack->GetChild(3));
    EXPECT_EQ(last->glyph_id, u'c');
    EXPECT_DOUBLE_EQ(last->em, 2048);

    // ReadObjectXml gives back null for a text element without glyphs, so callers have to be ready
    // for an element that yields no object. The path text is treated differently and comes back
    // empty.
    EXPECT_FALSE(ReadObjectXml(format, "<group_text id=\"9\" />")) << "a text without glyphs vanishes";
    EXPECT_TRUE(ReadObjectXml(format, "<group_text_path id=\"9\" />")) << "a path text waits for its glyphs";
    auto noEm = ReadObjectXml(format, "<group_text><glyph glyph_id=\"70000\" /></group_text>");
    ASSERT_TRUE(noEm);
    auto* glyph = static_cast<CQN_VeskObjectGlyph*>(noEm->GetChild(0));
    EXPECT_DOUBLE_EQ(glyph->em, 1024);
    // Glyph ids are held in 16 bits, so a larger number in the file wraps instead of being
    // refused: 70000 - 65536 = 4464.
    EXPECT_EQ(int(glyph->glyph_id), 70000 % 65536);
}

// Covers the gradient, with its two sets of points and its stops, and the material preset, which
// also influences the cut style of the object. The second half reads gradients from small
// hand-written elements and from a saved hard edge.
TEST(ProjectFills, GradientAndPresetComeBackAsStored)
{
    CQN_VeskVskfV6 format;
    CQN_VeskObjectShape shape;
    auto gradient = std::make_unique<CQN_VeskGradient>();
    gradient->SetType(GradientType::Radial);
    gradient->BasePoints().end = {40, 50};
    gradient->AppliedPoints().startRadius = {7, 8};
    // The stops are cleared first so that the two set here are the whole list. The check below
    // expects exactly two stops, and stops that a gradient might start with would be counted as
    // well.
    gradient->ClearStops();
    gradient->SetStop(0.25f, CQN_Color::FromRgb(1, 0, 0), 0.5f);
    gradient->SetStop(0.75f, CQN_Color::FromRgb(0, 0, 1), 1.0f);
    // Adopt hands the gradient over to the record without copying it, so the local pointer must
    // not be used after this call.
    shape.side.Set(&CQN_VeskObjectSide::gradient_fill,
                   CQN_OwnedRecord<CQN_VeskGradient>::Adopt(std::move(gradient)));
    CQN_VeskCutMaterialPreset preset;
    // The ampersand has to be escaped in the XML and turned back on reading. Written raw, it would
    // make the whole element unreadable, not just spoil the name.
    preset.name.Assign(u"Card & paper");
    preset.type = PresetType::Draw;
    shape.cmpreset = MakeRecord<CQN_VeskCutMaterialPreset>(preset);

    const std::string xml = WriteObjectXml(format, shape);
    const std::size_t head = xml.find("<gradient_fill");
    ASSERT_NE(head, std::string::npos);
    // Cuts out the one line that holds the opening tag, so attributes of the stops or of later
    // elements are not counted. The loop below then looks for an equals sign followed by a quote,
    // which occurs once per attribute as long as no value contains that pair.
    const std::string line = xml.substr(head, xml.find('\n', head) - head);
    std::size_t attributes = 0;
    for (std::size_t at = line.find("=\""); at != std::string::npos; at = line.find("=\"", at + 1))
        ++attributes;
    // The number is a guard on the layout: adding or leaving out an attribute on the gradient
    // element fails here and asks for a decision, even if the reader would cope with the change.
    EXPECT_EQ(attributes, 43u);

    auto back = ReadObjectXml(format, xml);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->side.Get().gradient_fill);
    EXPECT_EQ(back->side.Get().gradient_fill->GetType(), GradientType::Radial);
    EXPECT_DOUBLE_EQ(back->side.Get().gradient_fill->Base().end.y, 50);
    EXPECT_DOUBLE_EQ(back->side.Get().gradient_fill->Applied().startRadius.x, 7);
    ASSERT_EQ(back->side.Get().gradient_fill->GetStops().size(), 2u);
    EXPECT_FLOAT_EQ(back->side.Get().gradient_fill->GetStops()[0]->opacity, 0.5f);
    EXPECT_EQ(back->side.Get().gradient_fill->GetStops()[1]->color.ToColorRef(), 0xFF0000u);
    ASSERT_TRUE(back->cmpreset);
    EXPECT_EQ(back->cmpreset->name.ToUtf8(), "Card & paper");
    // The shape itself was never given a cut style in this test. Draw comes from the preset alone,
    // so a reader that sets the style from the attributes and ignores the preset would fail.
    EXPECT_EQ(back->cutdraw_type, CutStyle::Draw) << "a draw preset makes the object draw";

    // Stops come back as written and in their order: two at one offset are a
    // hard colour edge and stay two stops.
    CQN_VeskObjectShape edged;
    auto hard = std::make_unique<CQN_VeskGradient>();
    // As above, the list must start empty: four stops go in and exactly four are expected back, in
    // this order, including the two at 0.5.
    hard->ClearStops();
    (void)hard->AddStop(0.0f, CQN_Color::FromRgb(1, 0, 0), 1.0f);
    (void)hard->AddStop(0.5f, CQN_Color::FromRgb(1, 0, 0), 1.0f);
    (void)hard->AddStop(0.5f, CQN_Color::FromRgb(0, 0, 1), 0.75f);
    (void)hard->AddStop(1.0f, CQN_Color::FromRgb(0, 0, 1), 1.0f);
    edged.side.Set(&CQN_VeskObjectSide::gradient_fill,
                   CQN_OwnedRecord<CQN_VeskGradient>::Adopt(std::move(hard)));
    struct Stop
    {
        float offset;
        std::uint32_t colour;
        float opacity;
    };
    struct Case
    {
        const char* what;
        std::string xml;
        std::vector<Stop> stops;
    };
    // Stops are compared by position in the list, so two at one offset that changed places would
    // fail on their colours. In the first row the stop without an opacity reads as fully opaque,
    // and in the last an element without stops still makes a gradient, one with an empty list,
    // rather than no gradient.
    for (const auto& [what, text, stops] : std::initializer_list<Case>{
             {"two stops at one offset",
              "<shape><gradient_fill><stop o=\"0.5\" c=\"255\" /><stop o=\"0.5\" "
              "c=\"16711680\" a=\"0.25\" /></gradient_fill></shape>",
              {{0.5f, 0xFFu, 1.0f}, {0.5f, 0xFF0000u, 0.25f}}},
             {"a hard edge saved and reopened",
              WriteObjectXml(format, edged),
              {{0.0f, 0xFFu, 1.0f}, {0.5f, 0xFFu, 1.0f}, {0.5f, 0xFF0000u, 0.75f}, {1.0f, 0xFF0000u, 1.0f}}},
             {"no stop child", "<shape><gradient_fill /></shape>", {}},
         }) {
        auto read = ReadObjectXml(format, text);
        ASSERT_TRUE(read && read->side.Get().gradient_fill) << what;
        // This reference points into the record owned by the object read in this round, so it must
        // not outlive it.
        const auto& got = read->side.Get().gradient_fill->GetStops();
        ASSERT_EQ(got.size(), stops.size()) << what;
        for (std::size_t i = 0; i < stops.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i]->offset, stops[i].offset) << what << " stop " << i;
            EXPECT_EQ(got[i]->color.ToColorRef(), stops[i].colour) << what << " stop " << i;
            EXPECT_FLOAT_EQ(got[i]->opacity, stops[i].opacity) << what << " stop " << i;
        }
    }
}

namespace {

/// A pattern fill whose stored picture is 2 x 1 pixels, red then blue.
PatternFill RedBluePattern()
{
    // EXPECT is used in this helper because it returns a value, and the ASSERT macros can stand
    // just in functions that return void. A failure here is reported, and the tests go on with
    // whatever the pattern holds.
    CQN_Image picture;
    EXPECT_TRUE(picture.Create(2, 1, 24));
    // Two pixels of three bytes make a single row of six, so the copy fills the picture exactly
    // and no row padding comes into play.
    const std::uint8_t rgb[] = {255, 0, 0, 0, 0, 255};
    std::copy(std::begin(rgb), std::end(rgb), picture.Pixels());
    PatternFill pattern;
    EXPECT_TRUE(pattern.StoreData(PngEncodeToMemory(picture), 2, picture, false));
    pattern.pixel_width = 2;
    pattern.pixel_height = 1;
    return pattern;
}

// Checks the first two pixels and the width but not the height, so it serves the 2 x 1 picture as
// well as the 2 x 2 one made from raw rows. As it uses ASSERT, a picture that cannot be decoded
// ends the helper before the pixel access.
void ExpectRedBlue(const PatternFill& pattern)
{
    CQN_Image picture;
    ASSERT_TRUE(pattern.DecodeImage(picture));
    ASSERT_EQ(picture.Width(), 2);
    EXPECT_EQ(picture.Pixels()[0], 255);
    // Reads the blue byte of the second pixel. Stepping by the pixel size of the decoded picture
    // finds it whether the picture comes back with three bytes a pixel, at index 5, or with four,
    // at index 6.
    EXPECT_EQ(picture.Pixels()[picture.BytesPerPixel() + 2], 255);
}

} // namespace

// Follows a pattern fill through its layouts: the current one with embedded PNG data, version 5
// without the pan, hand-written elements whose files are gone or not the program's own, and the
// older form with raw rows.
TEST(ProjectFills, PatternFillsComeBackWithTheirPictureAndTiling)
{
    PatternFill pattern = RedBluePattern();
    pattern.source = PatternSource::File;
    pattern.pan_x = 0.5;
    pattern.width = 0.75;
    pattern.offset_type = PatternOffset::Row;
    pattern.offset = 0.25;
    pattern.mirror_h = true;
    pattern.rotation = 30;
    CQN_VeskObjectShape shape;
    shape.path_list.AddRect(0, 0, 96, 96);
    // Setting the pattern and choosing the fill type are separate steps. The read-back checks
    // both: the record with its tiling and the fill type that says the pattern is in use.
    ASSERT_TRUE(shape.SetPatternFill(&pattern));
    shape.SetFillType(FillType::Pattern);

    CQN_VeskVskfV6 v6;
    const std::string xml = WriteObjectXml(v6, shape);
    EXPECT_NE(xml.find("img_data_type=\"png\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("img_src_tmp"), std::string::npos) << "a file carries the bytes, not the temporary files";
    // The object read back has its own stored file and thumbnail, made from the embedded bytes.
    // SamePatternPicture compares the picture and not the file, which is why it holds although the
    // two records do not share storage.
    auto back = ReadObjectXml(v6, xml);
    ASSERT_TRUE(back && back->side.Get().pattern_fill);
    const PatternFill& read = *back->side.Get().pattern_fill;
    EXPECT_EQ(back->fill_type, FillType::Pattern);
    EXPECT_EQ(read.source, PatternSource::File);
    EXPECT_DOUBLE_EQ(read.pan_x, 0.5);
    EXPECT_DOUBLE_EQ(read.width, 0.75);
    EXPECT_EQ(read.offset_type, PatternOffset::Row);
    EXPECT_DOUBLE_EQ(read.offset, 0.25);
    EXPECT_TRUE(read.mirror_h);
    EXPECT_DOUBLE_EQ(read.rotation, 30);
    EXPECT_TRUE(read.SamePatternPicture(pattern)) << "stored again under the ids of the element";
    ExpectRedBlue(read);
    EXPECT_FALSE(read.thumbnail_file.IsEmpty());

    // Version 5 has no pan; an object without a pattern writes no element.
    CQN_VeskVskfV5 v5;
    // The version 5 save drops the pan of 0.5 and the later read gives 0, so a project taken
    // through the older layout moves its pattern back to the start. The other tiling values are
    // not examined here.
    const std::string old = WriteObjectXml(v5, shape);
    EXPECT_EQ(old.find("pan_x"), std::string::npos);
    auto fromOld = ReadObjectXml(v5, old);
    ASSERT_TRUE(fromOld && fromOld->side.Get().pattern_fill);
    EXPECT_DOUBLE_EQ(fromOld->side.Get().pattern_fill->pan_x, 0);
    CQN_VeskObjectShape plain;
    plain.path_list.AddRect(0, 0, 96, 96);
    EXPECT_EQ(WriteObjectXml(v6, plain).find("pattern_fill"), std::string::npos);

    // Offsets match in any case, source types only exactly; files that are
    // gone leave the tiling without a picture.
    auto words = ReadObjectXml(v6, "<shape><pattern_fill img_src2=\"/gone.png\" src_type=\"FILE\" offset_type=\"COLUMN\" "
                          "width=\"2\" /></shape>");
    ASSERT_TRUE(words && words->side.Get().pattern_fill);
    // FILE in capitals is not accepted as a source, so the record keeps Library, while COLUMN is
    // accepted as an offset type. The two keyword rules differ within one element.
    EXPECT_EQ(words->side.Get().pattern_fill->source, PatternSource::Library);
    EXPECT_EQ(words->side.Get().pattern_fill->offset_type, PatternOffset::Column);
    EXPECT_DOUBLE_EQ(words->side.Get().pattern_fill->width, 2);
    EXPECT_TRUE(words->side.Get().pattern_fill->stored_file.IsEmpty());

    // A temporary file outside the program's asset folders is never adopted,
    // so the last user cannot delete a file of the user's.
    const std::filesystem::path outside = std::filesystem::temp_directory_path() / "mine.png";
    const std::uint8_t grey[3] = {9, 9, 9};
    ASSERT_TRUE(PngWriteToFile(1, 1, 24, grey, outside.string()));
    {
        // The block ends the life of this object before the file is looked for again. Deleting
        // stored files is tied to their last user, so checking for the file while the object still
        // existed would prove nothing.
        auto adopted = ReadObjectXml(v6, "<shape><pattern_fill img_src2=\"\" img_src_tmp=\"" + outside.string() +
                                    "\" thumb_src=\"" + outside.string() + "\" /></shape>");
        ASSERT_TRUE(adopted && adopted->side.Get().pattern_fill);
        EXPECT_TRUE(adopted->side.Get().pattern_fill->stored_file.IsEmpty());
    }
    EXPECT_TRUE(std::filesystem::exists(outside));

    // The older form carries raw pixel rows: 2 x 2 at 24 bits.
    const std::uint8_t rows[12] = {255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255};
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(Base64Encode(encoded, rows, sizeof rows));
    const std::string base64(encoded.begin(), encoded.end());
    auto older = ReadObjectXml(v6, "<shape><pattern_fill img_src=\"\" img_w=\"2\" img_h=\"2\" img_d=\"24\" img_data=\"" +
                              base64 + "\" /></shape>");
    ASSERT_TRUE(older && older->side.Get().pattern_fill);
    ExpectRedBlue(*older->side.Get().pattern_fill);
}

// The file lists the text before its guide on purpose. The reader has to put the guide shape at
// index 0 and the text at index 1, and a later save writes them in that order, so the order of the
// source file does not survive.
TEST(ProjectTexts, GroupPathPutsItsGuideFirstAndNeedsBoth)
{
    CQN_VeskVskfV6 format;
    // With the node index taken off the x values, the guide runs from (0, 0) to (96, 0) and on to
    // (96, 96), an inch across and an inch down.
    const std::string guide = "<shape id=\"21\"><path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" "
                              "pts=\"Mp:0,0 Lp:97,0 Lp:98,96 ;\"/></path_list></shape>";
    const std::string text = "<group_text_path id=\"22\"><glyph glyph_id=\"65\" /></group_text_path>";
    auto both = ReadObjectXml(format, "<group_path id=\"20\" start_length=\"12\"><transform g=\"5\" /><objects>" + text +
                                 guide + "</objects></group_path>");
    ASSERT_TRUE(both);
    ASSERT_EQ(both->GetChildCount(), 2u);
    EXPECT_EQ(both->GetChild(0)->GetKind(), ObjectKind::Shape);
    EXPECT_EQ(both->GetChild(1)->GetKind(), ObjectKind::Text);
    EXPECT_DOUBLE_EQ(both->transform.m[2][0], 5) << "the group keeps its transform";
    const std::string again = WriteObjectXml(format, *both);
    EXPECT_LT(again.find("<shape "), again.find("<group_text_path ")) << again;

    // A text without a guide has nothing to run along, so the group discards it. The group itself
    // is still returned, and callers have to cope with one that has no children.
    auto alone = ReadObjectXml(format, "<group_path id=\"30\"><objects>" + text + "</objects></group_path>");
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->GetChildCount(), 0u);
}

// Pens and dashes are shared records: the file stores enough to find them again, and the reader
// looks them up in the sets of the user. The test covers what happens when the lookup succeeds,
// when it fails, and when a custom dash has to be added.
TEST(ProjectAttributes, PensAndDashesAreFoundInTheUserSets)
{
    auto library = std::make_unique<PenLibrary>(false);
    auto set = std::make_unique<PenSet>(CQN_WideString("Markers"));
    auto red = std::make_unique<Pen>();
    red->color = CQN_Color::FromRgb(1, 0, 0);
    red->name.Assign(u"Red");
    set->AddPen(std::move(red));
    library->AddSet(std::move(set));
    // A second set of the same name, holding a pen the first lacks.
    auto namesake = std::make_unique<PenSet>(CQN_WideString("Markers"));
    auto blue = std::make_unique<Pen>();
    blue->color = CQN_Color::FromRgb(0, 0, 1);
    blue->name.Assign(u"Blue");
    namesake->AddPen(std::move(blue));
    library->AddSet(std::move(namesake));
    // The library joins a list that belongs to the whole process and is not taken out at the end,
    // so tests that run later in the same process can find these two sets.
    PenLibraries().push_back(std::move(library));
    // Another test may have created the set of user dashes already. It is therefore made just when
    // absent, and the checks below compare with the count taken here instead of assuming an empty
    // set.
    StrokeDashSet* dashes = GetUserStrokeDashSet();
    if (!dashes)
        dashes = CreateUserStrokeDashSet();
    ASSERT_TRUE(dashes);
    const std::size_t dashesBefore = dashes->GetCount();

    CQN_VeskVskfV6 format;
    // Colour, pen name and set name all take part in the element. 255 is red in the stored number,
    // matching the pen added above under the set called Markers.
    auto pen = ReadObjectXml(format, "<shape stroke_type=\"pen\" stroke_pen_color=\"255\" stroke_pen_name=\"Red\" "
                            "stroke_pen_set_name=\"Markers\" />");
    ASSERT_TRUE(pen && pen->stroke_pen);
    EXPECT_EQ(pen->stroke_pen->name.ToUtf8(), "Red");
    // Blue is 0x00FF0000 in the stored red-low colour number.
    auto later = ReadObjectXml(format, "<shape stroke_type=\"pen\" stroke_pen_color=\"16711680\" "
                                       "stroke_pen_name=\"Blue\" stroke_pen_set_name=\"Markers\" />");
    ASSERT_TRUE(later);
    ASSERT_TRUE(later->stroke_pen) << "the pen of a later set that shares the name";
    EXPECT_EQ(later->stroke_pen->name.ToUtf8(), "Blue");
    auto stranger = ReadObjectXml(format, "<shape stroke_type=\"pen\" stroke_pen_color=\"255\" stroke_pen_name=\"Red\" "
                                 "stroke_pen_set_name=\"Elsewhere\" />");
    ASSERT_TRUE(stranger);
    // An unknown set leaves the object without a pen, but its stroke type still says Pen. Code
    // that handles a pen stroke must therefore check the pointer and not rely on the type alone.
    EXPECT_FALSE(stranger->stroke_pen);
    EXPECT_EQ(stranger->stroke_type, StrokeType::Pen);
    const std::string again = WriteObjectXml(format, *pen);
    // The set name is not a field that was put on the object here. It has to be found again from
    // the pen when the element is written, or the next read could not look the pen up.
    EXPECT_NE(again.find("stroke_pen_set_name=\"Markers\""), std::string::npos);

    auto custom = ReadObjectXml(format, "<shape stroke_sz=\"3\" stroke_custom=\"true\" stroke_d1=\"2\" stroke_g1=\"1\" "
                               "stroke_d2=\"4\" />");
    ASSERT_TRUE(custom && custom->GetStrokeDash());
    // Three values in the file, 2, 1 and 4, make a pattern with four lengths, of which the last is
    // 4.
    EXPECT_EQ(custom->GetStrokeDash()->count, 4);
    EXPECT_DOUBLE_EQ(custom->GetStrokeDash()->lengths[3], 4);
    EXPECT_EQ(dashes->GetCount(), dashesBefore + 1);
    auto same = ReadObjectXml(format, WriteObjectXml(format, *custom));
    ASSERT_TRUE(same);
    // The pointers are compared, not the values. Reading the same custom dash again must return
    // the record already in the set, and the count below confirms that it has grown by one in
    // total, not by one per read.
    EXPECT_EQ(same->GetStrokeDash(), custom->GetStrokeDash()) << "the set's own pattern, not a second one";
    EXPECT_EQ(dashes->GetCount(), dashesBefore + 1);
    auto plain = ReadObjectXml(format, "<shape stroke_sz=\"3\" stroke_d1=\"2\" stroke_g1=\"1\" stroke_d2=\"9.5\" />");
    ASSERT_TRUE(plain);
    // Without the custom mark the reader searches but does not add, so a pattern not in the set
    // gives no dash and a solid line. A stroke size of 0, in the next element, gives none either,
    // even with the mark.
    EXPECT_FALSE(plain->GetStrokeDash()) << "a built-in pattern the set lacks is none";
    auto zero = ReadObjectXml(format, "<shape stroke_sz=\"0\" stroke_custom=\"true\" stroke_d1=\"2\" />");
    ASSERT_TRUE(zero);
    EXPECT_FALSE(zero->GetStrokeDash());
}

// The first part reads short elements and checks what the absent attributes become, and the second
// writes changed settings and reads them again. Version 4 comes last because it stores a small
// part of the rhinestone record.
TEST(ProjectFills, DecorationsKeepTheirSettingsPerVersion)
{
    CQN_VeskVskfV6 v6;
    // An object holds one decoration at a time; each comes back on its own.
    auto older = ReadObjectXml(v6, "<shape><rhinestone name=\"\" sizemm=\"4\" spacingmm=\"1.5\" fill=\"true\" /></shape>");
    ASSERT_TRUE(older && older->GetRhinestoneSettings());
    // The element states a size, a spacing and the fill. The remaining values are those a record
    // starts with, such as outline on, pattern 3 and a tolerance of 30, so elements from older
    // projects behave as if these had been chosen.
    const RhinestoneSettings& r = *older->GetRhinestoneSettings();
    EXPECT_DOUBLE_EQ(r.outlineSizeMm, 4);
    EXPECT_TRUE(r.fill);
    EXPECT_TRUE(r.outline);
    EXPECT_EQ(r.fillPattern, 3);
    EXPECT_TRUE(r.fillAutoAdjust);
    EXPECT_EQ(r.fillAdjustTolerance, 30);
    auto lattice = ReadObjectXml(v6, "<shape><lattice line=\"\" w=\"0.2\" i=\"true\" /></shape>");
    ASSERT_TRUE(lattice && lattice->GetLatticeSettings());
    // The direction is a number with one keyword per set of lines: v alone gives 2, and an empty
    // keyword gives 3, which stands for both sets together.
    EXPECT_EQ(lattice->GetLatticeSettings()->direction, 3) << "an empty line keeps both sets";
    EXPECT_DOUBLE_EQ(lattice->GetLatticeSettings()->width, 0.2);
    EXPECT_NE(lattice->GetLatticeSettings()->flags, 0);
    // Read, written and read again in one expression, so the v has to survive the writer as well
    // as the reader.
    auto vertical = ReadObjectXml(v6, WriteObjectXml(v6, *ReadObjectXml(v6, "<shape><lattice line=\"v\" /></shape>")));
    ASSERT_TRUE(vertical && vertical->GetLatticeSettings());
    EXPECT_EQ(vertical->GetLatticeSettings()->direction, 2);
    auto pierce = ReadObjectXml(v6, "<shape><pierce s=\"0.25\" /></shape>");
    ASSERT_TRUE(pierce && pierce->GetPierceSettings());
    EXPECT_DOUBLE_EQ(pierce->GetPierceSettings()->value, 0.25);

    CQN_VeskObjectShape shape;
    RhinestoneSettings settings;
    // An origin of 0 is easily lost, because it looks like an unset value. The search for org
    // further down makes sure that it is written as a word of its own and not skipped.
    settings.origin = 0;
    settings.fillPattern = 5;
    settings.outlineAdjustType = 2;
    settings.fadeAmount = 45;
    shape.SetRhinestoneSettings(&settings, false);
    const std::string xml = WriteObjectXml(v6, shape);
    const std::size_t head = xml.find("<rhinestone");
    const std::string line = xml.substr(head, xml.find('\n', head) - head);
    std::size_t attributes = 0;
    for (std::size_t at = line.find("=\""); at != std::string::npos; at = line.find("=\"", at + 1))
        ++attributes;
    // The count covers the element with its name attribute. As with the gradient, it pins the
    // layout: a new attribute must be entered here on purpose.
    EXPECT_EQ(attributes, 26u);
    EXPECT_NE(line.find("org=\"c\""), std::string::npos) << "a centred origin has its own word";
    auto back = ReadObjectXml(v6, xml);
    ASSERT_TRUE(back && back->GetRhinestoneSettings());
    EXPECT_EQ(back->GetRhinestoneSettings()->origin, 0);
    EXPECT_EQ(back->GetRhinestoneSettings()->fillPattern, 5);
    EXPECT_EQ(back->GetRhinestoneSettings()->outlineAdjustType, 2);
    EXPECT_EQ(back->GetRhinestoneSettings()->fadeAmount, 45);

    CQN_VeskVskfV4 v4;
    const std::string old = WriteObjectXml(v4, shape);
    EXPECT_EQ(old.find("fill_pat"), std::string::npos);
    // Version 4 keeps the name, size, spacing and fill flag. 3.2, 2 and false are the starting
    // values of the record, since the settings above changed other fields, and the exact text
    // shows that none of the changed ones slips into the older layout.
    EXPECT_NE(old.find("<rhinestone name=\"\" sizemm=\"3.2\" spacingmm=\"2\" fill=\"false\" />"), std::string::npos)
        << old;
}

// The settings are given distinct values where the type allows it, so two attributes exchanged in
// the writer or the reader would not cancel out. The full line is compared, which fixes names,
// order and number format together.
TEST(ProjectFills, LineFillKeepsItsThirteenValuesAcrossTwoSaves)
{
    CQN_VeskVskfV6 v6;
    CQN_VeskObjectShape shape;
    shape.path_list.AddRect(0, 0, 96, 96);
    CQN_VeskLineFillSettings settings;
    settings.style = LineFillStyle::FadeRadial;
    settings.spacing = 0.125;
    settings.angle = 30;
    settings.crossHatch = 2;
    settings.keepOriginal = true;
    settings.alternate = false;
    // Centre and FadeRadial are not the values a reader falls back to. Those are TopLeft and
    // Linear, as the version 4 part shows, so a keyword that went unread would be noticed.
    settings.origin = LineFillOrigin::Centre;
    settings.originX = 0.5;
    settings.originY = -0.25;
    settings.rayAngle = 10;
    settings.startGap = 0.1;
    settings.fadeAmount = 45;
    settings.fadeLength = 2;
    shape.SetLineFillSettings(&settings, false);
    const std::string xml = WriteObjectXml(v6, shape);
    const std::size_t head = xml.find("<linefill ");
    ASSERT_NE(head, std::string::npos) << xml;
    const std::string line = xml.substr(head, xml.find('\n', head) - head);
    EXPECT_EQ(line, "<linefill t=\"fr\" s=\"0.125\" a=\"30\" h=\"2\" k=\"true\" d=\"false\" or=\"c\" orx=\"0.5\" "
                    "ory=\"-0.25\" ra=\"10\" fds=\"0.1\" fda=\"45\" fdl=\"2\" />");
    auto once = ReadObjectXml(v6, xml);
    ASSERT_TRUE(once);
    auto twice = ReadObjectXml(v6, WriteObjectXml(v6, *once));
    ASSERT_TRUE(twice && twice->GetLineFillSettings());
    // Differs compares the record that went through two saves with the one set up at the top. The
    // fractions are short decimals that read back to the same number, so no tolerance is needed.
    EXPECT_FALSE(twice->GetLineFillSettings()->Differs(settings));

    // Versions 4 and 5 keep five values; the rest start as a new record does.
    CQN_VeskVskfV4 v4;
    // The older layout writes spacing, angle, cross hatch and the two flags. The text is then read
    // with version 6, as happens when attributes are simply absent, and style and origin return to
    // their starting values while the spacing stays 0.125.
    const std::string old = WriteObjectXml(v4, shape);
    EXPECT_NE(old.find("<linefill s=\"0.125\" a=\"30\" h=\"2\" k=\"true\" d=\"false\" />"), std::string::npos)
        << old;
    auto fromV4 = ReadObjectXml(v6, old);
    ASSERT_TRUE(fromV4 && fromV4->GetLineFillSettings());
    EXPECT_EQ(fromV4->GetLineFillSettings()->style, LineFillStyle::Linear);
    EXPECT_EQ(fromV4->GetLineFillSettings()->origin, LineFillOrigin::TopLeft);
    EXPECT_EQ(fromV4->GetLineFillSettings()->spacing, 0.125);

    // Keywords are exact; a fade amount keeps its whole percent.
    auto upper = ReadObjectXml(v6, "<shape><linefill t=\"C\" or=\"BR\" fda=\"45.7\" /></shape>");
    ASSERT_TRUE(upper && upper->GetLineFillSettings());
    EXPECT_EQ(upper->GetLineFillSettings()->style, LineFillStyle::Linear);
    EXPECT_EQ(upper->GetLineFillSettings()->origin, LineFillOrigin::TopLeft);
    // The fraction is cut off and not rounded: 45.7 gives 45, where rounding would give 46.
    EXPECT_EQ(upper->GetLineFillSettings()->fadeAmount, 45);
}

// A glyph names its font by source, face and style. With no font set to search, the record must
// still remember what the file said, because a save has to name that font again. The source
// keyword is exact: SYS is not recognised and gives no kind, yet the face name beside it is kept.
TEST(ProjectTexts, AFontNobodyHasKeepsItsNameAndKind)
{
    struct Case
    {
        const char* font;
        FontSourceKind kind;
        const char* name;
    };
    // The test program has no installed fonts to stand in.
    for (const auto& [font, kind, name] : std::initializer_list<Case>{
             {"<font src=\"file\" name=\"Gone Sans\" />", FontSourceKind::File, "Gone Sans"},
             {"<font src=\"digi\" name=\"\" />", FontSourceKind::Package, ""},
             {"<font src=\"SYS\" name=\"Gone Serif\" />", FontSourceKind::None, "Gone Serif"},
             {"<font />", FontSourceKind::None, ""}}) {
        CQN_VeskVskfV6 format;
        auto text = ReadObjectXml(format, std::string("<group_text><glyph glyph_id=\"65\">") + font + "</glyph></group_text>");
        // The text exists because it has a glyph, whatever became of the font. The count is
        // checked in the same assertion, as the next line takes the first child without a further
        // check.
        ASSERT_TRUE(text && text->GetChildCount() == 1) << font;
        const FontRecord& record = static_cast<CQN_VeskObjectGlyph*>(text->GetChild(0))->Font();
        EXPECT_EQ(record.GetSourceKind(), kind) << font;
        EXPECT_EQ(record.GetFaceName().ToUtf8(), name) << font;
    }
}

// Where neither the file's face nor Arial nor Helvetica is installed, the
// glyph draws with a text face, not the symbol face that happens to stand
// second in the list, and a save still names the font the file gave.
TEST(ProjectTexts, AMissingFontStandsInWithATextFaceAndKeepsItsName)
{
    FontSet fonts;
    for (const char16_t* face : {u"C059", u"D050000L", u"Liberation Sans"}) {
        auto record = std::make_unique<FontRecord>();
        (void)record->SetFaceName(CQN_WideString(face));
        fonts.AddInstalledFont(std::move(record));
    }
    // The process keeps a pointer to this local set, which is why the last line of the test puts a
    // null pointer back before the set goes out of scope.
    SetProcessFontSet(&fonts);
    struct Case
    {
        const char* font;
        const char* drawnWith;
        const char* written;
    };
    // Each row gives the font of the file, the face the glyph is drawn with and the element a save
    // must produce. The first two differ in source and keep it, sys or file, while both draw with
    // Liberation Sans. The third is installed and so draws with itself. Style flags the file left
    // out are written as false.
    for (const auto& [font, drawnWith, written] : std::initializer_list<Case>{
             {"<font src=\"sys\" name=\"NoSuchFace\" bold=\"true\" />", "Liberation Sans",
              "<font src=\"sys\" name=\"NoSuchFace\" bold=\"true\" italic=\"false\" >"},
             {"<font src=\"file\" name=\"Gone Sans\" />", "Liberation Sans",
              "<font src=\"file\" name=\"Gone Sans\" bold=\"false\" italic=\"false\" >"},
             {"<font src=\"sys\" name=\"C059\" />", "C059",
              "<font src=\"sys\" name=\"C059\" bold=\"false\" italic=\"false\" >"}}) {
        CQN_VeskVskfV6 format;
        auto text = ReadObjectXml(format, std::string("<group_text><glyph glyph_id=\"65\">") + font +
                                              "</glyph></group_text>");
        ASSERT_TRUE(text && text->GetChildCount() == 1) << font;
        auto& glyph = *static_cast<CQN_VeskObjectGlyph*>(text->GetChild(0));
        EXPECT_EQ(glyph.Font().GetLogFont().faceName.ToUtf8(), drawnWith) << font;
        const std::string xml = WriteObjectXml(format, *text);
        EXPECT_NE(xml.find(written), std::string::npos) << xml;
        // A copy of the glyph, as undo and the clipboard make, names it too.
        auto copy = glyph.Clone();
        ASSERT_TRUE(copy);
        EXPECT_NE(WriteObjectXml(format, *copy).find(written), std::string::npos) << font << ": copy";
    }
    SetProcessFontSet(nullptr);
}

// A file's angle comes into -360..360 as the text keeps it, and a radius
// the arc cannot use leaves the 2 inches the reader constructs with.
TEST(ProjectTexts, AnArchedTextKeepsItsAngleInRangeAndAUsableRadius)
{
    struct Case
    {
        const char* radius;
        const char* angle;
        double expectedRadius, expectedAngle;
    };
    // The angle loses whole turns: 725 - 2 * 360 = 5, and -360 becomes 0, while -30 is already in
    // range and keeps its sign. The radius is in inches. At 96 units to the inch 1e308 exceeds the
    // largest double and becomes infinite, so it is refused like inf, 0 and -3, and 2 remains.
    for (const auto& [radius, angle, expectedRadius, expectedAngle] : std::initializer_list<Case>{
             {"3", "725", 3, 5},
             {"3", "-360", 3, 0},
             {"3", "-30", 3, -30},
             {"1e308", "10", 2, 10}, // no longer finite as internal units
             {"inf", "10", 2, 10},
             {"0", "10", 2, 10},
             {"-3", "10", 2, 10},
         }) {
        SCOPED_TRACE(std::string(radius) + " " + angle);
        CQN_VeskVskfV6 format;
        auto read = ReadObjectXml(
            format, std::string("<group_text_arch arch_tp=\"ob\" arch_radius=\"") + radius +
                        "\" arch_angle=\"" + angle +
                        "\"><glyph glyph_id=\"65\"><path_list emx=\"0\"><pth i=\"1\" t=\"e\" s=\"0\" "
                        "pts=\"Mp:0,0 Lp:11,0 Lp:12,20 ;\"/></path_list></glyph></group_text_arch>");
        auto* arch = dynamic_cast<CQN_VeskObjectGroupTextArch*>(read.get());
        ASSERT_TRUE(arch);
        EXPECT_DOUBLE_EQ(arch->GetArchRadius(), expectedRadius);
        EXPECT_DOUBLE_EQ(arch->GetArchAngle(), expectedAngle);
        // A remainder of -360 by 360 is negative zero in floating point. It compares equal to 0,
        // so the check above cannot see it, and the sign bit has to be looked at separately.
        if (expectedAngle == 0) {
            EXPECT_FALSE(std::signbit(arch->GetArchAngle())) << "no negative zero";
        }
        // An unusable radius would spread into the placement of the glyphs as infinities or
        // not-a-number values. Position and size are therefore checked for the text and for its
        // first glyph, whose outline, with offsets removed, is (0, 0), (10, 0), (10, 20).
        for (CQN_VeskObject* object : {static_cast<CQN_VeskObject*>(arch), arch->GetChild(0)}) {
            ASSERT_TRUE(object);
            double x = 0, y = 0, width = 0, height = 0;
            object->GetPosition(x, y);
            object->GetSize(width, height);
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height))
                << x << " " << y << " " << width << " " << height;
        }
    }
}

// The cut decorations belong to the object in general and not to shapes alone. Here the settings
// sit on the text group, whose element is written by another route than a shape, so the round trip
// is checked for it separately.
TEST(ProjectTexts, DecorationsOfATextComeBack)
{
    CQN_VeskVskfV6 format;
    CQN_VeskObjectGroupText text;
    auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
    glyph->glyph_id = u'x';
    text.InsertGlyph(std::move(glyph));
    CQN_VeskPierceSettings pierce;
    pierce.value = 0.125;
    text.SetPierceSettings(&pierce, false);
    auto back = ReadObjectXml(format, WriteObjectXml(format, text));
    ASSERT_TRUE(back && back->GetPierceSettings());
    EXPECT_DOUBLE_EQ(back->GetPierceSettings()->value, 0.125);
}

// Goes through three ways a picture can be held: embedded in the project, named by the stored file
// in a page snapshot, and gone, with just paths left. The write flags in the format state decide
// between the first two.
TEST(ProjectImages, EmbeddedSnapshotAndMissingPictures)
{
    CQN_VeskVskfV6 format;
    CQN_VeskObjectImage image;
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(3, 2, 32));
    picture.Pixels()[0] = 200;
    // With ImageStoreNew the picture gets a stored file of its own, which the next line confirms.
    // The snapshot part depends on that file.
    ASSERT_TRUE(image.SetImage(picture, ImageStoreNew | ImageRender));
    ASSERT_TRUE(image.stored_file.Exists());

    const std::string embedded = WriteObjectXml(format, image);
    EXPECT_NE(embedded.find("img_data=\""), std::string::npos);
    EXPECT_EQ(embedded.find("img_data_id="), std::string::npos);
    auto back = ReadObjectXml(format, embedded);
    ASSERT_TRUE(back);
    auto* copy = dynamic_cast<CQN_VeskObjectImage*>(back.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->pixel_width, 3);
    EXPECT_EQ(copy->pixel_height, 2);
    EXPECT_TRUE(copy->stored_file.Exists());
    EXPECT_FALSE(PathsEqual(copy->stored_file, image.stored_file)) << "embedded data gets files of its own";

    // In this mode the element names the stored file and leaves the bytes out. It is therefore
    // much smaller, but of use just while the stored file is there, that is, while the image above
    // is still alive.
    format.State().writeFlags = VskfWriteFlagsSnapshot | VskfWriteDataIds;
    const std::string snapshot = WriteObjectXml(format, image);
    EXPECT_EQ(snapshot.find("img_data="), std::string::npos);
    auto fromSnapshot = ReadObjectXml(format, snapshot);
    ASSERT_TRUE(fromSnapshot);
    EXPECT_TRUE(PathsEqual(static_cast<CQN_VeskObjectImage*>(fromSnapshot.get())->stored_file, image.stored_file))
        << "a snapshot uses the stored file while it exists";
    // The flags stay in the state until they are changed, so they are reset here to leave the
    // format as it was at the start.
    format.State().writeFlags = 0;

    // A file of the user's named as a temporary file is never adopted, so
    // closing the project cannot delete it.
    const auto outside = std::filesystem::temp_directory_path() / "users-own.png";
    std::ofstream(outside) << "keep me";
    const std::string missing = "<image img_src2=\"/nowhere/gone.png\" img_src_tmp=\"" + outside.string() +
                                "\" thumb_src=\"" + outside.string() + "\" img_w=\"4\" img_h=\"4\" />";
    CQN_VeskVskfV6 reader;
    // The same gone picture is read three times through one format object. The state collects one
    // entry per picture and lists the objects that use it, so the user would be asked once, and
    // the answer can reach all three.
    for (int i = 0; i < 3; ++i) {
        auto placeholder = ReadObjectXml(reader, missing);
        ASSERT_TRUE(placeholder);
        EXPECT_FALSE(PathsEqual(static_cast<CQN_VeskObjectImage*>(placeholder.get())->stored_file,
                                CQN_FilePath(outside.string())));
    }
    ASSERT_EQ(reader.State().missingImages.size(), 1u);
    EXPECT_EQ(reader.State().missingImages.begin()->second->users.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(outside));
}

// A JPEG picture keeps its own bytes, whether it comes embedded in a project or is placed from a file:
// stored as a PNG, each save would embed a file many times larger.
TEST(ProjectImages, AJpegKeepsItsOwnBytes)
{
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(64, 48, 24));
    // The varying bytes give the JPEG some content to encode, so the equality checks compare more
    // than a few header bytes. The remainder by 251 keeps the values within a byte.
    for (int i = 0; i < 64 * 48 * 3; ++i)
        picture.Pixels()[i] = static_cast<std::uint8_t>((i * 7) % 251);
    const std::vector<std::uint8_t> jpeg = picture.EncodeJpegToMemory();
    ASSERT_GT(jpeg.size(), 3u);
    std::vector<std::uint8_t> text;
    ASSERT_TRUE(Base64Encode(text, jpeg.data(), static_cast<std::uint32_t>(jpeg.size())));
    const std::string base64(text.begin(), text.end());
    const std::string element =
        "<image img_src2=\"\" img_w=\"64\" img_h=\"48\" img_data_type=\"jpg\" img_data=\"" + base64 +
        "\" id=\"3\" />";
    CQN_VeskVskfV5 v5;
    CQN_VeskVskfV6 v6;
    // The stored file must equal the embedded bytes exactly. Decoding and encoding again would
    // change a JPEG slightly each time, so comparing pixels with a tolerance would hide the very
    // thing that is checked here.
    for (CQN_VeskVskf* format : {static_cast<CQN_VeskVskf*>(&v5), static_cast<CQN_VeskVskf*>(&v6)}) {
        auto object = ReadObjectXml(*format, element);
        auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
        ASSERT_TRUE(image) << format->GetVersion();
        const auto stored = image->stored_file.ReadData();
        ASSERT_TRUE(stored) << format->GetVersion();
        EXPECT_EQ(*stored, jpeg) << "the stored file is the embedded JPEG, version " << format->GetVersion();
        EXPECT_NE(WriteObjectXml(*format, *image).find("img_data_type=\"jpg\""), std::string::npos)
            << format->GetVersion();
    }

    // Placed from a file.
    const auto file = std::filesystem::temp_directory_path() / "photo.jpeg";
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before LoadFromFile opens it. The extension is jpeg here, while the saved element
    // must say jpg.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    CQN_VeskObjectImage placed;
    ASSERT_TRUE(placed.LoadFromFile(CQN_FilePath(file.string())));
    const std::string saved = WriteObjectXml(v6, placed);
    EXPECT_NE(saved.find("img_data_type=\"jpg\""), std::string::npos);
    EXPECT_NE(saved.find("img_data=\"" + base64 + "\""), std::string::npos)
        << "the file's own bytes are embedded";
}

// Embedded PNG bytes of the picture's stated size are stored as they are, so
// opening and saving a project leaves the picture's bytes as they were. The
// fixture is a palette PNG written by another program.
TEST(ProjectImages, EmbeddedPngOfItsStatedSizeKeepsItsOwnBytes)
{
    const char* source = std::getenv("VARDENO_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/project/data/gradient-120x80.png",
                     std::ios::binary);
    // The extra parentheses around the first iterator are needed. Without them the line would
    // declare a function named png instead of a vector filled from the stream.
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
    // The exact size also catches a fixture that was not found: the stream would then yield no
    // bytes, and an empty picture must not pass for a tested one.
    ASSERT_EQ(png.size(), 509u);
    std::vector<std::uint8_t> text;
    ASSERT_TRUE(Base64Encode(text, png.data(), static_cast<std::uint32_t>(png.size())));
    const std::string base64(text.begin(), text.end());
    const std::string element =
        "<image img_src2=\"\" img_w=\"120\" img_h=\"80\" img_data_type=\"png\" img_data=\"" + base64 +
        "\" id=\"3\" />";
    CQN_VeskVskfV5 v5;
    CQN_VeskVskfV6 v6;
    CQN_VeskVskfV7 v7;
    // Versions 5, 6 and 7 each read the same element for two rounds. The first takes the
    // hand-written text, the second the saved one, so the bytes are shown to be stable over a save
    // and not just on the first opening.
    for (CQN_VeskVskf* format : std::initializer_list<CQN_VeskVskf*>{&v5, &v6, &v7}) {
        std::string saved = element;
        for (int round = 0; round < 2; ++round) {
            auto object = ReadObjectXml(*format, saved);
            auto* image = dynamic_cast<CQN_VeskObjectImage*>(object.get());
            ASSERT_TRUE(image) << format->GetVersion();
            EXPECT_EQ(image->pixel_width, 120);
            EXPECT_EQ(image->pixel_height, 80);
            const auto stored = image->stored_file.ReadData();
            ASSERT_TRUE(stored) << format->GetVersion();
            EXPECT_EQ(*stored, png) << "version " << format->GetVersion() << ", round " << round;
            // The save uses version 6 whichever format did the reading, so in the second round the
            // version 5 and 7 readers are given a version 6 element.
            saved = WriteObjectXml(v6, *image);
            // The stated size counts the PNG bytes, 509, and not the longer Base64 text beside it.
            EXPECT_NE(saved.find("img_data_sz=\"509\""), std::string::npos) << format->GetVersion();
            EXPECT_NE(saved.find("img_data=\"" + base64 + "\""), std::string::npos) << format->GetVersion();
        }
    }
}

// Width and height come from the file and would decide how much memory is reserved. The first part
// claims sizes for raw rows that the three bytes behind AAAA cannot fill: an enormous one, a
// negative one and one with no height. The image object is still made but has no stored file.
TEST(ProjectImages, SizesFromTheFileAreCheckedBeforeTheyAreUsed)
{
    CQN_VeskVskfV6 format;
    // The older form: raw pixel rows of a size the file claims.
    for (const char* size : {"img_w=\"100000000\" img_h=\"100000000\"", "img_w=\"-4\" img_h=\"2\"",
                             "img_w=\"2147483647\" img_h=\"0\""}) {
        auto image =
            ReadObjectXml(format, std::string("<image img_src=\"\" ") + size + " img_d=\"32\" img_data=\"AAAA\" />");
        ASSERT_TRUE(image) << size;
        EXPECT_TRUE(static_cast<CQN_VeskObjectImage*>(image.get())->stored_file.IsEmpty()) << size;
    }

    // Embedded data keeps its own size when the stated one cannot be held.
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(3, 2, 24));
    const std::vector<std::uint8_t> png = PngEncodeToMemory(picture);
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(Base64Encode(encoded, png.data(), png.size()));
    const std::string data(encoded.begin(), encoded.end());
    // A stated 100,000 x 100,000 passes the side check but would need 40 GB;
    // 100,000 x 1,000 fits but stretches six pixels to a hundred million.
    for (const char* size : {"img_w=\"1000000\" img_h=\"2\"", "img_w=\"-3\" img_h=\"-2\"",
                             "img_w=\"100000\" img_h=\"100000\"", "img_w=\"10001\" img_h=\"10000\"",
                             "img_w=\"100000\" img_h=\"1000\""}) {
        auto image = ReadObjectXml(format, std::string("<image img_src2=\"\" ") + size +
                                      " img_data_type=\"png\" img_data=\"" + data + "\" />");
        ASSERT_TRUE(image) << size;
        CQN_Image stored;
        ASSERT_TRUE(static_cast<CQN_VeskObjectImage*>(image.get())->DecodeStoredImage(stored)) << size;
        // Embedded PNG data knows its own size, so unlike the raw rows it can be used when the
        // stated size is refused. The stored picture keeps its true 3 x 2 pixels.
        EXPECT_EQ(stored.Width(), 3) << size;
        EXPECT_EQ(stored.Height(), 2) << size;
    }
}

TEST(ProjectObjects, NestingPastTheLimitIsSkippedAsMalformed)
{
    // Makes the given number of nested groups with a single shape in the innermost. The groups
    // follow each other directly, without a list element between them, so one group adds exactly
    // one level.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<group>";
        text += "<shape/>";
        for (int i = 0; i < depth; ++i)
            text += "</group>";
        return text;
    };
    // Counts the levels by following the first child, starting with 1 for the object itself. It is
    // a loop and not a recursion, so the measuring does not depend on the stack however deep the
    // tree is.
    const auto depthOf = [](const CQN_VeskObject& top) {
        int depth = 1;
        for (const CQN_VeskObject* object = &top; !object->Children().empty(); object = object->Children()[0].get())
            ++depth;
        return depth;
    };
    // The limit is 256 levels. 255 groups and the shape just fit and report nothing. With 256
    // groups the shape would be level 257, so it is skipped, the depth stays 256 and the detail
    // code becomes 1. With 2000 groups the rest is cut off in the same way, and the outer levels
    // are kept.
    for (const auto& [groups, depth, detail] : std::initializer_list<std::tuple<int, int, int>>{
             {255, 256, 0}, {256, 256, 1}, {2000, 256, 1}}) {
        CQN_VeskVskfV6 format;
        auto top = ReadObjectXml(format, nested(groups));
        ASSERT_TRUE(top) << groups;
        EXPECT_EQ(depthOf(*top), depth) << groups;
        EXPECT_EQ(format.State().detailCode, detail) << groups;
    }
}

// A picture that no file yields is shown as a one-pixel stand-in, but the
// image keeps the size and resolution the file gave it, and saves them again.
TEST(ProjectImages, AMissingPictureKeepsItsSizeAndResolution)
{
    CQN_VeskVskfV6 format;
    auto object = ReadObjectXml(format, "<image img_src2=\"/nowhere/gone.png\" img_w=\"20\" img_h=\"10\" img_dpix=\"300\" "
                               "img_dpiy=\"150\" img_cropl=\"1\" img_cropr=\"5\" img_cropt=\"1\" img_cropb=\"6\" />");
    ASSERT_TRUE(object);
    const auto keepsSizeAndResolution = [](const CQN_VeskObjectImage& picture) {
        EXPECT_EQ(picture.pixel_width, 20);
        EXPECT_EQ(picture.pixel_height, 10);
        EXPECT_EQ(picture.dpi_x, 300);
        EXPECT_EQ(picture.dpi_y, 150);
    };
    auto& image = static_cast<CQN_VeskObjectImage&>(*object);
    keepsSizeAndResolution(image);
    ASSERT_TRUE(image.crop_rect);
    EXPECT_EQ(image.crop_rect->bottom, 6);
    // The stand-in fills the frame of the picture's size.
    EXPECT_DOUBLE_EQ(image.GetBounds().Width(), 20);
    EXPECT_DOUBLE_EQ(image.GetBounds().Height(), 10);
    const std::string again = WriteObjectXml(format, image);
    EXPECT_NE(again.find(" img_w=\"20\" img_h=\"10\" img_dpix=\"300\" img_dpiy=\"150\""), std::string::npos) << again;

    // Opened from that save, the object still has them, however large: the
    // stand-in is not stretched to that many pixels.
    auto reopened = ReadObjectXml(format, again);
    ASSERT_TRUE(reopened);
    keepsSizeAndResolution(static_cast<CQN_VeskObjectImage&>(*reopened));
    EXPECT_DOUBLE_EQ(reopened->GetBounds().Width(), 20);
    std::string large = again;
    // The length 22 is that of the two attributes being replaced, counted with the space in front
    // of each: eleven characters for the width and eleven for the height. A change to the search
    // text has to change the number too.
    large.replace(large.find(" img_w=\"20\" img_h=\"10\""), 22, " img_w=\"20000\" img_h=\"5000\"");
    auto huge = ReadObjectXml(format, large);
    ASSERT_TRUE(huge);
    EXPECT_EQ(static_cast<CQN_VeskObjectImage&>(*huge).pixel_width, 20000);
    CQN_Image stored;
    ASSERT_TRUE(static_cast<CQN_VeskObjectImage&>(*huge).DecodeStoredImage(stored));
    // The image claims 20000 x 5000 pixels, a hundred million, while its stored file stays one
    // pixel wide. Size on the object and size of the stored picture are thus separate values
    // whenever the real picture is absent.
    EXPECT_EQ(stored.Width(), 1);
}

// A project file takes the user's picture as it is now; undo and redo bring
// back the page as it was, so a page snapshot takes the stored copy, which
// holds edits made in the program.
TEST(ProjectImages, AProjectTakesTheUsersPictureAsItIsNowAndASnapshotThePageAsItWas)
{
    const auto folder = std::filesystem::temp_directory_path() / "project-image-sources";
    // Whatever an earlier run left is removed first, so the picture found below is one that this
    // run wrote.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "pics");
    const auto userFile = folder / "pics" / "a.png";
    // Writes a PNG of the given size over the user's file. The size is the mark by which the
    // checks tell which picture was taken: 2 x 1 is the first state of the file, 3 x 2 the changed
    // file and 4 x 4 the edit in the program.
    const auto putPicture = [&userFile](int width, int height) {
        CQN_Image picture;
        EXPECT_TRUE(picture.Create(width, height, 24));
        const std::vector<std::uint8_t> png = PngEncodeToMemory(picture);
        std::ofstream(userFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    };
    struct Case
    {
        const char* what;
        std::uint32_t writeFlags;
        std::uint32_t readFlags;
        bool editedInProgram; // else the user's file changes on disk
        int width, height;
    };
    // The linked project has to show the new 3 x 2 file. The plain snapshot has to show 2 x 1, the
    // state at the time it was taken, although the file has changed since. The edited one has to
    // show 4 x 4, which exists in the stored copy alone, as the user's file is still 2 x 1.
    for (const auto& [what, writeFlags, readFlags, edited, width, height] : std::initializer_list<Case>{
             {"linked project, file changed", VskfWriteLinkedImages, 0, false, 3, 2},
             {"snapshot, file changed", VskfWriteFlagsSnapshot | VskfWriteDataIds, VskfReadPageSnapshot, false, 2, 1},
             {"snapshot, edited", VskfWriteFlagsSnapshot | VskfWriteDataIds, VskfReadPageSnapshot, true, 4, 4}}) {
        putPicture(2, 1);
        CQN_VeskObjectImage open;
        ASSERT_TRUE(open.LoadFromFile(CQN_FilePath(userFile.string()))) << what;
        if (edited) {
            CQN_Image picture;
            ASSERT_TRUE(picture.Create(4, 4, 24));
            // This replaces the picture held by the object and stores it anew, without touching
            // the user's file. From here on the stored copy and the file differ.
            ASSERT_TRUE(open.SetImage(picture, ImageStoreNew)) << what;
        }
        CQN_VeskVskfV6 format;
        // The format needs to know where the project lies, because linked pictures are also named
        // relative to it, as the test of linked saves below shows.
        format.State().filePath = CQN_FilePath((folder / "project.vdn6").string());
        format.State().writeFlags = writeFlags;
        // The element is written before the file is changed. Done the other way round, the
        // snapshot could not be shown to keep the earlier state.
        const std::string element = WriteObjectXml(format, open);
        if (!edited)
            putPicture(3, 2);

        format.State().readFlags = readFlags;
        auto object = ReadObjectXml(format, element);
        ASSERT_TRUE(object) << what;
        auto& image = static_cast<CQN_VeskObjectImage&>(*object);
        CQN_Image shown;
        ASSERT_TRUE(image.DecodeStoredImage(shown)) << what;
        EXPECT_EQ(shown.Width(), width) << what;
        EXPECT_EQ(shown.Height(), height) << what;
        EXPECT_EQ(image.pixel_width, width) << what;
        // In none of the three cases may the picture count as missing: a source was found each
        // time, even where it was not the user's file.
        EXPECT_TRUE(format.State().missingImages.empty()) << what;
    }
}

// The older picture and pattern forms take a size left empty as one pixel,
// as when it is absent, and still make the picture from its pixel rows.
TEST(ProjectImages, TheOlderFormsTakeAnEmptySizeAsOnePixel)
{
    // Two pixels of 24 bits: grey 40, then grey 200.
    const std::uint8_t rows[6] = {40, 40, 40, 200, 200, 200};
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(Base64Encode(encoded, rows, sizeof rows));
    const std::string data = "img_d=\"24\" img_data=\"" + std::string(encoded.begin(), encoded.end()) + "\"";
    struct Case
    {
        const char* size;
        int width, height;
    };
    // The rows hold two pixels, so the side that is stated as 2 decides how they are laid out: one
    // above the other with an empty width, side by side with an empty height. The last row leaves
    // the width out altogether and must give the same as the empty one.
    for (const auto& [size, width, height] : std::initializer_list<Case>{
             {"img_w=\"\" img_h=\"2\"", 1, 2}, {"img_w=\"2\" img_h=\"\"", 2, 1}, {"img_h=\"2\"", 1, 2}}) {
        CQN_VeskVskfV6 format;
        // The same attributes serve the image element and the pattern element, since both have
        // this older form and must read it alike.
        const std::string attributes = std::string(" img_src=\"\" ") + size + " " + data;
        auto image = ReadObjectXml(format, "<image" + attributes + " />");
        ASSERT_TRUE(image) << size;
        auto shape = ReadObjectXml(format, "<shape><pattern_fill" + attributes + " /></shape>");
        ASSERT_TRUE(shape && shape->side.Get().pattern_fill) << size;
        CQN_Image fromImage, fromPattern;
        ASSERT_TRUE(static_cast<CQN_VeskObjectImage&>(*image).DecodeStoredImage(fromImage)) << size;
        ASSERT_TRUE(shape->side.Get().pattern_fill->DecodeImage(fromPattern)) << size;
        for (const CQN_Image* picture : {&fromImage, &fromPattern}) {
            EXPECT_EQ(picture->Width(), width) << size;
            EXPECT_EQ(picture->Height(), height) << size;
            EXPECT_EQ(picture->Pixels()[0], 40) << size;
            // The second byte from the end is a colour byte of the last pixel in either depth: the
            // middle one of three, or the third of four. The very last byte would not do, since in
            // a four-byte pixel it is not one of the three colour bytes.
            EXPECT_EQ(picture->Pixels()[picture->PixelBuffer().size() - 2], 200) << size;
        }
    }
}

// Only versions 6 and 7 take the resolution of embedded PNG data; the older
// layouts keep the resolution their image element gives.
TEST(ProjectImages, EmbeddedPngDataTakesItsResolutionOnlyFromVersionSix)
{
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(4, 2, 24));
    // PNG stores its resolution in whole pixels per metre. 150 to the inch is about 5905.5 of
    // those, so the number in the file is not exact and has to be rounded back to 150 when it is
    // read.
    picture.SetResolution(150, 150);
    const std::vector<std::uint8_t> png = PngEncodeToMemory(picture);
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(Base64Encode(encoded, png.data(), png.size()));
    const std::string element =
        "<image img_src2=\"\" img_w=\"4\" img_h=\"2\" img_dpix=\"300\" img_dpiy=\"200\" "
        "img_data_type=\"png\" img_data=\"" +
        std::string(encoded.begin(), encoded.end()) + "\" />";
    struct Case
    {
        int version;
        int dpiX, dpiY;
    };
    // The element says 300 by 200 and the PNG says 150 by 150. The two stated values differ from
    // each other and from the PNG, so the results show where each came from and that the axes were
    // not exchanged.
    for (const auto& [version, dpiX, dpiY] :
         std::initializer_list<Case>{{4, 300, 200}, {5, 300, 200}, {6, 150, 150}, {7, 150, 150}}) {
        std::unique_ptr<CQN_VeskVskf> format;
        switch (version) {
        case 4:
            format = std::make_unique<CQN_VeskVskfV4>();
            break;
        case 5:
            format = std::make_unique<CQN_VeskVskfV5>();
            break;
        case 6:
            format = std::make_unique<CQN_VeskVskfV6>();
            break;
        default:
            format = std::make_unique<CQN_VeskVskfV7>();
            break;
        }
        auto object = ReadObjectXml(*format, element);
        ASSERT_TRUE(object) << version;
        auto& image = static_cast<CQN_VeskObjectImage&>(*object);
        EXPECT_EQ(image.dpi_x, dpiX) << version;
        EXPECT_EQ(image.dpi_y, dpiY) << version;
    }
}

// A page snapshot records the size of the picture's display copy beside its
// data ids, and reading one takes that size back.
TEST(ProjectImages, ASnapshotRecordsTheDisplayCopysSize)
{
    CQN_VeskVskfV6 format;
    CQN_VeskObjectImage image;
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(3, 2, 32));
    ASSERT_TRUE(image.SetImage(picture, ImageStoreNew | ImageRender));
    format.State().writeFlags = VskfWriteFlagsSnapshot | VskfWriteDataIds;
    const std::string snapshot = WriteObjectXml(format, image);
    // The search text joins the end of the second data id to the two size attributes, so it fixes
    // their order and their place directly after the ids. The display copy of so small a picture
    // has the picture's own size, 3 x 2.
    EXPECT_NE(snapshot.find("\" img_data_id2=\"" + std::to_string(image.data_id2) +
                            "\" img_th_w=\"3\" img_th_h=\"2\""),
              std::string::npos)
        << snapshot;
    CQN_VeskVskfV6 plain;
    EXPECT_EQ(WriteObjectXml(plain, image).find("img_th_w"), std::string::npos) << "only the data-id form";

    auto back =
        ReadObjectXml(format, "<image img_src2=\"\" img_w=\"600\" img_h=\"300\" img_data_id=\"9\" img_data_id2=\"9\" "
                     "img_th_w=\"30\" img_th_h=\"15\" />");
    ASSERT_TRUE(back);
    const auto& copy = static_cast<const CQN_VeskObjectImage&>(*back);
    EXPECT_EQ(copy.thumbnail_width, 30);
    EXPECT_EQ(copy.thumbnail_height, 15);
}

// A picture that came embedded in a project has no file of the user's once
// the file it was made from is gone: a save that links pictures must embed
// its bytes again, or the saved project loses the picture. While the file is
// there, the save links it.
TEST(ProjectImages, ALinkedSaveEmbedsAPictureWhoseFileIsGone)
{
    const auto folder = std::filesystem::temp_directory_path() / "project-embedded-then-linked";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "pics");
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(6, 3, 24));
    const std::vector<std::uint8_t> png = PngEncodeToMemory(picture);
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(Base64Encode(encoded, png.data(), png.size()));
    const auto users = folder / "pics" / "c.png";
    const std::string element = "<image img_src2=\"" + users.string() +
                                "\" img_w=\"6\" img_h=\"3\" img_data_type=\"png\" img_data=\"" +
                                std::string(encoded.begin(), encoded.end()) + "\" />";
    // The order of the two rounds matters: the folder was emptied above, so the user's file is
    // absent in the first round and is written at the start of the second. The element with its
    // embedded bytes is the same in both.
    for (const bool present : {false, true}) {
        if (present)
            std::ofstream(users, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                         static_cast<std::streamsize>(png.size()));
        CQN_VeskVskfV6 format;
        format.State().filePath = CQN_FilePath((folder / "project.vdn6").string());
        auto object = ReadObjectXml(format, element);
        ASSERT_TRUE(object);
        // The flag is set after reading, so the object was opened from its embedded data in both
        // rounds. Whether the save links or embeds depends on the file being there.
        format.State().writeFlags = VskfWriteLinkedImages;
        const std::string saved = WriteObjectXml(format, *object);
        EXPECT_EQ(saved.find(" img_data=\"") != std::string::npos, !present) << saved.substr(0, 400);
        // The link is written relative to the folder of the project file, which is why the state
        // was given a path above. Exactly one of the two forms must appear: the link when the file
        // is there, the bytes when it is not.
        EXPECT_EQ(saved.find(" rel=\"./pics/c.png\"") != std::string::npos, present) << saved.substr(0, 400);
    }
}

// The older forms carry pixel rows at the depth they state; rows of one byte
// a pixel are a gray picture, which is stored and saved like any other.
TEST(ProjectFills, OlderRowsOfEightBitsGiveTheirPicture)
{
    // Four pixels of one byte, with no two alike, so a picture that was read in the wrong order or
    // filled with one value would not pass.
    const std::uint8_t rows[4] = {10, 20, 30, 40};
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(Base64Encode(encoded, rows, sizeof rows));
    const std::string attributes = " img_src=\"\" img_w=\"2\" img_h=\"2\" img_d=\"8\" img_data=\"" +
                                   std::string(encoded.begin(), encoded.end()) + "\"";
    CQN_VeskVskfV6 format;
    auto object = ReadObjectXml(format, "<shape><pattern_fill" + attributes + " /></shape>");
    ASSERT_TRUE(object && object->side.Get().pattern_fill);
    auto image = ReadObjectXml(format, "<image" + attributes + " />");
    ASSERT_TRUE(image);
    const auto& stored = static_cast<const CQN_VeskObjectImage&>(*image).stored_file;
    ASSERT_TRUE(stored.IsRegularFile()) << "the picture has a stored file";
    EXPECT_NE(WriteObjectXml(format, *image).find(" img_data=\""), std::string::npos) << "and a save carries it";

    CQN_Image fromPattern, fromImage;
    ASSERT_TRUE(object->side.Get().pattern_fill->DecodeImage(fromPattern));
    ASSERT_TRUE(static_cast<const CQN_VeskObjectImage&>(*image).DecodeStoredImage(fromImage));
    for (const CQN_Image* picture : {&fromPattern, &fromImage}) {
        ASSERT_EQ(picture->Width(), 2);
        ASSERT_EQ(picture->Height(), 2);
        // Gray 10 first and gray 40 last, not the stand-in's white, whatever
        // depth the picture is kept in.
        const int step = picture->BitsPerPixel() / 8;
        // The step from pixel to pixel follows the depth of the picture that comes back, so the
        // fourth pixel is at byte 3 for gray, 9 for three bytes a pixel and 12 for four. In all of
        // these the first byte of a pixel carries the gray value.
        EXPECT_EQ(picture->Pixels()[0], 10);
        EXPECT_EQ(picture->Pixels()[3 * step], 40);
    }
}

// Embedded JPEG data carries no resolution that the element gives way to:
// the picture keeps the resolution its element states, in every version.
TEST(ProjectImages, EmbeddedJpegDataKeepsTheElementsResolution)
{
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(8, 4, 24));
    const std::vector<std::uint8_t> jpeg = picture.EncodeJpegToMemory();
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(Base64Encode(encoded, jpeg.data(), static_cast<std::uint32_t>(jpeg.size())));
    const std::string element =
        "<image img_src2=\"\" img_w=\"8\" img_h=\"4\" img_dpix=\"300\" img_dpiy=\"150\" "
        "img_data_type=\"jpg\" img_data=\"" +
        std::string(encoded.begin(), encoded.end()) + "\" />";
    CQN_VeskVskfV4 v4;
    CQN_VeskVskfV5 v5;
    CQN_VeskVskfV6 v6;
    for (CQN_VeskVskf* format : {static_cast<CQN_VeskVskf*>(&v4), static_cast<CQN_VeskVskf*>(&v5),
                                 static_cast<CQN_VeskVskf*>(&v6)}) {
        auto object = ReadObjectXml(*format, element);
        ASSERT_TRUE(object) << format->GetVersion();
        const auto& image = static_cast<const CQN_VeskObjectImage&>(*object);
        // The extension shows that the JPEG went into the stored file as it came. Had it been
        // converted to a PNG, the resolution checks below would be testing another path.
        ASSERT_EQ(image.stored_file.GetExtension(), "jpg") << format->GetVersion();
        EXPECT_EQ(image.dpi_x, 300) << format->GetVersion();
        EXPECT_EQ(image.dpi_y, 150) << format->GetVersion();
    }
    // An undo brings the picture back from its stored JPEG at the same resolution.
    CQN_VeskVskfV6 format;
    auto object = ReadObjectXml(format, element);
    ASSERT_TRUE(object);
    // The format is switched from reading a project to taking a snapshot, and two lines on to
    // reading one, which is what an undo does. The first object stays alive throughout, so the
    // stored file that the snapshot names is still there.
    format.State().writeFlags = VskfWriteFlagsSnapshot | VskfWriteDataIds;
    const std::string snapshot = WriteObjectXml(format, *object);
    format.State().readFlags = VskfReadPageSnapshot;
    auto back = ReadObjectXml(format, snapshot);
    ASSERT_TRUE(back);
    const auto& restored = static_cast<const CQN_VeskObjectImage&>(*back);
    // The restored image has to use the very same stored file. The resolution must then come from
    // the snapshot element, as no new data was decoded from an embedded copy.
    ASSERT_EQ(restored.stored_file, static_cast<const CQN_VeskObjectImage&>(*object).stored_file) << snapshot;
    EXPECT_EQ(restored.dpi_x, 300);
    EXPECT_EQ(restored.dpi_y, 150);
}

// The older image form takes only the place of its outline: the frame is
// rebuilt over the picture's own pixels and moved back to that place.
TEST(ProjectImages, TheOlderFormRebuildsItsFrameOverThePixels)
{
    CQN_VeskVskfV6 format;
    // A real outline of a 100 x 50 picture is taken from the writer instead of being typed in,
    // because its numbers carry the key offsets of its list. Its size is made unlike the 2 x 2
    // picture used below, so that it is clear which of the two sets the frame.
    CQN_VeskObjectImage large;
    CQN_Image wide;
    ASSERT_TRUE(wide.Create(100, 50, 32));
    ASSERT_TRUE(large.SetImage(wide, ImageStoreNew | ImageRender));
    const std::string written = WriteObjectXml(format, large);
    const std::size_t from = written.find("<path_list"), to = written.find("</path_list>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The closing tag has 12 characters, so adding 12 to its position takes it into the cut-out
    // text. The two replacements then rename the element, 10 characters at the front and 12 at the
    // end, and leave the attributes with the keys untouched, without which the points could not be
    // read.
    std::string outline = written.substr(from, to + 12 - from);
    outline.replace(0, 10, "<outlines");
    outline.replace(outline.size() - 12, 12, "</outlines>");

    // Sixteen bytes are 2 x 2 pixels of four bytes, matching the size and the depth of 32 given in
    // the element.
    const std::uint8_t rows[16] = {};
    std::vector<std::uint8_t> encoded;
    ASSERT_TRUE(Base64Encode(encoded, rows, sizeof rows));
    auto object = ReadObjectXml(format, "<image img_src=\"\" img_w=\"2\" img_h=\"2\" img_d=\"32\" img_data=\"" +
                                   std::string(encoded.begin(), encoded.end()) +
                                   "\" ><transform a=\"1\" b=\"0\" c=\"0\" d=\"0\" e=\"1\" f=\"0\" g=\"96\" "
                                   "h=\"48\" i=\"1\" />" +
                                   outline + "</image>");
    ASSERT_TRUE(object);
    const auto bounds = object->GetBounds();
    // The frame measures 2 x 2 units, one for each pixel, and not the 100 x 50 of the outline it
    // was given.
    EXPECT_DOUBLE_EQ(bounds.Width(), 2) << outline;
    EXPECT_DOUBLE_EQ(bounds.Height(), 2);
    double x = 0, y = 0;
    object->GetPosition(x, y);
    // The transform moves the outline by 96 and 48 units. At 96 units to the inch this is 1 inch
    // and half an inch, and the rebuilt frame has to land there although its size has changed.
    EXPECT_DOUBLE_EQ(x, 1) << "the outline's place, one inch from the left";
    EXPECT_DOUBLE_EQ(y, 0.5);
}


