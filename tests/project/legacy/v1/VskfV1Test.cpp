// Version-1 project files: the frame, the designs on their page, their
// layout, styles and conversion. Files are written here from the element
// tables; expected coordinates are worked out by hand (legacy units are 1/56
// inch, and the page is scaled by 1.71526586620926 into 1/96 inch).

#include "project/legacy/v1/VskfV1.h"

#include "project/VskfFront.h"

#include "document/Document.h"
#include "document/page/Page.h"
#include "model/group/ObjectRoot.h"
#include "model/object/Object.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/text/ObjectGlyph.h"

#include "foundation/xml/XmlReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// One inch is 56 * k = 96.0549 page units, not 96, so expected values are written as legacy units
// times k. Plain multiples of 96 would be off by 0.055 per inch and fail the 1e-3 checks.
constexpr double k = 1.71526586620926;

fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "v1-tests";
    fs::create_directories(folder);
    return folder / name;
}

fs::path WriteFile(const std::string& name, const std::string& text)
{
    const fs::path path = Scratch(name);
    // The stream is a temporary and closes at the end of this statement, so the text is written
    // out before the caller opens the path. Binary mode keeps the line ends as they are.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The outermost tag is an ordinary element named xml, not an XML declaration, so a reader has to
// step through xml and vesklund to reach cricut_data.
std::string V1File(const std::string& cricutData)
{
    return "<xml version=\"1.0\">\n<vesklund version_major=\"1\" version_minor=\"0\" product=\"vden\">\n" +
           cricutData + "</vesklund>\n</xml>\n";
}

// std::to_string writes six decimals, so 10.25 goes out as 10.250000 and anything finer than a
// millionth is lost. In these tests "l" and "c" make anchors and "co" makes a control point.
std::string Pt(double x, double y, const char* t = "l")
{
    return "<pt x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" t=\"" + t + "\" />\n";
}

/// A closed box contour, corners in em units.
std::string Box(double x0, double y0, double x1, double y1, const char* t = "u")
{
    // Five points for four corners: the first is repeated at the end, so the contour's ends meet
    // exactly and it needs no added closing line.
    return std::string("<path t=\"") + t + "\" >\n" + Pt(x0, y0) + Pt(x1, y0) + Pt(x1, y1) + Pt(x0, y1) +
           Pt(x0, y0) + "</path>\n";
}

// The attributes place the shape in inches, and the em box sets the units of its points. With
// w="1" and emw="100" an em unit is 56 / 100 = 0.56 legacy units, so a contour running to 100 is
// one inch wide.
std::string ShapeSvg(const std::string& attributes, const std::string& emBox, const std::string& paths)
{
    return "<shape_svg " + attributes + " >\n<outlines " + emBox + " >\n" + paths +
           "</outlines>\n</shape_svg>\n";
}

std::string Group(const std::string& attributes, const std::string& children)
{
    return "<group_data " + attributes + " >\n" + children + "</group_data>\n";
}

std::string Cricut(const std::string& groups, const std::string& attributes = "")
{
    return "<cricut_data " + attributes + " >\n" + groups + "</cricut_data>\n";
}

struct Opened
{
    bool ok = false;
    VskfError error = VskfError::None;
};

/// Opens through the project reader, as the open command does.
Opened Open(const fs::path& path, CQN_VeskDocument& document, unsigned flags = 0)
{
    // Registered before the read, so that the reader has a format for version 1, and on each call,
    // so that no test relies on another having run first.
    RegisterLegacyProjectFormat(1, [] { return std::make_unique<CQN_VeskVskfV1>(); });
    CQN_VeskVskfReader reader;
    Opened result;
    result.ok = reader.Read(CQN_FilePath(path.string()), document, flags);
    result.error = reader.GetFormat()->GetLastError();
    return result;
}

CQN_VeskObject& OnlyChild(CQN_VeskObject& object)
{
    EXPECT_EQ(object.Children().size(), 1u);
    return *object.Children().front();
}

/// The shapes of the page's first group, in order.
std::vector<CQN_VeskObject*> GroupShapes(CQN_VeskDocument& document)
{
    // The pointers are borrowed: the page's tree owns the shapes, so they stay valid after this
    // vector is gone but not after the document is.
    std::vector<CQN_VeskObject*> shapes;
    CQN_VeskObject& group = OnlyChild(*document.GetCurrentPage()->GetRoot());
    EXPECT_EQ(group.kind, ObjectKind::Group);
    for (const auto& child : group.Children())
        shapes.push_back(child.get());
    return shapes;
}

void ExpectBounds(CQN_VeskObject& object, double x0, double y0, double x1, double y1, double tolerance,
                  const std::string& what)
{
    const CQN_VeskBounds b = object.GetBounds();
    EXPECT_NEAR(b.x0, x0, tolerance) << what;
    EXPECT_NEAR(b.y0, y0, tolerance) << what;
    EXPECT_NEAR(b.x1, x1, tolerance) << what;
    EXPECT_NEAR(b.y1, y1, tolerance) << what;
}

} // namespace

TEST(VersionOneFile, GroupOfOneInchShapeOpensAsGroupOfClosedShape)
{
    const fs::path path = WriteFile(
        "one.vskf", V1File(Cricut(Group("x=\"1\" y=\"2\" w=\"1\" h=\"1\"",
                                        ShapeSvg("x=\"0\" y=\"0\" w=\"1\" h=\"1\"", "emw=\"100\" emh=\"100\"",
                                                 Box(0, 0, 100, 100))))));
    CQN_VeskDocument document;
    const Opened opened = Open(path, document);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.error, VskfError::None);
    ASSERT_EQ(document.PageCount(), 1u);
    const auto shapes = GroupShapes(document);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->kind, ObjectKind::Shape);
    // The group's corner (1, 2) inches is (56, 112) legacy units, which times k gives 96.055 and
    // 192.110. The shape adds 56 both ways, so its far corner is (112, 168), or 192.110 and
    // 288.165.
    ExpectBounds(*shapes[0], 96.055, 192.110, 192.110, 288.165, 1e-3, "shape");
    ASSERT_EQ(shapes[0]->GetPathList().GetCount(), 1u);
    EXPECT_TRUE(shapes[0]->GetPathList().GetPath(0)->closed);
    // The mat is the document's, never the file's.
    EXPECT_EQ(document.mat_wu, 12000);
    EXPECT_EQ(document.mat_hu, 12000);
}

TEST(VersionOneFile, FilesWithoutDesignsToReadFail)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The first two give no usable root element. The other three are well-formed but break the
    // chain xml, vesklund, cricut_data at a different link each, and one break is enough to fail
    // the read.
    const Case cases[] = {
        {"not XML", "<xml><vesklund>"},
        {"no element", "<?xml version=\"1.0\"?>\n"},
        {"vesklund as top element", "<vesklund version_major=\"1\">" + Cricut("") + "</vesklund>"},
        {"no vesklund", "<xml><other>" + Cricut("") + "</other></xml>"},
        {"vesklund without cricut_data", V1File("<vesk2_data />")},
    };
    for (const Case& c : cases) {
        CQN_VeskDocument document;
        // A page and a mat size other than the usual 12000 are put in first, so that a read that
        // cleared or replaced either of them before failing would show in the checks below.
        document.SetCurrentPage(document.AppendPage(std::make_unique<CQN_VeskPage>(&document)));
        document.mat_wu = 24000;
        const Opened opened = Open(WriteFile("fail.vskf", c.text), document);
        EXPECT_FALSE(opened.ok) << c.what;
        EXPECT_EQ(opened.error, VskfError::NotLoadable) << c.what;
        EXPECT_EQ(document.PageCount(), 1u) << c.what;
        EXPECT_EQ(document.mat_wu, 24000) << c.what;
    }
}

TEST(VersionOneFile, EveryReadableGroupBecomesAGroupOfTheOnePage)
{
    // The first group holds only a font and a text, neither of which becomes an object, so the
    // group is left out; the second holds a shape and is kept. The pair therefore counts as one
    // group, and written twice as two.
    const std::string groups =
        Group("x=\"0\"", "<font name=\"A\" />\n<text />\n") +
        Group("", ShapeSvg("w=\"1\" h=\"1\"", "emw=\"10\" emh=\"10\"", Box(0, 0, 10, 10)));
    // An empty cricut_data still opens, with a page and no groups, while a missing one fails the
    // read. The loose shape in the last case stands outside the groups and adds nothing to the
    // page.
    for (const auto& [what, data, expectedGroups] :
         std::initializer_list<std::tuple<const char*, std::string, std::size_t>>{
             {"no groups", Cricut("", "mat_size_x=\"24\" mat_size_y=\"6\""), 0},
             {"one group without children", Cricut(groups), 1},
             {"two groups", Cricut(groups + groups + "<shape />\n"), 2}}) {
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(WriteFile("empty.vskf", V1File(data)), document).ok) << what;
        ASSERT_EQ(document.PageCount(), 1u) << what;
        EXPECT_EQ(document.GetCurrentPage()->GetRoot()->Children().size(), expectedGroups) << what;
    }
}

TEST(VersionOneFile, AddingToOpenDocumentAppendsOneNamedPage)
{
    CQN_VeskDocument document;
    document.Reset();
    document.SetCurrentPage(document.AppendPage(std::make_unique<CQN_VeskPage>(&document)));
    document.mat_wu = 24000;
    const std::int32_t firstId = document.GetPage(0)->GetId();
    // A counter behind the pages must not repeat an id.
    document.next_page_id = firstId;
    const fs::path path = WriteFile(
        "Sample Cards.vskf",
        V1File(Cricut(Group("", ShapeSvg("w=\"1\" h=\"1\"", "emw=\"10\" emh=\"10\"", Box(0, 0, 10, 10))))));
    ASSERT_TRUE(Open(path, document, VskfReadFlagMerge).ok);
    ASSERT_EQ(document.PageCount(), 2u);
    EXPECT_EQ(document.GetCurrentPage(), document.GetPage(1));
    EXPECT_NE(document.GetPage(1)->GetId(), firstId);
    const std::string name = document.GetPage(1)->name.ToUtf8();
    // The suffix " (Sample Cards)" is 15 characters long, so a size above 15 means that there is a
    // name in front of it too. The suffix is the file's name without its extension.
    EXPECT_TRUE(name.size() > 15 && name.ends_with(" (Sample Cards)")) << name;
    EXPECT_TRUE(document.page_name_suffix.IsEmpty());
    EXPECT_EQ(document.mat_wu, 24000);
    EXPECT_EQ(document.GetPage(1)->GetRoot()->Children().size(), 1u);
}

TEST(VersionOneFile, HasNoWriter)
{
    const fs::path path = Scratch("never-written.vskf");
    // A file left by an earlier run would make the exists check below fail although nothing was
    // written.
    fs::remove(path);
    CQN_VeskDocument document;
    CQN_VeskVskfV1 format;
    EXPECT_FALSE(format.WriteDocument(CQN_FilePath(path.string()), document, 0));
    EXPECT_EQ(format.GetLastError(), VskfError::NoWritableFormat);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(CreateProjectWriter(CQN_FilePath(path.string())), nullptr);
}

// === Conversion ==================================================================

TEST(VersionOneConversion, PointsKeepTheirFractionsAndPathsAreClosed)
{
    // Em box 56 at 1 inch: em units are legacy units. The group at (3, 0.5)
    // offsets its child by (168, 28).
    const std::string contour =
        "<path t=\"u\" >\n" + Pt(10.7, -3.6) + Pt(20.5, 0) + Pt(20.5, 10.25) + "</path>\n";
    const fs::path path = WriteFile(
        "start.vskf", V1File(Cricut(Group("x=\"3\" y=\"0.5\" w=\"1\" h=\"1\"",
                                          ShapeSvg("w=\"1\" h=\"1\"", "emw=\"56\" emh=\"56\"", contour)))));
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document).ok);
    const auto shapes = GroupShapes(document);
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_EQ(shapes[0]->GetPathList().GetCount(), 1u);
    const auto nodes = shapes[0]->GetPathList().GetPath(0)->Nodes();
    ASSERT_EQ(nodes.size(), 4u); // the closing line back to the start
    // Each row is the point plus the group's offset: 10.7 + 168 = 178.7 and -3.6 + 28 = 24.4.
    // Rounding 178.7 to 179 would shift the node by 0.3 * k = 0.51, far beyond the 1e-4 allowed.
    const double expected[4][2] = {{178.7, 24.4}, {188.5, 28}, {188.5, 38.25}, {178.7, 24.4}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(nodes[i].x, expected[i][0] * k, 1e-4) << i;
        EXPECT_NEAR(nodes[i].y, expected[i][1] * k, 1e-4) << i;
    }
}

// The outline of a turned box starts on its own corner and has no notch: a
// box of em 100 at 2 x 1 inches turned by 30 degrees lays its first corner
// out at (21.5026, -24.2487) legacy units (worked by hand from the layout).
TEST(VersionOneConversion, ATurnedBoxKeepsItsFirstCornerAndFourCorners)
{
    const fs::path path = WriteFile(
        "turned.vskf", V1File(Cricut(Group("w=\"2\" h=\"1\"", ShapeSvg("w=\"2\" h=\"1\" angle=\"30\"",
                                                                         "emw=\"100\" emh=\"100\"",
                                                                         Box(0, 0, 100, 100))))));
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document).ok);
    const auto shapes = GroupShapes(document);
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_EQ(shapes[0]->GetPathList().GetCount(), 1u);
    const auto nodes = shapes[0]->GetPathList().GetPath(0)->Nodes();
    ASSERT_EQ(nodes.size(), 5u) << "four corners and the close onto the first";
    // The box is 112 x 56 and turns about its centre (56, 28). Seen from there its first corner
    // (-56, -28) goes to -56 cos 30 + 28 sin 30 = -34.4974 and -56 sin 30 - 28 cos 30 = -52.2487;
    // adding the centre gives (21.5026, -24.2487).
    EXPECT_NEAR(nodes[0].x, 21.5026 * k, 1e-3);
    EXPECT_NEAR(nodes[0].y, -24.2487 * k, 1e-3);
}

TEST(VersionOneConversion, CurvesBecomeCubicsAndAnUnfinishedCurveEndsThePath)
{
    // An anchor after two "co" points ends a cubic. The last "co" at (30, 25) has no partner and
    // no anchor after it, so it is left out: the path ends at (30, 20) and is closed from there.
    const std::string contour = "<path>\n" + Pt(0, 0) + Pt(10, 0, "c") + Pt(20, 0, "co") + Pt(30, 10, "co") +
                                Pt(30, 20, "c") + Pt(30, 25, "co") + "</path>\n";
    const fs::path path =
        WriteFile("curve.vskf",
                  V1File(Cricut(Group("", ShapeSvg("w=\"1\" h=\"1\"", "emw=\"56\" emh=\"56\"", contour)))));
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(path, document).ok);
    const auto nodes = GroupShapes(document)[0]->GetPathList().GetPath(0)->Nodes();
    // Anchor, line, the cubic (two handles and its end), then the closing line.
    const double expected[6][3] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 1}, {30, 10, 1}, {30, 20, 0}, {0, 0, 0}};
    ASSERT_EQ(nodes.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(nodes[i].x, expected[i][0] * k, 1e-4) << i;
        EXPECT_NEAR(nodes[i].y, expected[i][1] * k, 1e-4) << i;
        EXPECT_EQ(nodes[i].IsControl(), expected[i][2] == 1) << i;
    }
}

TEST(VersionOneConversion, MissingOrZeroExtentsGiveFiniteGeometry)
{
    // Missing and zero are separate cases: an absent attribute has no value at all, while a
    // written zero is a value that would give an infinite scale if the size were divided by it.
    for (const auto& [what, child] : std::initializer_list<std::pair<const char*, std::string>>{
             {"shape without em box", ShapeSvg("w=\"1\" h=\"1\"", "", Box(0, 0, 1024, 1024))},
             {"shape with zero em box",
              ShapeSvg("w=\"1\" h=\"1\"", "emw=\"0\" emh=\"0\"", Box(0, 0, 1024, 1024))},
             {"glyph without advance",
              "<glyph w=\"1\" h=\"1\" ><outlines >" + Box(0, 0, 1024, 1024) + "</outlines></glyph>"},
             {"glyph with zero advance", "<glyph w=\"1\" h=\"1\" advance_width=\"0\" ><outlines >" +
                                             Box(0, 0, 1024, 1024) + "</outlines></glyph>"}}) {
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(WriteFile("extent.vskf", V1File(Cricut(Group("", child)))), document).ok) << what;
        // The em box or advance width falls back to 1024 units, which the
        // 1-inch object fills.
        ExpectBounds(*GroupShapes(document)[0], 0, 0, 56 * k, 56 * k, 1e-3, what);
    }
}

TEST(VersionOneConversion, GlyphLaysItsAdvanceWidthOverItsWidth)
{
    // The em is 1024 units high and the advance 512 wide, and each is fitted to one inch, so the
    // directions scale differently: 56 / 512 in x and 56 / 1024 in y. With x at 0.5 inch the
    // outline runs from 28 to 28 + 56 = 84.
    const std::string glyph =
        "<glyph id=\"65\" x=\"0.5\" y=\"0\" w=\"1\" h=\"1\" advance_width=\"512\" ><font "
        "name=\"Any\" /><outlines >" +
        Box(0, 0, 512, 1024) + "</outlines></glyph>";
    CQN_VeskDocument document;
    ASSERT_TRUE(Open(WriteFile("glyph.vskf", V1File(Cricut(Group("", glyph)))), document).ok);
    ExpectBounds(*GroupShapes(document)[0], 28 * k, 0, 84 * k, 56 * k, 1e-3, "glyph");
}

TEST(VersionOneConversion, BlackoutDropsInnerContoursAndShadowConvertsTheGrownOutline)
{
    // Em box 1024 at 1024/56 inches: one em unit is one legacy unit.
    const std::string ring = Box(0, 0, 1000, 1000) + Box(300, 300, 700, 700);
    const std::string size = "w=\"18.285714285714285\" h=\"18.285714285714285\"";
    struct Case
    {
        const char* style;
        std::string paths;
        std::size_t expectedPaths;
        double outer0, outer1;
    };
    // That is 0.031 x 1024. The small 0.001 term is worth 1.024 legacy units, or 1.76 on the page,
    // so the tolerance of 0.1 below would catch its loss.
    const double grow = 31.744; // (3 / 100 + 0.001) x 1024
    // Both contours of the ring have the type "u", so blackout cannot tell the inner one by its
    // mark. shadow_size is written for each style, so the normal and plain blackout cases also
    // show that it has no effect there.
    const Case cases[] = {
        {"normal", ring, 2, 0, 1000},
        {"blackout", ring, 1, 0, 1000},
        // A contour the file marks as inside goes in blackout without marking.
        {"blackout", Box(0, 0, 1000, 1000) + Box(1200, 0, 1300, 100, "i"), 1, 0, 1000},
        {"shadow", ring, 2, -grow, 1000 + grow},
        {"shadow_blackout", ring, 1, -grow, 1000 + grow},
    };
    for (const Case& c : cases) {
        const std::string attributes = size + " style=\"" + c.style + "\" shadow_size=\"3\"";
        CQN_VeskDocument document;
        ASSERT_TRUE(Open(WriteFile("ring.vskf",
                                   V1File(Cricut(Group(
                                       "", ShapeSvg(attributes, "emw=\"1024\" emh=\"1024\"", c.paths))))),
                         document)
                        .ok)
            << c.style;
        CQN_VeskObject& shape = *GroupShapes(document)[0];
        const CQN_VeskPathList& list = shape.GetPathList();
        ASSERT_EQ(list.GetCount(), c.expectedPaths) << c.style;
        const CQN_VeskBounds outer = list.GetPath(0)->GetBounds();
        EXPECT_NEAR(outer.x0, c.outer0 * k, 0.1) << c.style;
        EXPECT_NEAR(outer.x1, c.outer1 * k, 0.1) << c.style;
        EXPECT_NEAR(outer.y1, c.outer1 * k, 0.1) << c.style;
        if (std::string(c.style) == "shadow") {
            // The hole of the grown ring shrinks by the same distance.
            const CQN_VeskBounds hole = list.GetPath(1)->GetBounds();
            EXPECT_NEAR(hole.x0, (300 + grow) * k, 0.1);
            EXPECT_NEAR(hole.x1, (700 - grow) * k, 0.1);
        }
    }
}

// === Shapes and glyphs read straight into design objects =================================

TEST(VersionOneObjects, ShapeAndGlyphReadIntoDesignObjects)
{
    // The elements are handed to the format directly, with no file, group or page. Here an inch is
    // exactly 96 units and k plays no part: x = 1 and w = 2 give 96 to 288.
    CQN_XmlReader xml;
    const std::string text =
        "<r><shape x=\"1\" y=\"1\" w=\"2\" h=\"1\" weld=\"true\" ><outlines emw=\"96\" emh=\"96\" "
        "emx=\"77\" >" +
        Box(0, 0, 96, 96) +
        "</outlines></shape>"
        "<glyph x=\"0\" y=\"0\" w=\"1\" h=\"2\" advance_width=\"512\" ><outlines >" +
        Box(256, 0, 512, 1024) + "</outlines></glyph></r>";
    ASSERT_TRUE(xml.LoadFromMemory(text));
    CQN_XmlNode shapeElement = xml.GetRoot().FirstElementChild();
    CQN_VeskVskfV1 format;
    CQN_VeskObjectShape shape;
    ASSERT_TRUE(format.ReadShape(shape, shapeElement));
    EXPECT_TRUE(shape.GetWeld());
    ExpectBounds(shape, 96, 96, 288, 192, 1e-6, "shape");
    // Advance 512 of 1024 over 1 inch: the outline's em x 256..512 is half an
    // inch wide and starts half an inch in; its full em height is 2 inches.
    CQN_VeskObjectGlyph glyph;
    ASSERT_TRUE(format.ReadGlyph(glyph, shapeElement.NextElementSibling()));
    ExpectBounds(glyph, 48, 0, 96, 192, 1e-6, "glyph");
}

// ReadPathList alone applies no placement or scale, so nodes keep the coordinates as written. It
// adds no closing line either: a path counts as closed by how near its ends are.
TEST(VersionOneObjects, OutlinePointsMakePathsOfLinesAndCurves)
{
    struct Case
    {
        const char* what;
        std::string points;
        std::size_t nodes;
        bool closed;
        double secondX;
    };
    // In the first case the last point lies 0.4 from the first, which still counts as meeting, and
    // it stays as the fourth node. In the last case the single control point (5, 0) and the anchor
    // (10, 10) both go, so the second node is (20, 20).
    const Case cases[] = {
        {"closed when the ends meet", Pt(0, 0) + Pt(10, 0) + Pt(10, 10) + Pt(0, 0.4), 4, true, 10},
        {"open otherwise", Pt(0, 0) + Pt(10, 0) + Pt(10, 10), 3, false, 10},
        {"\"c\" is an anchor", Pt(0, 0) + Pt(10, 0, "c") + Pt(10, 10, "c"), 3, false, 10},
        {"two control points and an anchor make a cubic",
         Pt(0, 0) + Pt(5, 0, "co") + Pt(10, 5, "co") + Pt(10, 10), 4, false, 5},
        {"one control point drops its anchor", Pt(0, 0) + Pt(5, 0, "co") + Pt(10, 10) + Pt(20, 20), 2, false,
         20},
    };
    for (const Case& c : cases) {
        CQN_XmlReader xml;
        // The second, empty path must add nothing, hence the count of one below; t="i" is what
        // makes the first one Inner.
        ASSERT_TRUE(xml.LoadFromMemory("<outlines emx=\"5\" ><path t=\"i\" s=\"7\" >" + c.points + "</path>" +
                                       "<path /></outlines>"));
        CQN_VeskVskfV1 format;
        CQN_VeskObjectShape shape;
        ASSERT_TRUE(format.ReadPathList(shape, xml.GetRoot()));
        ASSERT_EQ(shape.GetPathList().GetCount(), 1u) << c.what;
        const CQN_VeskPath& path = *shape.GetPathList().GetPath(0);
        EXPECT_EQ(path.Nodes().size(), c.nodes) << c.what;
        EXPECT_EQ(path.closed, c.closed) << c.what;
        EXPECT_EQ(path.containment, PathContainment::Inner) << c.what;
        // Version-1 coordinates carry no offsets, whatever keys stand beside them.
        EXPECT_EQ(path.Nodes()[1].x, c.secondX) << c.what;
    }
}
