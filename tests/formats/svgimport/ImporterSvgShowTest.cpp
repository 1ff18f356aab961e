// Files written the way design sites and web tools write them: each is
// imported, exported and drawn by rsvg-convert beside the source, and the
// imported objects carry the sizes and colours the file states.
#include "OutsideRenderer.h"

#include "../CutRuns.h"

#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGlyph.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <malloc.h>
#include <cmath>
#include <fstream>
#include <functional>
#include <regex>
#include <tuple>

namespace {

constexpr double kInch = 96; // internal units
constexpr double kMm = 96 / 25.4;

std::string Svg(const std::string& attributes, const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + attributes +
           ">" + body + "</svg>";
}

void Collect(CQN_VeskObject& object, ObjectKind kind, std::vector<CQN_VeskObject*>& out)
{
    if (object.kind == kind)
        out.push_back(&object);
    for (const auto& child : object.Children())
        Collect(*child, kind, out);
}

std::vector<CQN_VeskObject*> Shapes(CQN_VeskObject& object)
{
    std::vector<CQN_VeskObject*> out;
    Collect(object, ObjectKind::Shape, out);
    return out;
}

std::unique_ptr<CQN_VeskObject> Import(const std::string& text)
{
    CQN_VeskObjectImporterSvg importer(96);
    return importer.ImportFromMemory(text.data(), text.size(), ImportKeepCoordinates | ImportSvgAt96);
}

void ExpectBounds(const CQN_VeskBounds& b, double x0, double y0, double x1, double y1, const std::string& what)
{
    EXPECT_NEAR(b.x0, x0, 0.01) << what;
    EXPECT_NEAR(b.y0, y0, 0.01) << what;
    EXPECT_NEAR(b.x1, x1, 0.01) << what;
    EXPECT_NEAR(b.y1, y1, 0.01) << what;
}

/// The fixture's outlines against rsvg-convert's drawing of it; answers the export.
std::string ExpectDrawnAlike(const std::string& text, const std::string& name, FontSet* fonts = nullptr)
{
    if (!outside::HaveRsvgConvert()) {
        std::cout << "rsvg-convert is not installed: the drawing of " << name << " is not compared\n";
        return std::string();
    }
    const outside::Comparison drawn = outside::ImportExportAndDraw(text, name, fonts);
    [&] {
    ASSERT_TRUE(drawn.design) << name;
    ASSERT_TRUE(drawn.source && drawn.exported) << name << ": rsvg-convert could not draw the files";
    EXPECT_GE(drawn.overlap, 0.97) << name << ": ink overlap with rsvg-convert's drawing of the source";
    }();
    return drawn.exportedText;
}

TEST(ImporterSvgShow, ViewBoxesScaleAsPreserveAspectRatioSays)
{
    struct Case
    {
        const char* aspect;
        double x0, y0, x1, y1;
    };
    // A 400 x 100 view box in a 4 x 2 inch viewport: meet scales both axes by
    // an inch per 100 units and centres the drawing; none stretches it.
    const Case cases[] = {
        {"", 0, 0.5 * kInch, 4 * kInch, 1.5 * kInch},
        {"preserveAspectRatio=\"xMidYMid meet\"", 0, 0.5 * kInch, 4 * kInch, 1.5 * kInch},
        {"preserveAspectRatio=\"xMinYMax\"", 0, kInch, 4 * kInch, 2 * kInch},
        {"preserveAspectRatio=\"none\"", 0, 0, 4 * kInch, 2 * kInch},
    };
    for (const Case& c : cases) {
        const std::string text = Svg(std::string("width=\"4in\" height=\"2in\" viewBox=\"0 0 400 100\" ") + c.aspect,
                                     "<rect width=\"400\" height=\"100\" fill=\"#234\"/>");
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << c.aspect;
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), 1u) << c.aspect;
        ExpectBounds(shapes[0]->GetBounds(), c.x0, c.y0, c.x1, c.y1, c.aspect);
        ExpectDrawnAlike(text, "aspect");
    }
    // Slice fills the viewport and lets the view box overflow it.
    const std::string slice = Svg("width=\"2in\" height=\"2in\" viewBox=\"0 0 200 100\" preserveAspectRatio=\"xMinYMid slice\"",
                                  "<rect width=\"200\" height=\"100\"/>");
    auto design = Import(slice);
    ASSERT_NE(design, nullptr);
    ExpectBounds(Shapes(*design)[0]->GetBounds(), 0, 0, 4 * kInch, 2 * kInch, "slice");
}

TEST(ImporterSvgShow, LengthsKeepTheirUnits)
{
    const std::string text = Svg("width=\"200mm\" height=\"100mm\"",
                                 "<rect x=\"10mm\" y=\"1in\" width=\"50%\" height=\"2em\" style=\"font-size:12pt\"/>"
                                 "<circle cx=\"1in\" cy=\"2.5cm\" r=\"5mm\" fill=\"#800\"/>"
                                 "<line x1=\"1pc\" y1=\"90mm\" x2=\"150mm\" y2=\"90mm\" stroke=\"#000\" stroke-width=\"1\"/>");
    auto design = Import(text);
    ASSERT_NE(design, nullptr);
    const auto shapes = Shapes(*design);
    ASSERT_EQ(shapes.size(), 3u);
    // 50% of the 200 mm viewport, 2em of 12 pt: 100 mm wide, 24 pt high.
    ExpectBounds(shapes[0]->GetBounds(), 10 * kMm, kInch, 110 * kMm, kInch + 24.0 / 72 * kInch, "rect");
    ExpectBounds(shapes[1]->GetBounds(), kInch - 5 * kMm, 25 * kMm - 5 * kMm, kInch + 5 * kMm, 30 * kMm, "circle");
    EXPECT_NEAR(shapes[2]->GetBounds().x0, kInch / 6, 0.01) << "one pica";
    ExpectDrawnAlike(text, "units");

    // A negative or missing size draws nothing.
    auto none = Import(Svg("width=\"100\" height=\"100\"",
                           "<rect width=\"-5\" height=\"5\"/><circle cx=\"5\" cy=\"5\"/><ellipse rx=\"3\" ry=\"-1\"/>"
                           "<circle r=\"-2\"/><rect x=\"1\" width=\"4\" height=\"4\"/>"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Shapes(*none).size(), 1u);
}

TEST(ImporterSvgShow, SymbolsAndNestedViewportsPlaceAndClipTheirContent)
{
    const std::string text =
        Svg("width=\"200\" height=\"200\"",
            "<defs><symbol id=\"icon\" viewBox=\"0 0 24 24\"><path d=\"M0 0H24V24H0Z\" fill=\"#036\"/></symbol></defs>"
            "<use xlink:href=\"#icon\" x=\"10\" y=\"100\" width=\"96\" height=\"96\"/>"
            "<svg x=\"50\" y=\"0\" width=\"50\" height=\"50\" viewBox=\"0 0 10 10\">"
            "<rect x=\"-5\" y=\"2\" width=\"20\" height=\"4\" fill=\"#a30\"/></svg>");
    auto design = Import(text);
    ASSERT_NE(design, nullptr);
    const auto shapes = Shapes(*design);
    ASSERT_GE(shapes.size(), 2u);
    ExpectBounds(shapes[0]->GetBounds(), 10, 100, 106, 196, "the symbol at 96 units");
    // The nested viewport's rectangle, 50 units from the left, clips the bar.
    CQN_VeskObject* bar = shapes[1];
    ASSERT_NE(bar->parent, nullptr);
    EXPECT_EQ(bar->parent->GetClip(), ClipMode::Parent);
    ExpectBounds(bar->parent->Children().back()->GetBounds(), 50, 0, 100, 50, "the viewport clip");
    ExpectDrawnAlike(text, "viewports");
}

TEST(ImporterSvgShow, ColoursOfTheWebComeInAsWritten)
{
    struct Case
    {
        const char* fill;
        double red, green, blue, opacity;
    };
    const Case cases[] = {
        {"fill=\"currentColor\" color=\"#0a0\"", 0, 0xaa / 255.0, 0, 1},
        {"fill=\" red \"", 1, 0, 0, 1},
        {"fill=\"RGB(0,0,255)\"", 0, 0, 1, 1},
        {"fill=\"rgba(255,0,0,0.5)\"", 1, 0, 0, 0.5},
        {"fill=\"hsl(120, 100%, 25%)\"", 0, 128 / 255.0, 0, 1},
        {"fill=\"hsla(240,100%,50%,.25)\"", 0, 0, 1, 0.25},
        {"fill=\"#ff000080\"", 1, 0, 0, 128 / 255.0},
        {"fill=\"#0f03\" fill-opacity=\"0.5\"", 0, 1, 0, 0.5 * 0x33 / 255.0},
        {"style=\"fill:/* a note */ #00f\"", 0, 0, 1, 1},
        {"fill=\"url(#nothing) #0f0\"", 0, 1, 0, 1},
        {"fill=\"red\" fill-opacity=\"1.7\"", 1, 0, 0, 1},
    };
    std::string body;
    for (const Case& c : cases) {
        const std::string text = Svg("width=\"50\" height=\"50\"", std::string("<rect width=\"40\" height=\"40\" ") + c.fill + "/>");
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << c.fill;
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), 1u) << c.fill;
        CQN_Color colour;
        ASSERT_EQ(shapes[0]->fill_type, FillType::Color) << c.fill;
        (void)shapes[0]->GetFillColor(colour);
        EXPECT_NEAR(colour.red, c.red, 1e-3) << c.fill;
        EXPECT_NEAR(colour.green, c.green, 1e-3) << c.fill;
        EXPECT_NEAR(colour.blue, c.blue, 1e-3) << c.fill;
        double opacity = 0;
        (void)shapes[0]->GetFillOpacity(opacity);
        EXPECT_NEAR(opacity, c.opacity, 1e-6) << c.fill;
    }
    // A reference to nothing without a fallback paints nothing.
    auto none = Import(Svg("width=\"50\" height=\"50\"", "<rect width=\"40\" height=\"40\" fill=\"url(#nothing)\"/>"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Shapes(*none)[0]->fill_type, FillType::None);
}

// A concave quadrilateral of area 69120 with a spike out of its top corner
// and a square inside it winding the same way: the default rule fills the
// square, so the outline is the quadrilateral alone.
TEST(ImporterSvgShow, NonzeroFillWithASpikeKeepsItsShape)
{
    const std::string text =
        Svg("width=\"768\" height=\"864\"", "<path d=\"M96 96 L96 768 L288 384 L576 768 L96 96 L300 200 Z "
                                            "M110 500 L110 550 L160 550 L160 500 Z\" "
                                            "fill=\"#000000\"/>");
    auto design = Import(text);
    ASSERT_NE(design, nullptr);
    const auto shapes = Shapes(*design);
    ASSERT_EQ(shapes.size(), 1u);
    // Straight sides come back as lines, so the anchors give the area.
    double sum = 0;
    const CQN_VeskPathList& outline = shapes[0]->GetPathList();
    for (std::size_t i = 0; i < outline.GetCount(); ++i) {
        const CQN_VeskPath& path = *outline.GetPath(i);
        for (std::size_t k = 0; k < path.GetNodeCount(); ++k) {
            const CQN_VeskPathNode& a = *path.GetNode(k);
            const CQN_VeskPathNode& b = *path.GetNode((k + 1) % path.GetNodeCount());
            ASSERT_TRUE(a.IsAnchor());
            sum += a.x * b.y - b.x * a.y;
        }
    }
    EXPECT_NEAR(std::fabs(sum) / 2, 69120, 1);
    ExpectBounds(shapes[0]->GetBounds(), 96, 96, 576, 768, "spike");
    ExpectDrawnAlike(text, "spike");
}

TEST(ImporterSvgShow, NonzeroFillsKeepNoHoleTheFileDoesNotHave)
{
    // Both squares wind the same way.
    const std::string squares = "d=\"M10 10H90V90H10Z M30 30H70V70H30Z\"";
    struct Case
    {
        std::string rule;
        size_t subpaths;
    };
    for (const Case& c : {Case{"fill=\"#135\"", 1}, Case{"fill=\"#135\" fill-rule=\"evenodd\"", 2},
                          Case{"fill=\"none\" stroke=\"#000\"", 2}}) {
        const std::string text = Svg("width=\"100\" height=\"100\"", "<path " + squares + " " + c.rule + "/>");
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << c.rule;
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), 1u) << c.rule;
        EXPECT_EQ(shapes[0]->GetPathList().GetCount(), c.subpaths) << c.rule;
        ExpectBounds(shapes[0]->GetBounds(), 10, 10, 90, 90, c.rule);
        ExpectDrawnAlike(text, "nonzero");
    }
    // Stars drawn in one stroke each, apart: the default rule fills their middles.
    const std::string stars = "d=\"M25 5 L40 45 L2 20 H48 L10 45 Z M75 55 L90 95 L52 70 H98 L60 95 Z\"";
    for (const auto& [rule, anchors] : std::initializer_list<std::pair<std::string, size_t>>{
             {"fill=\"#135\"", 11}, {"fill=\"#135\" fill-rule=\"evenodd\"", 6}}) {
        const std::string text = Svg("width=\"100\" height=\"100\"", "<path " + stars + " " + rule + "/>");
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << rule;
        const CQN_VeskPathList& outline = Shapes(*design)[0]->GetPathList();
        ASSERT_EQ(outline.GetCount(), 2u) << rule;
        EXPECT_EQ(outline.GetPath(0)->GetNodeCount(), anchors) << rule;
        EXPECT_EQ(outline.GetPath(1)->GetNodeCount(), anchors) << rule;
        ExpectDrawnAlike(text, "stars");
    }
    // Opposite windings make the same hole under both rules: the curves stay.
    auto ring = Import(Svg("width=\"100\" height=\"100\"", "<path d=\"M10 10H90V90H10Z M30 30V70H70V30Z\"/>"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(Shapes(*ring)[0]->GetPathList().GetCount(), 2u);
}

// A subpath moved to and closed at once draws nothing, but must not spoil
// the rest of its path: path data has to begin with a move (SVG path
// grammar), and a close must not join the subpath before it. rsvg-convert
// draws the source; the export must draw the same.
TEST(ImporterSvgShow, ASubpathOfNoLengthLeavesTheRestOfThePathDrawn)
{
    for (const std::string& path : {
             std::string("d=\"M 150 150 Z M 20 20 L 80 20 L 20 80 Z\" fill=\"#000\""),
             std::string("d=\"M 20 20 L 80 20 L 20 80 M 150 150 Z\" fill=\"none\" stroke=\"#000\" stroke-width=\"3\""),
         }) {
        const std::string text = Svg("width=\"200\" height=\"200\"", "<path " + path + "/>");
        const std::string exported = ExpectDrawnAlike(text, "no-length");
        const std::regex data(R"re((^|\s)d="\s*([^"]*)")re");
        for (auto m = std::sregex_iterator(exported.begin(), exported.end(), data); m != std::sregex_iterator(); ++m) {
            const std::string d = (*m)[2].str();
            ASSERT_FALSE(d.empty()) << path;
            EXPECT_TRUE(d[0] == 'M' || d[0] == 'm') << path << ": path data " << d;
        }
    }
}

TEST(ImporterSvgShow, PatternTilesCoverOnlyTheShapesTheyFill)
{
    const std::string text = Svg(
        "width=\"400\" height=\"200\"",
        "<defs><pattern id=\"dots\" patternUnits=\"objectBoundingBox\" patternContentUnits=\"objectBoundingBox\" "
        "width=\".25\" height=\".5\"><rect width=\".125\" height=\".25\" fill=\"#06c\"/></pattern></defs>"
        "<rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"url(#dots)\"/>"
        "<rect x=\"200\" y=\"100\" width=\"200\" height=\"100\" fill=\"url(#dots)\"/>");
    const size_t before = mallinfo2().uordblks;
    auto design = Import(text);
    ASSERT_NE(design, nullptr);
    EXPECT_LT(mallinfo2().uordblks - std::min(before, mallinfo2().uordblks), size_t{100} << 20)
        << "memory the imported design holds";
    // Four by two tiles in each rectangle, those that touch its edges too.
    const auto shapes = Shapes(*design);
    EXPECT_LE(shapes.size(), 2u * (6 * 4 + 1));
    for (CQN_VeskObject* shape : shapes) {
        const CQN_VeskBounds b = shape->GetBounds();
        EXPECT_TRUE((b.x0 >= -50 && b.x1 <= 250 && b.y0 >= -50 && b.y1 <= 150) ||
                    (b.x0 >= 150 && b.x1 <= 450 && b.y0 >= 50 && b.y1 <= 250))
            << "a tile lies outside both rectangles";
    }
    ExpectDrawnAlike(text, "pattern");

    // A tile far smaller than its shape is not built a million times over.
    const std::string tiny = Svg("width=\"4000\" height=\"4000\"",
                                 "<defs><pattern id=\"p\" width=\".0001\" height=\".0001\">"
                                 "<rect width=\"1\" height=\"1\"/></pattern></defs>"
                                 "<rect width=\"4000\" height=\"4000\" fill=\"url(#p)\"/>");
    auto bounded = Import(tiny);
    ASSERT_NE(bounded, nullptr);
    const auto alone = Shapes(*bounded);
    ASSERT_EQ(alone.size(), 1u) << "the shape keeps its outline";
    EXPECT_EQ(alone[0]->fill_type, FillType::None);
}

TEST(ImporterSvgShow, SwitchDrawsItsFirstChildThatApplies)
{
    const std::string text = Svg("width=\"100\" height=\"100\"",
                                 "<switch><rect systemLanguage=\"xx\" width=\"90\" height=\"90\" fill=\"#f00\"/>"
                                 "<rect requiredExtensions=\"http://example.org/x\" width=\"80\" height=\"80\"/>"
                                 "<rect x=\"20\" y=\"20\" width=\"30\" height=\"30\" fill=\"#080\"/>"
                                 "<rect width=\"70\" height=\"70\"/></switch>"
                                 "<switch><circle systemLanguage=\"fr, en-GB\" cx=\"80\" cy=\"80\" r=\"10\"/></switch>");
    auto design = Import(text);
    ASSERT_NE(design, nullptr);
    const auto shapes = Shapes(*design);
    ASSERT_EQ(shapes.size(), 2u);
    ExpectBounds(shapes[0]->GetBounds(), 20, 20, 50, 50, "the plain child");
    ExpectBounds(shapes[1]->GetBounds(), 70, 70, 90, 90, "a language that matches");
    ExpectDrawnAlike(text, "switch");
}

TEST(ImporterSvgShow, VisibilityOpacityAndPrefixedElements)
{
    auto design = Import(Svg("xmlns:s=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"",
                             "<g visibility=\"hidden\"><rect width=\"10\" height=\"10\"/>"
                             "<rect x=\"20\" width=\"10\" height=\"10\" visibility=\"visible\"/></g>"
                             "<s:rect x=\"40\" width=\"10\" height=\"10\"/>"
                             "<other:rect xmlns:other=\"urn:x\" x=\"60\" width=\"10\" height=\"10\"/>"));
    ASSERT_NE(design, nullptr);
    const auto shapes = Shapes(*design);
    ASSERT_EQ(shapes.size(), 3u) << "an element of another namespace is not SVG";
    EXPECT_FALSE(shapes[0]->IsVisible());
    EXPECT_TRUE(shapes[1]->IsVisible()) << "visible again inside a hidden group";
    EXPECT_TRUE(shapes[2]->IsVisible());
    EXPECT_NEAR(shapes[2]->GetBounds().x0, 40, 1e-6);
}

TEST(ImporterSvgShow, ClipPathsInTheirOwnUnitsAndTransforms)
{
    struct Case
    {
        const char* name;
        std::string body;
        CQN_VeskBounds clip;
    };
    const Case cases[] = {
        {"bounding box units",
         "<defs><clipPath id=\"c\" clipPathUnits=\"objectBoundingBox\"><rect width=\".5\" height=\"1\"/></clipPath></defs>"
         "<rect x=\"20\" y=\"20\" width=\"60\" height=\"40\" fill=\"#363\" clip-path=\"url(#c)\"/>",
         {20, 20, 50, 60}},
        {"transformed",
         "<defs><clipPath id=\"c\" transform=\"translate(30 10)\"><rect width=\"20\" height=\"20\"/></clipPath></defs>"
         "<rect x=\"20\" y=\"20\" width=\"60\" height=\"40\" fill=\"#363\" clip-path=\"url(#c)\"/>",
         {30, 10, 50, 30}},
    };
    for (const Case& c : cases) {
        const std::string text = Svg("width=\"100\" height=\"100\"", c.body);
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << c.name;
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), 2u) << c.name;
        ExpectBounds(shapes[1]->GetBounds(), c.clip.x0, c.clip.y0, c.clip.x1, c.clip.y1, c.name);
        ExpectDrawnAlike(text, "clip");
    }
    // Lines have bounds without height or width, where bounding-box units
    // mean nothing: such a clip path is ignored and the line comes in whole.
    for (const auto& [line, units, bounds] : std::initializer_list<std::tuple<const char*, const char*, CQN_VeskBounds>>{
             {"M10 50H290", "width=\".5\" height=\"1\"", {10, 50, 290, 50}},
             {"M50 10V90", "width=\"1\" height=\".5\"", {50, 10, 50, 90}}}) {
        const std::string text =
            Svg("width=\"300\" height=\"100\"",
                std::string("<clipPath id=\"c\" clipPathUnits=\"objectBoundingBox\"><rect ") + units +
                    "/></clipPath><path d=\"" + line + "\" stroke=\"#c00\" stroke-width=\"20\" clip-path=\"url(#c)\"/>");
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << line;
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), 1u) << line << ": no clip outline is kept";
        ExpectBounds(shapes[0]->GetBounds(), bounds.x0, bounds.y0, bounds.x1, bounds.y1, line);
        ExpectDrawnAlike(text, "clip-on-a-line");
    }
    // A clip on the outermost svg element and on a clip path's own child.
    const std::string nested = Svg(
        "width=\"100\" height=\"100\" clip-path=\"url(#outer)\"",
        "<defs><clipPath id=\"inner\"><rect x=\"0\" y=\"0\" width=\"60\" height=\"100\"/></clipPath>"
        "<clipPath id=\"outer\"><rect x=\"20\" y=\"0\" width=\"80\" height=\"70\" clip-path=\"url(#inner)\"/></clipPath></defs>"
        "<rect width=\"100\" height=\"100\" fill=\"#246\"/>");
    ASSERT_NE(Import(nested), nullptr);
    const std::string exported = ExpectDrawnAlike(nested, "nested-clip");
    if (!exported.empty()) {
        // Shapes inside a clip path state its clip rule; the shapes it clips their fill rule.
        const size_t clip = exported.find("<clipPath");
        ASSERT_NE(clip, std::string::npos);
        const std::string inside = exported.substr(clip, exported.find("</clipPath>", clip) - clip);
        EXPECT_NE(inside.find("clip-rule:evenodd"), std::string::npos);
        EXPECT_EQ(inside.find("fill-rule"), std::string::npos);
        EXPECT_NE(exported.find("fill-rule:evenodd;fill:#224466"), std::string::npos);
    }
}

TEST(ImporterSvgShow, MasksTakeTheirContentUnitsAndRegion)
{
    // Content in fractions of the masked square; a region in user space that
    // leaves a quarter of the second square; the default region, 10 % beyond
    // the third square's edges, around content that reaches far past it.
    const std::string text =
        Svg("width=\"600\" height=\"300\"",
            "<mask id=\"a\" maskContentUnits=\"objectBoundingBox\"><rect width=\"1\" height=\"0.5\" "
            "fill=\"#fff\"/></mask>"
            "<mask id=\"b\" maskUnits=\"userSpaceOnUse\" x=\"200\" y=\"0\" width=\"50\" height=\"50\">"
            "<rect width=\"600\" height=\"300\" fill=\"#fff\"/></mask>"
            "<mask id=\"c\"><rect width=\"600\" height=\"300\" fill=\"#fff\"/></mask>"
            "<rect x=\"20\" y=\"20\" width=\"100\" height=\"100\" fill=\"#0a0\" mask=\"url(#a)\"/>"
            "<rect x=\"200\" y=\"0\" width=\"100\" height=\"100\" fill=\"#0a0\" mask=\"url(#b)\"/>"
            "<rect x=\"400\" y=\"50\" width=\"100\" height=\"100\" fill=\"#0a0\" stroke=\"#000\" "
            "stroke-width=\"60\" "
            "mask=\"url(#c)\"/>");
    ASSERT_NE(Import(text), nullptr);
    ExpectDrawnAlike(text, "mask-units");
}

TEST(ImporterSvgShow, ATransformedElementsClipAndMaskMoveWithItOnce)
{
    // The clip path and the mask are in the user space of the element that
    // refers to them: its transform places them once, with the element.
    struct Case
    {
        const char* name;
        std::string body;
        CQN_VeskBounds acting; ///< the clip or mask geometry on the page
    };
    const std::string clip = "<clipPath id=\"a\"><rect width=\"40\" height=\"40\"/></clipPath>";
    const Case cases[] = {
        {"a moved group",
         clip + "<g transform=\"translate(100 0)\" clip-path=\"url(#a)\"><rect width=\"80\" height=\"80\" "
                "fill=\"#363\"/></g>",
         {100, 0, 140, 40}},
        {"a moved and scaled shape",
         clip + "<rect transform=\"translate(100 0) scale(.5)\" width=\"160\" height=\"160\" fill=\"#363\" "
                "clip-path=\"url(#a)\"/>",
         {100, 0, 120, 20}},
        {"a moved group with a mask",
         "<mask id=\"m\"><rect width=\"40\" height=\"40\" fill=\"#fff\"/></mask>"
         "<g transform=\"translate(100 0)\" mask=\"url(#m)\"><rect width=\"80\" height=\"80\" fill=\"#363\"/></g>",
         {100, 0, 140, 40}},
        {"a use placed by x",
         clip + "<defs><rect id=\"r\" width=\"80\" height=\"80\" fill=\"#363\"/></defs>"
                "<use xlink:href=\"#r\" x=\"100\" clip-path=\"url(#a)\"/>",
         {100, 0, 140, 40}},
        {"a moved use",
         clip + "<defs><rect id=\"r\" width=\"80\" height=\"80\" fill=\"#363\"/></defs>"
                "<use xlink:href=\"#r\" transform=\"translate(100 0)\" clip-path=\"url(#a)\"/>",
         {100, 0, 140, 40}},
    };
    for (const Case& c : cases) {
        const std::string text = Svg("width=\"200\" height=\"100\"", c.body);
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << c.name;
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), 2u) << c.name;
        ExpectBounds(shapes[1]->GetBounds(), c.acting.x0, c.acting.y0, c.acting.x1, c.acting.y1, c.name);
        ExpectDrawnAlike(text, "moved-clip");
    }
}

TEST(ImporterSvgShow, StrokesKeepTheirWidthsUnderTransforms)
{
    // Widths of 0.5, 4 and 10 units drawn three times as large: 1.5, 12 and 30.
    const std::string text =
        Svg("width=\"400\" height=\"300\"",
            "<g transform=\"translate(10 10) scale(3)\">"
            "<path d=\"M5 5 H115\" fill=\"none\" stroke=\"#c00\" stroke-width=\"0.5\"/>"
            "<path d=\"M5 25 C35 5 75 45 115 25\" fill=\"none\" stroke=\"#05a\" stroke-width=\"4\"/>"
            "<rect x=\"20\" y=\"50\" width=\"80\" height=\"25\" fill=\"#fc0\" stroke=\"#063\" "
            "stroke-width=\"10\"/>"
            "</g>");
    auto design = Import(text);
    ASSERT_NE(design, nullptr);
    const auto shapes = Shapes(*design);
    ASSERT_EQ(shapes.size(), 3u);
    const double widths[] = {1.5, 12, 30};
    for (size_t i = 0; i < shapes.size(); ++i) {
        double width = 0;
        (void)shapes[i]->GetStrokeWidth(width);
        EXPECT_NEAR(width, widths[i], 1e-9) << "shape " << i;
    }
    const std::string exported = ExpectDrawnAlike(text, "stroke-widths");
    if (!exported.empty()) {
        for (const char* written : {"stroke-width:1.5;", "stroke-width:12;", "stroke-width:30;"})
            EXPECT_NE(exported.find(written), std::string::npos) << written;
    }
}

TEST(ImporterSvgShow, ClipPathsFillByTheirClipRule)
{
    // A five-pointed star drawn in one stroke: the default rule fills its
    // middle, evenodd leaves a pentagon there.
    const std::string star = "d=\"M50 5 L79 95 L2 39 H98 L21 95 Z\"";
    struct Case
    {
        const char* name;
        std::string clip; ///< the clipPath element
        size_t subpaths;
        size_t anchors; ///< of the clip outline, its closing node included
    };
    const Case cases[] = {
        {"nonzero", "<clipPath id=\"c\"><path " + star + "/></clipPath>", 1, 11},
        {"evenodd", "<clipPath id=\"c\"><path clip-rule=\"evenodd\" " + star + "/></clipPath>", 1, 6},
        {"evenodd on the clip path",
         "<clipPath id=\"c\" clip-rule=\"evenodd\"><path " + star + "/></clipPath>", 1, 6},
        {"a fill rule is no clip rule",
         "<clipPath id=\"c\"><path fill-rule=\"evenodd\" " + star + "/></clipPath>", 1, 11},
    };
    for (const Case& c : cases) {
        const std::string text =
            Svg("width=\"100\" height=\"100\"",
                c.clip + "<rect width=\"100\" height=\"100\" fill=\"#246\" clip-path=\"url(#c)\"/>");
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << c.name;
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), 2u) << c.name;
        const CQN_VeskPathList& outline = shapes[1]->GetPathList();
        ASSERT_EQ(outline.GetCount(), c.subpaths) << c.name;
        EXPECT_EQ(outline.GetPath(0)->GetNodeCount(), c.anchors) << c.name;
        ExpectDrawnAlike(text, "clip-rule");
    }
}

TEST(ImporterSvgShow, PicturesKeepTheirProportions)
{
    // A 4 x 3 picture in a 30 x 40 box: met, it is 30 x 22.5 and centred.
    const std::string png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAG0lEQVR4nGM4IScnB8Z37mgwwFlAmgHOAooCAB5iDsWJ2DWCAAAAAElFTkSuQmCC";
    struct Case
    {
        const char* aspect;
        double x0, y0, x1, y1;
    };
    for (const Case& c : {Case{"", 10, 28.75, 40, 51.25}, Case{"preserveAspectRatio=\"xMinYMin meet\"", 10, 20, 40, 42.5},
                          Case{"preserveAspectRatio=\"none\"", 10, 20, 40, 60}}) {
        auto design = Import(Svg("width=\"100\" height=\"100\"", std::string("<image x=\"10\" y=\"20\" width=\"30\" height=\"40\" ") +
                                                                 c.aspect + " xlink:href=\"" + png + "\"/>"));
        ASSERT_NE(design, nullptr) << c.aspect;
        std::vector<CQN_VeskObject*> images;
        Collect(*design, ObjectKind::Image, images);
        ASSERT_EQ(images.size(), 1u) << c.aspect;
        ExpectBounds(images[0]->GetBounds(), c.x0, c.y0, c.x1, c.y1, c.aspect);
    }
    // A GIF comes in like the others: a 3 x 2 red picture written by ImageMagick.
    auto gif = Import(Svg("width=\"100\" height=\"100\"", "<image width=\"30\" height=\"20\" xlink:href=\"data:image/gif;base64,"
                                                          "R0lGODlhAwACAPAAAP8AAAAAACH5BAAAAAAALAAAAAADAAIAAAIChF8AOw==\"/>"));
    ASSERT_NE(gif, nullptr);
    std::vector<CQN_VeskObject*> images;
    Collect(*gif, ObjectKind::Image, images);
    ASSERT_EQ(images.size(), 1u);
    ExpectBounds(images[0]->GetBounds(), 0, 0, 30, 20, "gif");
}

/// The glyphs of a tree in order, with the text object each belongs to.
void Glyphs(CQN_VeskObject& object, std::vector<CQN_VeskObjectGlyph*>& out)
{
    if (auto* glyph = dynamic_cast<CQN_VeskObjectGlyph*>(&object))
        out.push_back(glyph);
    for (const auto& child : object.Children())
        Glyphs(*child, out);
}

TEST(ImporterSvgShow, ClipPathsOfTextAndOverlappingShapesClipToTheirUnion)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.FindFontByName(CQN_WideString("Liberation Sans")) == nullptr)
        GTEST_SKIP() << "Liberation Sans is not installed";
    const std::string font = "font-family=\"Liberation Sans\" font-size=\"70\" font-weight=\"bold\"";
    const std::string overlapping =
        "<tspan x=\"10\">O</tspan><tspan x=\"45\">O</tspan><tspan x=\"80\">O</tspan>";
    struct Case
    {
        const char* name;
        std::string clip; ///< the clip path's content
        size_t glyphs;    ///< left in the clip path
        size_t shapes;    ///< left in the clip path
    };
    const Case cases[] = {
        // Letters apart: the glyphs stay as they are.
        {"text", "<text x=\"10\" y=\"75\" " + font + ">AB8</text>", 3, 0},
        // Letters drawn over one another fill once, by either rule: each
        // letter is filled on its own and the clip is their union.
        {"overlapping text", "<text y=\"75\" " + font + ">" + overlapping + "</text>", 0, 1},
        {"overlapping text, evenodd",
         "<text y=\"75\" clip-rule=\"evenodd\" " + font + ">" + overlapping + "</text>", 0, 1},
        {"overlapping shapes",
         "<rect x=\"10\" y=\"10\" width=\"60\" height=\"60\"/><circle cx=\"80\" cy=\"50\" r=\"40\"/>", 0, 1},
        {"text over a shape",
         "<rect x=\"20\" y=\"40\" width=\"150\" height=\"20\"/><text x=\"10\" y=\"75\" " + font +
             ">AB</text>",
         0, 1},
    };
    for (const Case& c : cases) {
        const std::string text =
            Svg("width=\"200\" height=\"100\"",
                "<clipPath id=\"t\">" + c.clip +
                    "</clipPath>"
                    "<rect width=\"200\" height=\"100\" fill=\"#a24\" clip-path=\"url(#t)\"/>");
        CQN_VeskObjectImporterSvg importer(96);
        importer.SetFontSet(&fonts);
        auto design =
            importer.ImportFromMemory(text.data(), text.size(), ImportKeepCoordinates | ImportSvgAt96);
        ASSERT_NE(design, nullptr) << c.name;
        std::vector<CQN_VeskObjectGlyph*> glyphs;
        Glyphs(*design, glyphs);
        EXPECT_EQ(glyphs.size(), c.glyphs) << c.name;
        EXPECT_EQ(Shapes(*design).size(), 1 + c.shapes)
            << c.name << ": the clipped rectangle and the clip path's shapes";
        ExpectDrawnAlike(text, "clip-union", &fonts);
    }
}

TEST(ImporterSvgShow, TextAfterATspanTakesTheTextsOwnStyleAgain)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.FindFontByName(CQN_WideString("Liberation Sans")) == nullptr)
        GTEST_SKIP() << "Liberation Sans is not installed";
    CQN_VeskObjectImporterSvg importer(96);
    importer.SetFontSet(&fonts);
    // The tspan's size ends with it: C is as tall as A.
    const std::string text = Svg("width=\"300\" height=\"100\"",
                                 "<text x=\"10\" y=\"60\" font-family=\"Liberation Sans\" font-size=\"40\">"
                                 "A<tspan fill=\"#f00\" font-size=\"20\">B</tspan>C</text>");
    auto design = importer.ImportFromMemory(text.data(), text.size(), ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(design, nullptr);
    std::vector<CQN_VeskObjectGlyph*> glyphs;
    Glyphs(*design, glyphs);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_NEAR(glyphs[2]->GetBounds().Height(), glyphs[0]->GetBounds().Height(), 1.0) << "C keeps the tspan's size";
    ExpectDrawnAlike(text, "after-tspan", &fonts);

    // A tspan inside another takes the outer one's fill; after both, the text's black holds.
    const std::string nested = Svg("width=\"300\" height=\"100\"",
                                   "<text x=\"10\" y=\"60\" font-family=\"Liberation Sans\" font-size=\"40\">"
                                   "A<tspan fill=\"#f00\">B<tspan font-size=\"20\">C</tspan></tspan>D</text>");
    design = importer.ImportFromMemory(nested.data(), nested.size(), ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(design, nullptr);
    glyphs.clear();
    Glyphs(*design, glyphs);
    ASSERT_EQ(glyphs.size(), 4u);
    const double red[] = {0, 1, 1, 0};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        CQN_Color colour;
        (void)glyphs[i]->GetFillColor(colour);
        EXPECT_NEAR(colour.red, red[i], 1e-3) << "glyph " << i;
    }
    EXPECT_LT(glyphs[2]->GetBounds().Height(), 0.6 * glyphs[1]->GetBounds().Height()) << "C takes its own size";
    ExpectDrawnAlike(nested, "nested-tspan", &fonts);

    // Characters after a nested tspan follow it, in the outer tspan's style.
    const std::string after = Svg("width=\"300\" height=\"100\"",
                                  "<text x=\"10\" y=\"60\" font-family=\"Liberation Sans\" font-size=\"40\">"
                                  "<tspan fill=\"#f00\">A<tspan fill=\"#00f\" font-size=\"20\">B</tspan>C</tspan>"
                                  "</text>");
    design = importer.ImportFromMemory(after.data(), after.size(), ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(design, nullptr);
    glyphs.clear();
    Glyphs(*design, glyphs);
    ASSERT_EQ(glyphs.size(), 3u);
    std::sort(glyphs.begin(), glyphs.end(), [](CQN_VeskObjectGlyph* a, CQN_VeskObjectGlyph* b) {
        return a->GetBounds().x0 < b->GetBounds().x0;
    });
    const double blue[] = {0, 1, 0};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        CQN_Color colour;
        (void)glyphs[i]->GetFillColor(colour);
        EXPECT_NEAR(colour.blue, blue[i], 1e-3) << "glyph " << i << " from the left";
        EXPECT_NEAR(colour.red, 1 - blue[i], 1e-3) << "glyph " << i << " from the left";
    }
    EXPECT_LT(glyphs[1]->GetBounds().Height(), 0.6 * glyphs[0]->GetBounds().Height()) << "B takes its own size";
    EXPECT_NEAR(glyphs[2]->GetBounds().Height(), glyphs[0]->GetBounds().Height(), 1.0) << "C keeps the outer size";
    ExpectDrawnAlike(after, "after-nested-tspan", &fonts);
}

TEST(ImporterSvgShow, TextRunsFollowOneAnotherInTheirFace)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts) || fonts.FindFontByName(CQN_WideString("Liberation Sans")) == nullptr)
        GTEST_SKIP() << "Liberation Sans is not installed";
    auto import = [&fonts](const std::string& text) {
        CQN_VeskObjectImporterSvg importer(96);
        importer.SetFontSet(&fonts);
        return importer.ImportFromMemory(text.data(), text.size(), ImportKeepCoordinates | ImportSvgAt96);
    };
    const std::string runs = Svg("width=\"200\" height=\"100\"",
                                 "<text x=\"10\" y=\"60\" font-family=\"Liberation Sans\" font-size=\"40\" "
                                 "fill=\"#000\">A<tspan>B</tspan>C</text>");
    auto design = import(runs);
    ASSERT_NE(design, nullptr);
    std::vector<CQN_VeskObjectGlyph*> glyphs;
    Glyphs(*design, glyphs);
    ASSERT_EQ(glyphs.size(), 3u);
    for (size_t i = 1; i < glyphs.size(); ++i)
        EXPECT_GE(glyphs[i]->GetBounds().x0, glyphs[i - 1]->GetBounds().x1 - 0.5) << "letter " << i << " overprints";
    for (CQN_VeskObjectGlyph* glyph : glyphs) {
        StrokeType stroke = StrokeType::Color;
        (void)glyph->GetStrokeType(stroke);
        EXPECT_EQ(stroke, StrokeType::None) << "a glyph gets no stroke of its own";
    }
    ExpectDrawnAlike(runs, "runs", &fonts);
    const std::string centred = Svg("width=\"200\" height=\"100\"",
                                    "<text x=\"100\" y=\"60\" text-anchor=\"middle\" font-family=\"Liberation Sans\" "
                                    "font-size=\"40\" transform=\"rotate(10 100 50)\">A<tspan>B</tspan></text>");
    design = import(centred);
    ASSERT_NE(design, nullptr);
    // Anchored text is placed by its advance, as rsvg-convert places it.
    ExpectDrawnAlike(centred, "centred", &fonts);
    glyphs.clear();
    Glyphs(*design, glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_GE(glyphs[1]->GetBounds().x0, glyphs[0]->GetBounds().x1 - 8) << "a centred run's next run follows it";

    // Per-character positions and shifts.
    const std::string placed = Svg("width=\"300\" height=\"100\"",
                                   "<text x=\"10 100\" y=\"60\" dy=\"0 0 -20\" font-family=\"Liberation Sans\" "
                                   "font-size=\"40\">ABC</text>");
    design = import(placed);
    ASSERT_NE(design, nullptr);
    glyphs.clear();
    Glyphs(*design, glyphs);
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_NEAR(glyphs[1]->GetBounds().x0, 100, 4) << "B at its own x";
    EXPECT_NEAR(glyphs[2]->GetBounds().y1, glyphs[1]->GetBounds().y1 - 20, 1) << "C shifted up";
    // rsvg-convert takes only the first number of such lists, so it is no
    // judge of this drawing; the positions above come from the file itself.

    // Bold asks fontconfig for the family's bold face.
    design = import(Svg("width=\"200\" height=\"100\"", "<text x=\"10\" y=\"60\" font-family=\"Liberation Sans\" "
                                                         "font-size=\"40\" font-weight=\"bold\">B</text>"));
    ASSERT_NE(design, nullptr);
    glyphs.clear();
    Glyphs(*design, glyphs);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0]->Font().GetLogFont().weight, 700);
    EXPECT_EQ(glyphs[0]->Font().GetFaceName().ToUtf8(), "Liberation Sans");
}

} // namespace

namespace {

TEST(ImporterSvgShow, TheShippedStoneShapesComeInAsDrawn)
{
    const char* resources = std::getenv("VARDENO_RESOURCES");
    ASSERT_NE(resources, nullptr);
    int seen = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(resources) / "Rhinestones")) {
        if (entry.path().extension() != ".svg")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        (void)ExpectDrawnAlike(text, "stone-" + std::to_string(++seen));
    }
    EXPECT_GE(seen, 3) << "round, square and heart";
}

// Once a fault: a clip rule inherited from the clip path's ancestors (its defs,
// the root) is not honoured; the star is clipped by the nonzero rule.
TEST(ImporterSvgShow, ClipPathsInheritTheirClipRule)
{
    const std::string star = "<path d=\"M50 5 L79 95 L2 39 H98 L21 95 Z\"/>";
    const std::string rect = "<rect width=\"100\" height=\"100\" fill=\"#246\" clip-path=\"url(#c)\"/>";
    for (const std::string& text :
         {Svg("width=\"100\" height=\"100\"",
              "<defs clip-rule=\"evenodd\"><clipPath id=\"c\">" + star + "</clipPath></defs>" + rect),
          Svg("width=\"100\" height=\"100\" clip-rule=\"evenodd\"",
              "<clipPath id=\"c\">" + star + "</clipPath>" + rect)}) {
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << text;
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), 2u) << text;
        // Even-odd keeps the star as drawn: five corners and the closing node.
        EXPECT_EQ(shapes[1]->GetPathList().GetPath(0)->GetNodeCount(), 6u) << text;
        ExpectDrawnAlike(text, "inherited-clip-rule");
    }
}

// A picture inside a transformed group, placed by a transformed use (as
// poppler writes pictures) or repeated by a pattern's tiles is drawn and
// exported where its bounds say it stands, not at the origin at its pixel size.
TEST(ImporterSvgShow, PicturesUnderATransformAreDrawnWhereTheyStand)
{
    const std::string png = "data:image/"
                            "png;base64,"
                            "iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAG0lEQVR4nGM4IScnB8Z37mgwwFlAmgHO"
                            "AooCAB5iDsWJ2DWCAAAAAElFTkSuQmCC";
    for (const std::string& body :
         {"<g transform=\"translate(50,40) scale(10)\"><image width=\"4\" height=\"3\" xlink:href=\"" + png +
              "\"/></g>",
          "<defs><image id=\"i\" width=\"4\" height=\"3\" xlink:href=\"" + png +
              "\"/></defs><use xlink:href=\"#i\" transform=\"matrix(10,0,0,10,50,40)\"/>"}) {
        const std::string text = Svg("width=\"100\" height=\"100\"", body);
        auto design = Import(text);
        ASSERT_NE(design, nullptr) << body;
        std::vector<CQN_VeskObject*> images;
        Collect(*design, ObjectKind::Image, images);
        ASSERT_EQ(images.size(), 1u) << body;
        ExpectBounds(images[0]->GetBounds(), 50, 40, 90, 70, body);
        ExpectDrawnAlike(text, "transformed-picture");
    }
    ExpectDrawnAlike(
        Svg("width=\"100\" height=\"100\"",
            "<pattern id=\"p\" patternUnits=\"userSpaceOnUse\" x=\"50\" y=\"40\" width=\"40\" "
            "height=\"30\"><image width=\"4\" height=\"3\" transform=\"scale(10)\" xlink:href=\"" +
                png + "\"/></pattern><rect x=\"50\" y=\"40\" width=\"40\" height=\"30\" fill=\"url(#p)\"/>"),
        "picture-tiles");
}

// The colour that currentColor takes where no element sets one is black, the
// initial colour, as icon files that fill or stroke with it expect.
TEST(ImporterSvgShow, CurrentColourWithoutAColourIsBlack)
{
    auto design =
        Import(Svg("width=\"50\" height=\"50\" fill=\"currentColor\"", "<rect width=\"40\" height=\"40\"/>"));
    ASSERT_NE(design, nullptr);
    const auto shapes = Shapes(*design);
    ASSERT_EQ(shapes.size(), 1u);
    ASSERT_EQ(shapes[0]->fill_type, FillType::Color);
    CQN_Color colour;
    (void)shapes[0]->GetFillColor(colour);
    EXPECT_NEAR(colour.red + colour.green + colour.blue, 0, 1e-3);
    ExpectDrawnAlike(
        Svg("width=\"50\" height=\"50\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"4\"",
            "<circle cx=\"25\" cy=\"25\" r=\"15\"/>"),
        "current-colour-stroke");
}

TEST(ImporterSvgShow, ARadialGradientKeepsItsFocalCircle)
{
    // A focal circle of radius 30 off the centre of the end circle (SVG 2's fr), and beside it the same
    // gradient with a focal point. Both circles come in, and the export draws as rsvg-convert draws the source.
    const std::string stops = "<stop offset=\"0\" stop-color=\"#000\"/><stop offset=\"1\" stop-color=\"#fff\"/>";
    const std::string text = Svg(
        "width=\"700\" height=\"400\"",
        "<defs><radialGradient id=\"c\" gradientUnits=\"userSpaceOnUse\" cx=\"240\" cy=\"200\" r=\"120\" fx=\"180\" "
        "fy=\"200\" fr=\"30\">" + stops + "</radialGradient>"
        "<radialGradient id=\"p\" gradientUnits=\"userSpaceOnUse\" cx=\"540\" cy=\"200\" r=\"120\" fx=\"480\" "
        "fy=\"200\">" + stops + "</radialGradient></defs>"
        "<rect x=\"100\" y=\"60\" width=\"280\" height=\"280\" fill=\"url(#c)\"/>"
        "<rect x=\"400\" y=\"60\" width=\"280\" height=\"280\" fill=\"url(#p)\"/>");
    auto design = Import(text);
    ASSERT_NE(design, nullptr);
    const auto shapes = Shapes(*design);
    ASSERT_EQ(shapes.size(), 2u);
    const CQN_VeskGradient* circle = shapes[0]->side.Get().gradient_fill.get();
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->GetStartRadius(), 30, 1e-9);
    EXPECT_NEAR(circle->GetEndRadius(), 120, 1e-9);
    EXPECT_NEAR(circle->Displayed().start.x, 180, 1e-9);
    EXPECT_NEAR(circle->Displayed().end.x, 240, 1e-9);
    if (!outside::HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    const outside::Comparison drawn = outside::ImportExportAndDraw(text, "focal-circle");
    ASSERT_TRUE(drawn.source && drawn.exported);
    EXPECT_NE(drawn.exportedText.find(" cx=\"240\" cy=\"200\" r=\"120\" fx=\"180\" fy=\"200\" fr=\"30\">"),
              std::string::npos)
        << drawn.exportedText;
    EXPECT_NE(drawn.exportedText.find(" cx=\"540\" cy=\"200\" r=\"120\" fx=\"480\" fy=\"200\">"), std::string::npos)
        << "a focal point is written as it always was";
    // Inside the focal circle, between the circles on both sides of it, and near the end circle; off the row too.
    for (const auto& [x, y] : {std::pair{160, 200}, {130, 200}, {260, 200}, {330, 200}, {240, 110}, {520, 200},
                               {600, 260}}) {
        const uint32_t source = drawn.source->rgb[static_cast<size_t>(y * drawn.source->width + x)];
        const uint32_t exported = drawn.exported->rgb[static_cast<size_t>(y * drawn.exported->width + x)];
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>((exported >> shift) & 0xFF), static_cast<int>((source >> shift) & 0xFF), 6)
                << "at " << x << ", " << y;
    }
}

TEST(ImporterSvgShow, ARadialGradientInAWideBoxStaysAnEllipse)
{
    // The default units put the gradient in the box of an ellipse 180 x 60: the export draws the same
    // ellipse of colour as rsvg-convert draws the source, along both axes.
    const std::string text =
        Svg("width=\"400\" height=\"200\"",
            "<defs><radialGradient id=\"rg\"><stop offset=\"0\" stop-color=\"#ff0\"/><stop offset=\"1\" "
            "stop-color=\"#008000\"/></radialGradient></defs>"
            "<ellipse cx=\"100\" cy=\"110\" rx=\"90\" ry=\"30\" fill=\"url(#rg)\"/>");
    if (!outside::HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    const outside::Comparison drawn = outside::ImportExportAndDraw(text, "box-radial-ellipse");
    ASSERT_TRUE(drawn.source && drawn.exported);
    for (const auto& [x, y] :
         {std::pair{120, 110}, {150, 110}, {180, 110}, {100, 95}, {100, 128}, {60, 120}}) {
        const uint32_t source = drawn.source->rgb[static_cast<size_t>(y * drawn.source->width + x)];
        const uint32_t exported = drawn.exported->rgb[static_cast<size_t>(y * drawn.exported->width + x)];
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>((exported >> shift) & 0xFF),
                        static_cast<int>((source >> shift) & 0xFF), 6)
                << "at " << x << ", " << y;
    }
}

TEST(ImporterSvgShow, ABoundingBoxGradientsColourLinesSkewWithTheBox)
{
    // In a box of 400 x 100 the diagonal x1=0 y1=0 x2=1 y2=1 puts the black middle along the other
    // diagonal; a gradient turned by its transform in a 150 x 80 box is skewed the same way. The export
    // draws as rsvg-convert draws the source.
    const std::string stops =
        "<stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"0.5\" stop-color=\"#000\"/>"
        "<stop offset=\"1\" stop-color=\"#fff\"/>";
    const std::string text = Svg(
        "width=\"420\" height=\"220\"",
        "<defs><linearGradient id=\"d\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">" + stops +
            "</linearGradient>"
            "<linearGradient id=\"t\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\" gradientTransform=\"rotate(20)\">" +
            stops +
            "</linearGradient></defs>"
            "<rect x=\"10\" y=\"10\" width=\"400\" height=\"100\" fill=\"url(#d)\"/>"
            "<rect x=\"10\" y=\"130\" width=\"150\" height=\"80\" fill=\"url(#t)\"/>");
    if (!outside::HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    const outside::Comparison drawn = outside::ImportExportAndDraw(text, "box-gradient-skew");
    ASSERT_TRUE(drawn.source && drawn.exported);
    for (const auto& [x, y] : {std::pair{60, 98},
                               {360, 22},
                               {210, 20},
                               {210, 60},
                               {30, 140},
                               {140, 140},
                               {30, 200},
                               {140, 200},
                               {85, 170}}) {
        const uint32_t source = drawn.source->rgb[static_cast<size_t>(y * drawn.source->width + x)];
        const uint32_t exported = drawn.exported->rgb[static_cast<size_t>(y * drawn.exported->width + x)];
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>((exported >> shift) & 0xFF),
                        static_cast<int>((source >> shift) & 0xFF), 8)
                << "at " << x << ", " << y;
    }
}

// Values and rules as CSS reads them, which other programs rely on: a
// presentation attribute's keyword may have spaces around it, a dash list may
// give lengths with units, and a rule whose selector names an ancestor first
// reaches the elements inside it.
TEST(ImporterSvgShow, StyleValuesAndRulesAreReadAsCssReadsThem)
{
    const char* bodies[] = {
        "<rect width=\"40\" height=\"40\" fill=\"#c00\" display=\"none \"/><rect x=\"50\" width=\"40\" height=\"40\"/>",
        "<rect width=\"40\" height=\"40\" fill=\"#c00\" visibility=\" hidden\"/><rect x=\"50\" width=\"40\" height=\"40\"/>",
        "<path d=\"M0 20H200\" stroke=\"#000\" stroke-width=\"8\" stroke-dasharray=\"10px,5px\"/>",
        "<path d=\"M0 20H200\" stroke=\"#000\" stroke-width=\"8\" stroke-dasharray=\"0.1in 2mm\"/>",
        "<path d=\"M0 20H200\" stroke=\"#000\" stroke-width=\"8\" stroke-dasharray=\"10,-5\"/>",
        "<path d=\"M0 20H200\" stroke=\"#000\" stroke-width=\"8\" stroke-dasharray=\"0 0\"/>",
        "<style>g .inner{fill:none}</style><g><rect class=\"inner\" width=\"40\" height=\"40\" stroke=\"#000\"/></g>"
        "<rect x=\"50\" width=\"40\" height=\"40\"/>",
        // The ancestor's compound counts toward the rule's specificity, and
        // an ancestor that is not there keeps the rule away.
        "<style>svg .k{fill:none} .k{fill:#000} #nope .j{fill:none}</style><g><rect class=\"k\" width=\"40\" "
        "height=\"40\" stroke=\"#000\"/><rect class=\"j\" x=\"50\" width=\"40\" height=\"40\"/></g>",
        // The universal selector matches any element, alone or before a class.
        "<style>* .z{fill:none}</style><g><rect class=\"z\" width=\"40\" height=\"40\"/></g>"
        "<rect x=\"50\" width=\"40\" height=\"40\"/>",
        "<style>*{fill:none;stroke:#000}</style><rect width=\"40\" height=\"40\"/>",
    };
    // Dash patterns go to the user's set, as in the program.
    (void)CreateUserStrokeDashSet();
    ASSERT_NE(GetUserStrokeDashSet(), nullptr);
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        ExpectDrawnAlike(Svg("width=\"200\" height=\"50\"", body), "css-values");
    }
    DeleteStrokeDashSets();
}

} // namespace

TEST(ImporterSvgShow, AFilledPathWithoutACloseIsFilledAndStrokedAsDrawn)
{
    // Cairo writes its arcs and circles without a closing command; a fill
    // closes every subpath for itself, the stroke follows the path as drawn.
    const std::string text = Svg(
        "width=\"300pt\" height=\"200pt\" viewBox=\"0 0 300 200\"",
        "<clipPath id=\"clip1\"><path d=\"M 150 150 L 190 150 L 190 190 L 150 190 Z M 150 150 \"/></clipPath>"
        "<path style=\" stroke:none;fill-rule:nonzero;fill:rgb(0%,0%,100%);fill-opacity:1;\" d=\"M "
        "235.101562 "
        "119.175781 C 229.808594 128.871094 209.796875 128.144531 190.410156 117.550781 C 171.023438 "
        "106.960938 "
        "159.601562 90.515625 164.898438 80.824219 C 170.191406 71.128906 190.203125 71.855469 209.589844 "
        "82.449219 C 228.976562 93.039062 240.398438 109.484375 235.101562 119.175781 \"/>"
        "<g clip-path=\"url(#clip1)\" clip-rule=\"nonzero\"><path style=\" stroke:none;fill-rule:nonzero;"
        "fill:rgb(50%,0%,50%);fill-opacity:1;\" d=\"M 200 170 C 200 186.570312 186.570312 200 170 200 C "
        "153.429688 "
        "200 140 186.570312 140 170 C 140 153.429688 153.429688 140 170 140 C 186.570312 140 200 153.429688 "
        "200 170 "
        "\"/></g>"
        "<path d=\"M10 10 L100 10 L100 100\" fill=\"red\"/>"
        "<path d=\"M20 120 L120 120 L120 190\" fill=\"#8080ff\" stroke=\"#000\" stroke-width=\"4\"/>");
    auto design = Import(text);
    ASSERT_NE(design, nullptr);
    int filled = 0, strokedOpen = 0;
    for (CQN_VeskObject* shape : Shapes(*design)) {
        const auto& paths = shape->GetPathList().Paths();
        ASSERT_FALSE(paths.empty());
        if (shape->fill_type != FillType::None) {
            ++filled;
            for (const auto& path : paths) // a lone move holds no area
                EXPECT_TRUE(path->closed || path->GetNodeCount() < 2)
                    << "a filled outline is closed for its fill";
            EXPECT_EQ(shape->stroke_type, StrokeType::None);
        } else if (shape->stroke_type != StrokeType::None) {
            ++strokedOpen;
            EXPECT_FALSE(paths.front()->closed) << "the stroke keeps the path open, with no closing edge";
        }
    }
    EXPECT_EQ(filled, 5) << "the ellipse, the clipped circle and its clip, the red corner and the blue one";
    EXPECT_EQ(strokedOpen, 1);
    ExpectDrawnAlike(text, "open-fill");
}

// Each side that the file draws is cut once, whether the fill or the stroke
// shows it: a fill closes its open subpaths for itself, and a stroke that
// keeps them open is the outline the knife follows.
TEST(ImporterSvgShow, AFilledAndStrokedOpenPathIsCutOnceAlongEachSide)
{
    using Points = std::vector<std::pair<double, double>>; // pixels, the first where the knife goes down
    struct Case
    {
        const char* paint;
        const char* d;
        std::vector<Points> runs;
    };
    const Points corner{{10, 10}, {100, 10}, {100, 100}};
    const Points closedCorner{{10, 10}, {100, 10}, {100, 100}, {10, 10}};
    for (const Case& c : std::initializer_list<Case>{
             {"fill=\"red\" stroke=\"black\"", "M10 10 L100 10 L100 100", {corner}},
             {"fill=\"red\"", "M10 10 L100 10 L100 100", {closedCorner}},
             {"fill=\"none\" stroke=\"black\"", "M10 10 L100 10 L100 100", {corner}},
             {"fill=\"red\" stroke=\"black\"",
              "M10 10 L60 10 L60 60 L10 60 Z M100 100 L150 100 L150 150",
              {{{10, 10}, {60, 10}, {60, 60}, {10, 60}, {10, 10}}, {{100, 100}, {150, 100}, {150, 150}}}},
         }) {
        const std::string what = std::string(c.paint) + " " + c.d;
        const std::vector<fixture::CutRun> runs = fixture::CutRunsOf(Import(
            Svg("width=\"200\" height=\"200\"", std::string("<path d=\"") + c.d + "\" " + c.paint + "/>")));
        ASSERT_EQ(runs.size(), c.runs.size()) << what;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const Points& expected = c.runs[r];
            ASSERT_EQ(runs[r].to.size() + 1, expected.size()) << what << ", run " << r;
            const auto expectAt = [&](const std::pair<int, int>& got, const std::pair<double, double>& px) {
                EXPECT_NEAR(got.first, px.first * 1016 / 96, 1) << what << ", run " << r;
                EXPECT_NEAR(got.second, px.second * 1016 / 96, 1) << what << ", run " << r;
            };
            expectAt(runs[r].from, expected[0]);
            for (std::size_t k = 0; k < runs[r].to.size(); ++k)
                expectAt(runs[r].to[k], expected[k + 1]);
        }
    }
}

// A dashed shape shows its dashes alone. A filled shape whose stroke is
// dashed keeps its fill as a shape of its own, uncut, under the dashed outline
// that the knife follows; dashes with no stroke to draw them leave the fill
// as any fill is, cut along its edge.
TEST(ImporterSvgShow, AFilledShapeWithADashedStrokeKeepsItsFill)
{
    const std::string dashed = " fill=\"red\" stroke=\"black\" stroke-width=\"2\" stroke-dasharray=\"8 4\"/>";
    struct Case
    {
        std::string element;
        bool outline;   ///< the dashes are a shape of their own
        double cut;     ///< length cut, in pixels
        double longest; ///< the longest run cut, in pixels
    };
    // By hand: the rectangle's edge is 440 long, so the pattern of 8 and 4
    // from its corner gives 37 dashes of 8, each cut on its own; the open
    // path's cut is not measured here.
    const Case cases[] = {
        {"<rect x=\"20\" y=\"20\" width=\"160\" height=\"60\"" + dashed, true, 37 * 8, 8},
        {"<path d=\"M20 20 H180 V80 H20\"" + dashed, true, 0, 0},
        {"<rect x=\"20\" y=\"20\" width=\"160\" height=\"60\" fill=\"red\" stroke-dasharray=\"8 4\"/>", false,
         440, 440},
    };
    // Dash patterns go to the user's set, as in the program.
    (void)CreateUserStrokeDashSet();
    ASSERT_NE(GetUserStrokeDashSet(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const std::string text = Svg("width=\"200\" height=\"100\"", c.element);
        ExpectDrawnAlike(text, "dashed-fill");
        auto design = Import(text);
        ASSERT_NE(design, nullptr);
        const auto shapes = Shapes(*design);
        ASSERT_EQ(shapes.size(), c.outline ? 2u : 1u);
        CQN_VeskObject& fill = *shapes[0];
        EXPECT_EQ(fill.fill_type, FillType::Color);
        EXPECT_EQ(fill.GetStrokeDash(), nullptr);
        if (c.outline) {
            CQN_VeskObject& outline = *shapes[1];
            EXPECT_EQ(fill.stroke_type, StrokeType::None);
            EXPECT_EQ(outline.fill_type, FillType::None);
            EXPECT_EQ(outline.stroke_type, StrokeType::Color);
            const StrokeDash* dash = outline.GetStrokeDash();
            ASSERT_NE(dash, nullptr);
            ASSERT_EQ(dash->count, 2);
            EXPECT_NEAR(dash->lengths[0], 8, 1e-9);
            EXPECT_NEAR(dash->lengths[1], 4, 1e-9);
        }
        if (c.cut == 0)
            continue;
        double cut = 0, longest = 0;
        for (const fixture::CutRun& run : fixture::CutRunsOf(std::move(design))) {
            double length = 0;
            std::pair<int, int> at = run.from;
            for (const auto& to : run.to) {
                length += std::hypot(to.first - at.first, to.second - at.second) * 96 / 1016;
                at = to;
            }
            cut += length;
            longest = std::max(longest, length);
        }
        EXPECT_NEAR(cut, c.cut, 2) << "the fill is not cut, the outline once";
        EXPECT_NEAR(longest, c.longest, 1);
    }
    DeleteStrokeDashSets();
}

TEST(ImporterSvgShow, LinksViewportsAndBrokenDataPlaceTheirShapesAsDrawn)
{
    // Where rsvg-convert inks each file (the polyline by hand: rsvg draws
    // none of a list in error, the pairs before the break are kept here).
    struct Case
    {
        std::string text;
        double x0, y0, x1, y1;
    };
    const std::string ns =
        "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    for (const Case& c : std::initializer_list<Case>{
             {Svg("width=\"200\" height=\"100\"",
                  "<a xlink:href=\"http://example.com\" transform=\"translate(100,0)\" fill=\"red\">"
                  "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/></a>"),
              110, 10, 130, 30},
             {Svg("width=\"200\" height=\"200\" viewBox=\"0 0 200 200\" transform=\"translate(50 0)\"",
                  "<rect width=\"20\" height=\"20\"/>"),
              50, 0, 70, 20},
             {Svg("width=\"200\" height=\"200\"",
                  "<svg x=\"10\" y=\"10\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\" "
                  "transform=\"translate(50 0)\"><rect width=\"20\" height=\"20\"/></svg>"),
              60, 10, 80, 30},
             {Svg("width=\"200\" height=\"100\"",
                  "<defs><path id=\"p\" d=\"M10 10 L60 10 L60 60 Z X\"/></defs>"
                  "<use xlink:href=\"#p\"/><use xlink:href=\"#p\" x=\"100\"/>"),
              10, 10, 160, 60},
             {Svg("width=\"300\" height=\"300\"",
                  "<polyline points=\"10,10 100,10 100 100 15\" transform=\"translate(100,100)\" "
                  "style=\"fill:none;stroke:red;stroke-width:4\"/>"),
              110, 110, 200, 200},
             {"<html><svg " + ns +
                  " width=\"20\" height=\"20\"><rect width=\"6\" height=\"6\"/></svg></html>",
              0, 0, 6, 6},
         }) {
        auto design = Import(c.text);
        ASSERT_NE(design, nullptr) << c.text;
        const auto shapes = Shapes(*design);
        ASSERT_FALSE(shapes.empty()) << c.text;
        CQN_VeskBounds all = shapes.front()->GetBounds();
        for (CQN_VeskObject* shape : shapes) {
            const CQN_VeskBounds b = shape->GetBounds();
            all = CQN_VeskBounds{std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
                                 std::max(all.y1, b.y1)};
        }
        ExpectBounds(all, c.x0, c.y0, c.x1, c.y1, c.text);
    }
    // The link's red reaches its rectangle.
    auto link = Import(Svg("width=\"200\" height=\"100\"",
                           "<a fill=\"red\" opacity=\"0.5\"><rect width=\"20\" height=\"20\"/></a>"));
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(Shapes(*link).size(), 1u);
    CQN_Color colour;
    ASSERT_EQ(Shapes(*link)[0]->fill_type, FillType::Color);
    (void)Shapes(*link)[0]->GetFillColor(colour);
    EXPECT_NEAR(colour.red, 1, 1e-3);
    EXPECT_NEAR(colour.green, 0, 1e-3);
    double opacity = 0;
    (void)Shapes(*link)[0]->GetFillOpacity(opacity);
    EXPECT_NEAR(opacity, 0.5, 1e-6);
    ExpectDrawnAlike(
        Svg("width=\"200\" height=\"100\"",
            "<a transform=\"translate(100,0)\" fill=\"red\"><rect x=\"10\" y=\"10\" width=\"20\" "
            "height=\"20\"/></a><a style=\"display:none\"><rect width=\"20\" height=\"20\"/></a>"),
        "link");
}
