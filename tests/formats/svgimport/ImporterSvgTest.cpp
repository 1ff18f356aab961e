#include "formats/svg/ImporterSvg.h"

#include "../CutRuns.h"

#include "model/font/FontSet.h"
#include "model/gradient/Gradient.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/stroke/StrokeDash.h"
#include "model/text/ObjectGlyph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

std::unique_ptr<CQN_VeskObject> Import(const std::string& text, uint32_t flags = 0,
                                       CQN_VeskObjectImporterSvg* with = nullptr)
{
    CQN_VeskObjectImporterSvg own;
    CQN_VeskObjectImporterSvg& importer = with ? *with : own;
    return importer.ImportFromMemory(text.data(), text.size(), flags);
}

std::string Svg(const std::string& attributes, const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>";
}

/// The shapes of a tree, depth first.
void Shapes(CQN_VeskObject& object, std::vector<CQN_VeskObject*>& out)
{
    if (object.kind == ObjectKind::Shape)
        out.push_back(&object);
    for (const auto& child : object.Children())
        Shapes(*child, out);
}

std::vector<CQN_VeskObject*> ShapesOf(CQN_VeskObject& object)
{
    std::vector<CQN_VeskObject*> out;
    Shapes(object, out);
    return out;
}

/// An import kept whole, its shapes depth first and the gradient fill of
/// each (none where a shape has no gradient).
struct ImportedFills
{
    std::unique_ptr<CQN_VeskObject> result;
    std::vector<CQN_VeskObject*> shapes;
    std::vector<const CQN_VeskGradient*> gradients;
};

ImportedFills FillsOf(const std::string& text, uint32_t flags = 0)
{
    ImportedFills fills;
    fills.result = Import(text, flags);
    if (fills.result != nullptr)
        fills.shapes = ShapesOf(*fills.result);
    for (CQN_VeskObject* shape : fills.shapes)
        fills.gradients.push_back(shape->side.Get().gradient_fill.get());
    return fills;
}

uint32_t Rgb24(const CQN_Color& c)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    return byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

TEST(ImporterSvg, PhysicalViewBoxSizesAndIdCutStyles)
{
    auto result = Import(Svg("width=\"8.5in\" height=\"11in\" viewBox=\"0 0 612 792\"",
                             "<rect id=\"cut.PERF.10.5\" x=\"72\" y=\"72\" width=\"144\" height=\"72\"/>"));
    ASSERT_NE(result, nullptr);
    const auto shapes = ShapesOf(*result);
    ASSERT_EQ(shapes.size(), 1u);
    const CQN_VeskBounds b = shapes[0]->GetBounds();
    EXPECT_NEAR(b.x0, 0, 1e-6);
    EXPECT_NEAR(b.y0, 0, 1e-6);
    EXPECT_NEAR(b.x1 - b.x0, 192, 1e-6);
    EXPECT_NEAR(b.y1 - b.y0, 96, 1e-6);
    EXPECT_EQ(shapes[0]->name.ToUtf8(), "cut");

    struct Case
    {
        std::string id, name;
        CutStyle style;
    };
    for (const Case& c : std::initializer_list<Case>{{"circle1.DRAW", "circle1", CutStyle::Draw},
                                                     {"a.P2CP.b", "a", CutStyle::PrintCutPrint},
                                                     {"b.P2CC", "b", CutStyle::PrintCutCut},
                                                     {"plain", "plain", CutStyle::Cut}}) {
        auto imported = Import(Svg("", "<circle id=\"" + c.id + "\" cx=\"5\" cy=\"5\" r=\"5\"/>"));
        ASSERT_NE(imported, nullptr) << c.id;
        const auto found = ShapesOf(*imported);
        ASSERT_EQ(found.size(), 1u) << c.id;
        EXPECT_EQ(found[0]->name.ToUtf8(), c.name);
        CutStyle style = CutStyle::Cut;
        (void)found[0]->GetCutStyle(style);
        EXPECT_EQ(style, c.style) << c.id;
    }
}

TEST(ImporterSvg, ResolutionOfUnitlessFiles)
{
    const double table[][2] = {{0, 72}, {1, 90}, {2, 96}, {3, 100}, {4, 300}, {5, 72}, {-1, 72}};
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ(SvgResolution(static_cast<int>(row[0])), row[1]) << row[0];

    const std::string text = Svg("width=\"100\" height=\"50\"", "<rect width=\"100\" height=\"50\"/>");
    auto at72 = Import(text, ImportSvgAt72);
    auto at96 = Import(text, ImportSvgAt96);
    ASSERT_TRUE(at72 && at96);
    const double w72 = at72->GetBounds().x1 - at72->GetBounds().x0;
    const double w96 = at96->GetBounds().x1 - at96->GetBounds().x0;
    EXPECT_NEAR(w72 / w96, 96.0 / 72.0, 1e-9);
    EXPECT_NEAR(w96, 100, 1e-6);
    auto mm = Import(Svg("width=\"100mm\" height=\"50mm\" viewBox=\"0 0 1000 500\"",
                         "<rect width=\"1000\" height=\"500\"/>"));
    ASSERT_NE(mm, nullptr);
    EXPECT_NEAR(mm->GetBounds().x1 - mm->GetBounds().x0, 100 / 25.4 * 96, 1e-6);

    // A size without a unit is in pixels whatever unit the other one has:
    // 50 mm is 188.976 pixels at 96 to the inch, as rsvg-convert draws it.
    struct Case
    {
        const char* width;
        const char* height;
        double w, h;
    };
    for (const Case& c : std::initializer_list<Case>{{"50mm", "100", 50 / 25.4 * 96, 100},
                                                     {"50mm", "100mm", 50 / 25.4 * 96, 100 / 25.4 * 96},
                                                     {"100", "50mm", 100, 50 / 25.4 * 96}}) {
        auto sized = Import(Svg(std::string("width=\"") + c.width + "\" height=\"" + c.height +
                                    "\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\"",
                                "<rect width=\"100\" height=\"100\"/>"),
                            ImportSvgAt96);
        ASSERT_NE(sized, nullptr) << c.width << " " << c.height;
        EXPECT_NEAR(sized->GetBounds().Width(), c.w, 1e-6) << c.width << " " << c.height;
        EXPECT_NEAR(sized->GetBounds().Height(), c.h, 1e-6) << c.width << " " << c.height;
    }
}

// Where the view box fixes the scale, a length in mm is the 3.7795 user units
// that SVG makes of a millimetre, whatever the resolution of unit-less files.
TEST(ImporterSvg, PhysicalUnitsInsideAViewBoxIgnoreTheUnitlessResolution)
{
    const std::string text =
        Svg("width=\"80mm\" height=\"50mm\" viewBox=\"0 0 80 50\"",
            "<rect width=\"10mm\" height=\"5\"/>"
            "<path d=\"M0 20 H40\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.4mm\"/>");
    const double mm = 96 / 25.4; // internal units
    for (const uint32_t resolution : {ImportSvgAt72, ImportSvgAt96}) {
        auto result = Import(text, ImportKeepCoordinates | resolution);
        ASSERT_NE(result, nullptr);
        const auto shapes = ShapesOf(*result);
        ASSERT_EQ(shapes.size(), 2u);
        EXPECT_NEAR(shapes[0]->GetBounds().Width(), 10 * 96 / 25.4 * mm, 1e-6) << resolution;
        double width = 0;
        (void)shapes[1]->GetStrokeWidth(width);
        EXPECT_NEAR(width, 0.4 * 96 / 25.4 * mm, 1e-6) << resolution;
    }
}

TEST(ImporterSvg, PathsArcsAndSubpaths)
{
    auto result = Import(Svg("", "<path d=\"M0,0 L10,0 L10,10 L0,0 M20,20 L30,30\"/>"));
    ASSERT_NE(result, nullptr);
    auto shapes = ShapesOf(*result);
    ASSERT_EQ(shapes.size(), 1u);
    const auto& paths = shapes[0]->GetPathList().Paths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0]->IsClosedOrEndsMeet());
    EXPECT_FALSE(paths[1]->IsClosedOrEndsMeet());

    struct Case
    {
        std::string d;
        int cubics;
    };
    for (const Case& c : std::initializer_list<Case>{{"M0 0 A10 10 0 0 1 10 10", 1},
                                                     {"M0 0 A10 10 0 0 1 20 0 A10 10 0 0 1 0 0", 4},
                                                     {"M0 0 A0 10 0 0 1 20 0", 0}}) {
        auto arc = Import(Svg("", "<path fill=\"none\" stroke=\"black\" d=\"" + c.d + "\"/>"));
        ASSERT_NE(arc, nullptr) << c.d;
        const auto found = ShapesOf(*arc);
        ASSERT_EQ(found.size(), 1u);
        const CQN_VeskPath& path = *found[0]->GetPathList().Paths()[0].get();
        // A cubic adds three nodes after the start, a line one.
        EXPECT_EQ(static_cast<int>(path.GetNodeCount()), 1 + (c.cubics == 0 ? 1 : 3 * c.cubics)) << c.d;
    }
}

TEST(ImporterSvg, LayersGroupsMarksAndClips)
{
    const std::string twoLayers = Svg("", "<g id=\"a\"><rect width=\"1\" height=\"1\"/></g><g id=\"b\"><rect "
                                          "x=\"3\" width=\"1\" height=\"1\"/></g>");
    auto layer = Import(twoLayers);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->kind, ObjectKind::Layer);
    EXPECT_EQ(layer->GetChildCount(), 2u);
    auto plain = Import(twoLayers, ImportPlainGroup);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kind, ObjectKind::Group);
    EXPECT_EQ(plain->GetChildCount(), 2u);

    const std::string marked = Svg("", "<g id=\"VESK.REGMARKS\"><rect width=\"1\" height=\"1\"/></g><rect "
                                       "x=\"5\" width=\"2\" height=\"2\"/>");
    CQN_VeskObjectImporterSvg importer;
    auto design = Import(marked, 0, &importer);
    ASSERT_NE(design, nullptr);
    ASSERT_NE(importer.RegistrationMarks(), nullptr);
    EXPECT_EQ(ShapesOf(*design).size(), 1u) << "the marks are not part of the design";
    CQN_VeskObjectImporterSvg dropping;
    auto dropped = Import(marked, ImportDropRegMarks, &dropping);
    EXPECT_EQ(dropping.RegistrationMarks(), nullptr);

    auto clipped =
        Import(Svg("", "<clipPath id=\"c\"><rect width=\"5\" height=\"5\"/></clipPath>"
                       "<g id=\"art\" clip-path=\"url(#c)\"><rect width=\"9\" height=\"9\"/></g>"));
    ASSERT_NE(clipped, nullptr);
    ASSERT_EQ(clipped->GetChildCount(), 1u);
    CQN_VeskObject& outer = *clipped->Children()[0];
    EXPECT_EQ(outer.name.ToUtf8(), "art<clipped>");
    EXPECT_EQ(outer.GetClip(), ClipMode::Parent);
    ASSERT_EQ(outer.GetChildCount(), 2u);
    EXPECT_EQ(outer.Children().back()->name.ToUtf8(), "<ClipPath>");
}

TEST(ImporterSvg, StrokesAndEmptyOrHostileInput)
{
    auto stroked =
        Import(Svg("", "<path stroke=\"red\" stroke-width=\"5\" fill=\"none\" d=\"M0 0 L10 10\"/>"));
    ASSERT_NE(stroked, nullptr);
    CQN_VeskObject& shape = *ShapesOf(*stroked)[0];
    double width = 0;
    (void)shape.GetStrokeWidth(width);
    EXPECT_DOUBLE_EQ(width, 5.0 * 96 / 72) << "five user units at 72 to the inch";
    FillType fill = FillType::Color;
    (void)shape.GetFillType(fill);
    EXPECT_EQ(fill, FillType::None);
    EXPECT_EQ(Import(Svg("", "")), nullptr);
    EXPECT_EQ(Import("not svg at all"), nullptr);
    EXPECT_EQ(Import(Svg("", "<path d=\"\"/><g></g>")), nullptr);
    CQN_VeskObjectImporterSvg importer;
    EXPECT_EQ(importer.ImportFromMemory(nullptr, 0, 0), nullptr);
}

// Transforms past the range of numbers put a shape nowhere: it is left out,
// and the shapes beside it keep their places (72 user units to the inch).
TEST(ImporterSvg, ShapesPlacedPastTheRangeOfNumbersAreLeftOut)
{
    const std::string nowhere =
        "<g transform=\"scale(1e308) rotate(1e308) skewX(90)\">"
        "<rect x=\"20\" y=\"20\" width=\"10\" height=\"10\"/></g>"
        "<g transform=\"scale(1e308)\"><rect x=\"20\" width=\"10\" height=\"10\"/></g>"
        "<rect width=\"5\" height=\"5\" transform=\"scale(1e308) scale(1e308)\"/>";
    auto result = Import(Svg("", "<rect width=\"10\" height=\"10\"/>" + nowhere +
                                     "<rect x=\"20\" width=\"5\" height=\"5\"/>"));
    ASSERT_NE(result, nullptr);
    const auto shapes = ShapesOf(*result);
    ASSERT_EQ(shapes.size(), 2u);
    const CQN_VeskBounds first = shapes[0]->GetBounds(), second = shapes[1]->GetBounds();
    EXPECT_NEAR(first.x0, 0, 1e-6);
    EXPECT_NEAR(first.x1, 10 * 96.0 / 72, 1e-6);
    EXPECT_NEAR(second.x0, 20 * 96.0 / 72, 1e-6);
    EXPECT_NEAR(second.y1, 5 * 96.0 / 72, 1e-6);
    EXPECT_EQ(Import(Svg("", nowhere)), nullptr) << "nothing finite: no design";
}

} // namespace

namespace {

TEST(ImporterSvg, StrokesKeepTheirWidthsScaledAsTheirOutlines)
{
    const std::string gradient = "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/>"
                                 "</linearGradient></defs>";
    struct Case
    {
        const char* svg;    ///< attributes of the svg element
        const char* around; ///< transform of a group around the path
        const char* stroke;
        const char* width;
        uint32_t flags;
        double expected; ///< internal units; 0 for no stroke
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", "", "red", "5", ImportSvgAt96, 5.0},
             {"", "", "red", "5", ImportSvgAt72, 5.0 * 96 / 72}, // user units grow like the outline
             {"", "", "red", "0.5in", ImportSvgAt96, 48.0},
             {"", "", "red", "0.5in", ImportSvgAt72, 48.0},
             {"", "", "red", "2mm", ImportSvgAt96, 2 * 96 / 25.4},
             {"", "", "red", "1cm", ImportSvgAt72, 96 / 2.54},
             {"", "", "red", "12pt", ImportSvgAt96, 16.0},
             {"", "", "url(#g)", "5", ImportSvgAt96, 5.0},
             {"", "scale(2)", "red", "5", ImportSvgAt96, 10.0},
             {"", "scale(2 8)", "red", "5", ImportSvgAt96, 20.0}, // the mean scale, sqrt(2 * 8)
             {"", "scale(2) rotate(30)", "red", "1mm", ImportSvgAt96, 2 * 96 / 25.4},
             {"width=\"200\" height=\"100\" viewBox=\"0 0 100 50\"", "", "red", "3", ImportSvgAt96, 6.0},
             {"width=\"100mm\" height=\"50mm\" viewBox=\"0 0 1000 500\"", "", "red", "10", ImportSvgAt96,
              96 / 25.4},
             {"", "", "red", "0", ImportSvgAt96, 0.0},
         }) {
        const std::string text =
            Svg(c.svg, gradient + "<g transform=\"" + c.around + "\"><path stroke=\"" + c.stroke +
                           "\" stroke-width=\"" + c.width + "\" fill=\"none\" d=\"M0 0 L10 10\"/></g>");
        auto result = Import(text, c.flags);
        ASSERT_NE(result, nullptr) << text;
        CQN_VeskObject& shape = *ShapesOf(*result)[0];
        StrokeType type = StrokeType::None;
        (void)shape.GetStrokeType(type);
        if (c.expected == 0) {
            EXPECT_EQ(type, StrokeType::None) << text;
            continue;
        }
        EXPECT_EQ(type, StrokeType::Color) << text;
        double width = 0;
        (void)shape.GetStrokeWidth(width);
        EXPECT_NEAR(width, c.expected, 1e-9) << text;
    }
}

TEST(ImporterSvg, ASingleClosedCurveIsDrawn)
{
    auto result = Import(Svg("", "<path d=\"M1 2 C3 4 5 6 7 8 Z\"/><path d=\"M0 0 Z\"/>"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ShapesOf(*result).size(), 1u) << "the curve stays, the lone point goes";
}

} // namespace

namespace fills {

TEST(ImporterSvgFills, GradientsKeepTheirPointsStopsAndOpacities)
{
    const ImportedFills fills = FillsOf(
        Svg("width=\"100\" height=\"100\"",
            "<defs><linearGradient id=\"l\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" "
            "x2=\"50\" y2=\"0\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
            "<stop offset=\"1\" stop-color=\"#0000ff\" stop-opacity=\"0.5\"/></linearGradient>"
            "<radialGradient id=\"r\" gradientUnits=\"userSpaceOnUse\" cx=\"20\" cy=\"30\" r=\"10\">"
            "<stop offset=\"0.25\" stop-color=\"#00ff00\" stop-opacity=\"0.5\"/></radialGradient></defs>"
            "<rect width=\"50\" height=\"10\" fill=\"url(#l)\"/>"
            "<rect y=\"20\" width=\"40\" height=\"40\" fill=\"url(#r)\"/>"),
        ImportSvgAt72);
    const auto& shapes = fills.shapes;
    ASSERT_EQ(shapes.size(), 2u);
    FillType type = FillType::None;
    (void)shapes[0]->GetFillType(type);
    EXPECT_EQ(type, FillType::Gradient);
    const CQN_VeskGradient* linear = fills.gradients[0];
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->GetType(), GradientType::Linear);
    ASSERT_EQ(linear->GetStops().size(), 2u);
    EXPECT_DOUBLE_EQ(linear->GetStops()[0]->color.red, 1);
    EXPECT_FLOAT_EQ(linear->GetStops()[1]->opacity, 0.5f);
    // 72 user units to the inch: 50 units is 66.7 internal units.
    EXPECT_NEAR(linear->Displayed().end.x - linear->Displayed().start.x, 50 * 96.0 / 72, 1e-6);

    const CQN_VeskGradient* radial = fills.gradients[1];
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(radial->GetType(), GradientType::Radial);
    ASSERT_EQ(radial->GetStops().size(), 1u);
    EXPECT_FLOAT_EQ(radial->GetStops()[0]->opacity, 0.5f);
    EXPECT_FLOAT_EQ(radial->GetStops()[0]->offset, 0.25f);
}

namespace {

/// The rectangle from (20, 10) to (220, 110) user units at 72 to the inch,
/// filled with the gradient "g" that the definitions give.
std::unique_ptr<CQN_VeskObject> BoxFilledWith(const std::string& definitions)
{
    return Import(Svg("width=\"300\" height=\"200\"",
                      "<defs>" + definitions + "</defs>" +
                          "<rect x=\"20\" y=\"10\" width=\"200\" height=\"100\" fill=\"url(#g)\"/>"),
                  ImportSvgAt72);
}

} // namespace

// In user space a gradient's percentages are of the viewport, as a shape's are.
TEST(ImporterSvgFills, UserSpacePercentagesAreOfTheViewport)
{
    const ImportedFills fills =
        FillsOf(Svg("width=\"400\" height=\"200\" viewBox=\"0 0 200 100\"",
                    "<linearGradient id=\"l\" gradientUnits=\"userSpaceOnUse\" x1=\"0%\" x2=\"100%\">"
                    "<stop offset=\"0\" stop-color=\"#f00\"/></linearGradient>"
                    "<radialGradient id=\"r\" gradientUnits=\"userSpaceOnUse\">"
                    "<stop offset=\"0\" stop-color=\"#f00\"/></radialGradient>"
                    "<rect width=\"200\" height=\"50\" fill=\"url(#l)\"/>"
                    "<rect y=\"50\" width=\"200\" height=\"50\" fill=\"url(#r)\"/>"),
                ImportKeepCoordinates | ImportSvgAt96);
    const auto& shapes = fills.shapes;
    ASSERT_EQ(shapes.size(), 2u);
    // The view box is drawn twice its size: user units are 2 internal units.
    const CQN_VeskGradient* linear = fills.gradients[0];
    ASSERT_NE(linear, nullptr);
    EXPECT_NEAR(linear->Displayed().start.x, 0, 1e-6);
    EXPECT_NEAR(linear->Displayed().end.x, 400, 1e-6);
    EXPECT_NEAR(linear->Displayed().end.y, 0, 1e-6);
    // The radial defaults of 50 %: the viewport's centre, and half its
    // normalised diagonal, sqrt((200^2 + 100^2) / 2) / 2 = 79.06 user units.
    const CQN_VeskGradient* radial = fills.gradients[1];
    ASSERT_NE(radial, nullptr);
    const GradientPoints& p = radial->Displayed();
    EXPECT_NEAR(p.end.x, 200, 1e-6);
    EXPECT_NEAR(p.end.y, 100, 1e-6);
    EXPECT_NEAR(std::hypot(p.endRadius.x - p.end.x, p.endRadius.y - p.end.y), 2 * std::sqrt(25000.0) / 2,
                1e-6);
}

TEST(ImporterSvgFills, BoundingBoxGradientsSpanTheShapeTheyFill)
{
    // Without gradientUnits the numbers are fractions of the filled shape's box;
    // each case gives its start and end (or a radial one's centre twice) as
    // fractions of the rectangle's bounds, 200 x 100.
    const std::string stops =
        "<stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\"1\" stop-color=\"#00f\"/>";
    struct Case
    {
        std::string gradient;
        double x0, y0, x1, y1;
    } cases[] = {
        {"<linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">" + stops + "</linearGradient>", 0, 0,
         1, 0},
        // The box's diagonal: its colour lines run along the other diagonal, so in this box, twice as
        // wide as high, the axis that crosses them at right angles ends at 0.8 (H, W) from the corner.
        {"<linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" x2=\"100%\" y2=\"100%\">" + stops +
             "</linearGradient>",
         0, 0, 0.4, 1.6},
        {"<linearGradient id=\"g\">" + stops + "</linearGradient>", 0, 0, 1, 0},
        {"<linearGradient id=\"g\" gradientUnits=\"objectBoundingBox\" x1=\"0.5\" y1=\"1\" x2=\"0.5\" "
         "y2=\"0\">" +
             stops + "</linearGradient>",
         0.5, 1, 0.5, 0},
        {"<linearGradient id=\"g\" gradientTransform=\"rotate(90)\">" + stops + "</linearGradient>", 0, 0, 0,
         1},
        {"<radialGradient id=\"g\">" + stops + "</radialGradient>", 0.5, 0.5, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gradient);
        auto result = BoxFilledWith(c.gradient);
        ASSERT_NE(result, nullptr);
        const auto shapes = ShapesOf(*result);
        ASSERT_EQ(shapes.size(), 1u);
        const CQN_VeskGradient* g = shapes[0]->side.Get().gradient_fill.get();
        ASSERT_NE(g, nullptr);
        const CQN_VeskBounds b = shapes[0]->GetBounds();
        ASSERT_NEAR(b.Width(), 200 * 96.0 / 72, 1e-6);
        EXPECT_NEAR(g->Displayed().start.x, b.x0 + c.x0 * b.Width(), 1e-6);
        EXPECT_NEAR(g->Displayed().start.y, b.y0 + c.y0 * b.Height(), 1e-6);
        EXPECT_NEAR(g->Displayed().end.x, b.x0 + c.x1 * b.Width(), 1e-6);
        EXPECT_NEAR(g->Displayed().end.y, b.y0 + c.y1 * b.Height(), 1e-6);
    }
}

// Every step of a chain of references reaches the gradient it names, even
// where each step is defined further on than the one before it: stops and
// attributes are taken along the whole chain (as rsvg-convert draws them).
TEST(ImporterSvgFills, EveryStepOfAChainOfForwardReferencesResolves)
{
    const std::string stops =
        "<stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\"1\" stop-color=\"#00f\"/>";
    struct Case
    {
        const char* name;
        std::string definitions;
        double x0, x1;             ///< the start and end as fractions of the rectangle's width
        std::vector<uint32_t> rgb; ///< the stops' colours
    };
    const Case cases[] = {
        {"two steps ahead",
         "<linearGradient id=\"g\" xlink:href=\"#b\"/><linearGradient id=\"b\" xlink:href=\"#c\" "
         "x1=\"0.25\"/>"
         "<linearGradient id=\"c\" x2=\"0.75\">" +
             stops + "</linearGradient>",
         0.25,
         0.75,
         {0xff0000, 0x0000ff}},
        {"the middle step's own stops",
         "<linearGradient id=\"g\" xlink:href=\"#b\"/><linearGradient id=\"b\" xlink:href=\"#c\">"
         "<stop offset=\"0\" stop-color=\"#0f0\"/><stop offset=\"1\" stop-color=\"#000\"/></linearGradient>"
         "<linearGradient id=\"c\" x1=\"0.25\">" +
             stops + "</linearGradient>",
         0.25,
         1,
         {0x00ff00, 0x000000}},
        {"three steps ahead",
         "<linearGradient id=\"g\" xlink:href=\"#b\"/><linearGradient id=\"b\" xlink:href=\"#c\"/>"
         "<linearGradient id=\"c\" xlink:href=\"#d\" x2=\"0.5\"/><linearGradient id=\"d\">" +
             stops + "</linearGradient>",
         0,
         0.5,
         {0xff0000, 0x0000ff}},
        {"an earlier step that looks ahead twice",
         "<linearGradient id=\"b\" xlink:href=\"#c\"/><linearGradient id=\"c\" xlink:href=\"#d\" "
         "x1=\"0.25\"/>"
         "<linearGradient id=\"d\">" +
             stops + "</linearGradient><linearGradient id=\"g\" xlink:href=\"#b\"/>",
         0.25,
         1,
         {0xff0000, 0x0000ff}},
    };
    for (const Case& c : cases)
        [&] {
            SCOPED_TRACE(c.name);
            const ImportedFills fills =
                FillsOf(Svg("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"300\" height=\"200\"",
                            "<defs>" + c.definitions + "</defs>" +
                                "<rect x=\"20\" y=\"10\" width=\"200\" height=\"100\" fill=\"url(#g)\"/>"),
                        ImportSvgAt72);
            const auto& shapes = fills.shapes;
            ASSERT_EQ(shapes.size(), 1u);
            const CQN_VeskGradient* g = fills.gradients[0];
            ASSERT_NE(g, nullptr);
            const CQN_VeskBounds b = shapes[0]->GetBounds();
            EXPECT_NEAR(g->Displayed().start.x, b.x0 + c.x0 * b.Width(), 1e-6);
            EXPECT_NEAR(g->Displayed().end.x, b.x0 + c.x1 * b.Width(), 1e-6);
            const auto& got = g->GetStops();
            ASSERT_EQ(got.size(), c.rgb.size());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(Rgb24(got[i]->color), c.rgb[i]) << "stop " << i;
        }();
    // A chain that comes back to where it began ends: the shape still comes in.
    auto cycle = Import(
        Svg("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" height=\"100\"",
            "<defs><linearGradient id=\"g\" xlink:href=\"#b\"/>"
            "<linearGradient id=\"b\" xlink:href=\"#c\"/><linearGradient id=\"c\" xlink:href=\"#g\">" +
                stops + "</linearGradient></defs><rect width=\"50\" height=\"10\" fill=\"url(#g)\"/>"));
    ASSERT_NE(cycle, nullptr);
    EXPECT_EQ(ShapesOf(*cycle).size(), 1u);
}

// The stops a gradient paints with, as SVG defines them: a gradient with
// stops of its own does not take those of the one it refers to, even one
// defined further on; two stops at one offset make a hard edge; an offset
// below an earlier one is raised to it; the style attribute outranks the
// stop's presentation attributes; the alpha of the stop colour multiplies its
// opacity.
TEST(ImporterSvgFills, GradientStopsAreTheOnesSvgDefines)
{
    struct Stop
    {
        double offset;
        uint32_t rgb;
        double opacity;
    };
    struct Case
    {
        const char* name;
        const char* definitions;
        std::vector<Stop> stops;
    };
    const Case cases[] = {
        {"own stops replace the referenced ones",
         "<linearGradient id=\"base\"><stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\".5\" "
         "stop-color=\"#0f0\"/>"
         "<stop offset=\"1\" stop-color=\"#00f\"/></linearGradient>"
         "<linearGradient id=\"g\" xlink:href=\"#base\"><stop offset=\"0\" stop-color=\"#000\"/>"
         "<stop offset=\"1\" stop-color=\"#fff\"/></linearGradient>",
         {{0, 0x000000, 1}, {1, 0xffffff, 1}}},
        {"a reference to a gradient further on",
         "<linearGradient id=\"g\" xlink:href=\"#later\"/>"
         "<linearGradient id=\"later\"><stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\"1\" "
         "stop-color=\"#00f\"/>"
         "</linearGradient>",
         {{0, 0xff0000, 1}, {1, 0x0000ff, 1}}},
        {"a hard edge",
         "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\"50%\" "
         "stop-color=\"#f00\"/>"
         "<stop offset=\"50%\" stop-color=\"#00f\"/><stop offset=\"1\" "
         "stop-color=\"#00f\"/></linearGradient>",
         {{0, 0xff0000, 1}, {0.5, 0xff0000, 1}, {0.5, 0x0000ff, 1}, {1, 0x0000ff, 1}}},
        {"an offset below an earlier one",
         "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\".7\" "
         "stop-color=\"#0f0\"/>"
         "<stop offset=\".3\" stop-color=\"#00f\"/><stop offset=\"1\" stop-color=\"#00f\"/></linearGradient>",
         {{0, 0xff0000, 1}, {0.7, 0x00ff00, 1}, {0.7, 0x0000ff, 1}, {1, 0x0000ff, 1}}},
        {"the style attribute outranks stop-color and stop-opacity",
         "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#00f\" stop-opacity=\".2\" "
         "style=\"stop-color:#f00;stop-opacity:.6\"/><stop offset=\"1\" "
         "stop-color=\"#00f\"/></linearGradient>",
         {{0, 0xff0000, 0.6}, {1, 0x0000ff, 1}}},
        {"the alpha of a stop colour",
         "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ff000080\"/>"
         "<stop offset=\"1\" stop-color=\"rgba(0,0,255,0.5)\" stop-opacity=\"0.5\"/></linearGradient>",
         {{0, 0xff0000, 128 / 255.0}, {1, 0x0000ff, 0.25}}},
    };
    for (const Case& c : cases)
        [&] {
            const ImportedFills fills =
                FillsOf(Svg("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" height=\"100\"",
                            std::string("<defs>") + c.definitions +
                                "</defs><rect width=\"50\" height=\"10\" fill=\"url(#g)\"/>"));
            const auto& shapes = fills.shapes;
            ASSERT_EQ(shapes.size(), 1u) << c.name;
            const CQN_VeskGradient* gradient = fills.gradients[0];
            ASSERT_NE(gradient, nullptr) << c.name;
            const auto& stops = gradient->GetStops();
            ASSERT_EQ(stops.size(), c.stops.size()) << c.name;
            for (size_t i = 0; i < stops.size(); ++i) {
                const Stop& want = c.stops[i];
                EXPECT_NEAR(stops[i]->offset, want.offset, 1e-3) << c.name << ", stop " << i;
                EXPECT_NEAR(stops[i]->color.red, ((want.rgb >> 16) & 0xff) / 255.0, 1e-6)
                    << c.name << ", stop " << i;
                EXPECT_NEAR(stops[i]->color.green, ((want.rgb >> 8) & 0xff) / 255.0, 1e-6)
                    << c.name << ", stop " << i;
                EXPECT_NEAR(stops[i]->color.blue, (want.rgb & 0xff) / 255.0, 1e-6)
                    << c.name << ", stop " << i;
                EXPECT_NEAR(stops[i]->opacity, want.opacity, 1e-3) << c.name << ", stop " << i;
            }
        }();
}

TEST(ImporterSvgFills, CurrentColorStopsTakeTheColourTheStopInherits)
{
    // stop-color="currentColor" is the stop's own color property: set on the stop, or inherited from
    // the gradient's ancestors. rsvg-convert paints (0,160,160) and (160,0,160) for these.
    struct Case
    {
        const char* name;
        const char* definitions;
        uint32_t rgb;
    };
    const Case cases[] = {
        {"color on the stop itself",
         "<linearGradient id=\"g\"><stop offset=\"0\" color=\"#00a0a0\" stop-color=\"currentColor\"/>"
         "<stop offset=\"1\" style=\"color:#00a0a0;stop-color:currentColor\"/></linearGradient>",
         0x00a0a0},
        {"color on a group around the gradient",
         "<g color=\"#a000a0\"><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"currentColor\"/>"
         "<stop offset=\"1\" stop-color=\"currentColor\"/></linearGradient></g>",
         0xa000a0},
    };
    for (const Case& c : cases)
        [&] {
            const ImportedFills fills =
                FillsOf(Svg("width=\"100\" height=\"100\"", std::string("<defs>") + c.definitions +
                                                                "</defs><rect width=\"50\" height=\"10\" "
                                                                "fill=\"url(#g)\"/>"));
            const auto& shapes = fills.shapes;
            ASSERT_EQ(shapes.size(), 1u) << c.name;
            const CQN_VeskGradient* gradient = fills.gradients[0];
            ASSERT_NE(gradient, nullptr) << c.name;
            const auto& stops = gradient->GetStops();
            ASSERT_EQ(stops.size(), 2u) << c.name;
            for (size_t i = 0; i < stops.size(); ++i) {
                EXPECT_NEAR(stops[i]->color.red, ((c.rgb >> 16) & 0xff) / 255.0, 1e-6)
                    << c.name << ", stop " << i;
                EXPECT_NEAR(stops[i]->color.green, ((c.rgb >> 8) & 0xff) / 255.0, 1e-6)
                    << c.name << ", stop " << i;
                EXPECT_NEAR(stops[i]->color.blue, (c.rgb & 0xff) / 255.0, 1e-6) << c.name << ", stop " << i;
            }
        }();
}

TEST(ImporterSvgFills, APatternTilesTheShapeItFills)
{
    // A 10 x 10 square in a 25 x 5 rectangle: columns -1 to 2 of rows -1 and 0,
    // the tiles touching the left and top edges included.
    auto result =
        Import(Svg("width=\"100\" height=\"100\"",
                   "<defs><pattern id=\"p\" width=\"10\" height=\"10\" patternUnits=\"userSpaceOnUse\">"
                   "<rect width=\"10\" height=\"10\" fill=\"#000\"/></pattern></defs>"
                   "<rect x=\"10\" y=\"10\" width=\"25\" height=\"5\" fill=\"url(#p)\"/>"),
               ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    const auto shapes = ShapesOf(*result);
    ASSERT_EQ(shapes.size(), 9u) << "eight tiles and the clipping rectangle";
    CQN_VeskObject* clip = shapes.back();
    ASSERT_NE(clip->parent, nullptr);
    EXPECT_EQ(clip->parent->GetClip(), ClipMode::Parent);
    EXPECT_EQ(clip->parent->Children().back().get(), clip) << "the shape clips its tiles";
    const CQN_VeskBounds b = clip->GetBounds();
    EXPECT_NEAR(b.Width(), 25, 1e-6);
    EXPECT_NEAR(b.Height(), 5, 1e-6);
    const CQN_VeskBounds all = clip->parent->GetBounds();
    EXPECT_NEAR(all.x0, b.x0 - 10, 1e-6);
    EXPECT_NEAR(all.x1, b.x0 + 30, 1e-6);
    EXPECT_NEAR(all.y0, b.y0 - 10, 1e-6);
    EXPECT_NEAR(all.y1, b.y0 + 10, 1e-6);
}

TEST(ImporterSvgFills, PatternsWithoutExtentTargetOrEndAddNothing)
{
    struct Case
    {
        const char* body;
        size_t shapes;
    };
    const Case cases[] = {
        // no extent: the tiles would never end
        {"<defs><pattern id=\"p\" width=\"0\" height=\"10\"><rect width=\"0\" "
         "height=\"10\"/></pattern></defs>"
         "<rect width=\"25\" height=\"5\" fill=\"url(#p)\"/>",
         1},
        {"<rect width=\"25\" height=\"5\" fill=\"url(#missing)\"/>", 1},
        // used inside itself: the inner use adds nothing, the outer one tiles
        {"<defs><pattern id=\"p\" width=\"10\" height=\"10\" patternUnits=\"userSpaceOnUse\">"
         "<rect width=\"10\" height=\"10\" fill=\"url(#p)\"/></pattern></defs>"
         "<rect x=\"10\" y=\"10\" width=\"25\" height=\"5\" fill=\"url(#p)\"/>",
         9},
    };
    for (const Case& c : cases) {
        auto result = Import(Svg("width=\"100\" height=\"100\"", c.body));
        ASSERT_NE(result, nullptr) << c.body;
        EXPECT_EQ(ShapesOf(*result).size(), c.shapes) << c.body;
    }
}

/// The glyphs of the first text object of the tree.
CQN_VeskObject* FindText(CQN_VeskObject& object)
{
    if (object.kind == ObjectKind::Text)
        return &object;
    for (const auto& child : object.Children())
        if (CQN_VeskObject* text = FindText(*child))
            return text;
    return nullptr;
}

TEST(ImporterSvgText, RunsBecomeTextInTheirFontAndAnchor)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts))
        GTEST_SKIP() << "no system fonts";
    CQN_VeskObjectImporterSvg importer;
    importer.SetFontSet(&fonts);
    struct Case
    {
        const char* run;
        std::u16string codes;
    };
    for (const Case& c :
         {Case{"\xC3\xA9", u"\u00E9"}, Case{"\xE2\x82\xAC", u"\u20AC"}, Case{"A&amp;B", u"A&B"}}) {
        auto result = Import(Svg("width=\"100\" height=\"100\"",
                                 std::string("<text x=\"10\" y=\"50\" font-family=\"'Nothing Here', "
                                             "'Liberation Sans'\" font-size=\"24\">") +
                                     c.run + "</text>"),
                             ImportSvgAt96, &importer);
        ASSERT_NE(result, nullptr) << c.run;
        CQN_VeskObject* text = FindText(*result);
        ASSERT_NE(text, nullptr) << c.run;
        ASSERT_EQ(text->Children().size(), c.codes.size()) << c.run;
        for (size_t i = 0; i < c.codes.size(); ++i) {
            auto* glyph = static_cast<CQN_VeskObjectGlyph*>(text->Children()[i].get());
            EXPECT_EQ(glyph->glyph_id, c.codes[i]) << c.run;
            EXPECT_EQ(glyph->Font().GetFaceName().ToUtf8(), "Liberation Sans");
        }
    }

    // A middle or end anchor places a chunk by its advance, bearings and a
    // space before the next chunk included; spaces at the text's end are
    // dropped (once a fault: the chunk was placed by its ink). The ink
    // edges, in 40 px Liberation Sans, are rsvg-convert's.
    struct Anchored
    {
        const char* anchor;
        const char* x;
        const char* body;
        double x0, x1; // the first chunk's ink
    };
    for (const Anchored& c :
         {Anchored{"end", "192", "Wide", 101, 191}, Anchored{"middle", "200", "Ho", 177, 224},
          Anchored{"end", "200", "H <tspan x=\"300\" y=\"90\">B</tspan>", 163, 186},
          Anchored{"end", "200", "H  o  ", 141, 199}}) {
        auto anchored =
            Import(Svg("width=\"400\" height=\"100\"",
                       std::string("<text x=\"") + c.x + "\" y=\"60\" text-anchor=\"" + c.anchor +
                           "\" font-family=\"Liberation Sans\" font-size=\"40\">" + c.body + "</text>"),
                   ImportKeepCoordinates | ImportSvgAt96, &importer);
        ASSERT_NE(anchored, nullptr) << c.body;
        CQN_VeskObject* text = FindText(*anchored);
        ASSERT_NE(text, nullptr) << c.body;
        EXPECT_NEAR(text->GetBounds().x0, c.x0, 1) << c.anchor << " " << c.body;
        EXPECT_NEAR(text->GetBounds().x1, c.x1, 1) << c.anchor << " " << c.body;
    }
}

TEST(ImporterSvgImages, AnEmbeddedPictureFillsItsRectangle)
{
    auto result = Import(
        Svg("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" height=\"100\"",
            "<image x=\"10\" y=\"20\" width=\"30\" height=\"40\" preserveAspectRatio=\"none\" "
            "xlink:href=\"data:image/png;base64,"
            "iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAG0lEQVR4nGM4IScnB8Z37mgwwFlAmgHOAooCAB5iDsWJ2DWC"
            "AAAAAElFTkSuQmCC\"/><image width=\"5\" height=\"5\" xlink:href=\"missing.png\"/>"),
        ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    std::vector<CQN_VeskObjectImage*> images;
    std::function<void(CQN_VeskObject&)> walk = [&](CQN_VeskObject& o) {
        if (o.kind == ObjectKind::Image)
            images.push_back(static_cast<CQN_VeskObjectImage*>(&o));
        for (const auto& child : o.Children())
            walk(*child);
    };
    walk(*result);
    ASSERT_EQ(images.size(), 1u) << "a picture that cannot be read adds nothing";
    EXPECT_EQ(images[0]->pixel_width, 4);
    EXPECT_EQ(images[0]->pixel_height, 3);
    const CQN_VeskBounds b = images[0]->GetBounds();
    EXPECT_NEAR(b.x0, 10, 1e-6);
    EXPECT_NEAR(b.y0, 20, 1e-6);
    EXPECT_NEAR(b.x1, 40, 1e-6);
    EXPECT_NEAR(b.y1, 60, 1e-6);
}

TEST(ImporterSvgImages, APictureClaimingBillionsOfPixelsARowRefusesTheFile)
{
    // A PNG header of 0xE5000000 by 0xE2000000 pixels: their product passes
    // 64 signed bits, and the file is refused as too large before any decoding.
    CQN_VeskObjectImporterSvg importer;
    EXPECT_EQ(Import(Svg("width=\"9\" height=\"9\"",
                         "<image width=\"9\" height=\"9\" "
                         "href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUuUAAADiAAAACAYAAAAAAAAA\"/>"),
                     0, &importer),
              nullptr);
    EXPECT_EQ(importer.importStatus, kImportTooLarge);
}

TEST(ImporterSvgDashes, IdSuffixesAndDashArraysShareTheUsersPatterns)
{
    StrokeDashSet* set = CreateUserStrokeDashSet();
    ASSERT_NE(set, nullptr);
    {
        auto result = Import(Svg("width=\"100\" height=\"100\"",
                                 "<rect id=\"cut.PERF.10.5\" width=\"10\" height=\"10\"/>"
                                 "<rect id=\"b.PERF.10.5\" x=\"20\" width=\"10\" height=\"10\"/>"
                                 "<rect id=\"s.SCORE\" x=\"40\" width=\"10\" height=\"10\"/>"
                                 "<rect id=\"p.PERF.x\" x=\"60\" width=\"10\" height=\"10\"/>"
                                 "<path d=\"M0 50 H90\" stroke=\"#000\" stroke-dasharray=\"3 0.5 2 1\"/>"));
        ASSERT_NE(result, nullptr);
        const auto shapes = ShapesOf(*result);
        ASSERT_EQ(shapes.size(), 5u);
        struct Case
        {
            std::vector<double> lengths;
            bool custom;
        };
        // The suffixes give 1/96 inch; the dash array is in user units of
        // 1/72 inch, so 3 0.5 2 1 is 4 2/3 8/3 4/3, and the gap under one
        // internal unit is raised to one, which its dash gives up: the period
        // stays 26/3.
        const Case cases[] = {{{13, 7}, false},
                              {{13, 7}, false},
                              {{4, 4}, false},
                              {{4, 4}, false},
                              {{11.0 / 3, 1, 8.0 / 3, 4.0 / 3}, true}};
        for (size_t i = 0; i < shapes.size(); ++i) {
            const StrokeDash* dash = shapes[i]->GetStrokeDash();
            ASSERT_NE(dash, nullptr) << i;
            ASSERT_EQ(dash->count, static_cast<int32_t>(cases[i].lengths.size())) << i;
            for (size_t k = 0; k < cases[i].lengths.size(); ++k)
                EXPECT_NEAR(dash->lengths[k], cases[i].lengths[k], 1e-9) << i;
            EXPECT_EQ(dash->custom, cases[i].custom) << i;
        }
        EXPECT_EQ(shapes[0]->GetStrokeDash(), shapes[1]->GetStrokeDash()) << "equal patterns are one entry";
        EXPECT_EQ(shapes[0]->name.ToUtf8(), "cut");
    }
    DeleteStrokeDashSets();
}

// A dash is measured along the outline: it grows with the transforms and the
// document scale that the outline and the stroke width take.
TEST(ImporterSvgDashes, DashLengthsScaleAsTheirOutline)
{
    StrokeDashSet* set = CreateUserStrokeDashSet();
    ASSERT_NE(set, nullptr);
    struct Case
    {
        const char* svg;
        const char* around;
        const char* dashes;
        double dash, gap; ///< internal units
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", "scale(2)", "5", 10, 10},
             {"width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"", "", "10 5", 10 * 96 / 25.4,
              5 * 96 / 25.4},
             // A turn changes no length; the gap of 0.75 is raised to one,
             // taken from its dash, so the period stays 6.75.
             {"", "rotate(90) scale(1.5)", "4 0.5", 5.75, 1},
         }) {
        const std::string text = Svg(c.svg, std::string("<g transform=\"") + c.around +
                                                "\"><path d=\"M0 10 H50\" fill=\"none\" stroke=\"#000\" "
                                                "stroke-dasharray=\"" +
                                                c.dashes + "\"/></g>");
        auto result = Import(text, ImportSvgAt96);
        ASSERT_NE(result, nullptr) << text;
        const StrokeDash* dash = ShapesOf(*result)[0]->GetStrokeDash();
        ASSERT_NE(dash, nullptr) << text;
        ASSERT_GE(dash->count, 2) << text;
        EXPECT_NEAR(dash->lengths[0], c.dash, 1e-6) << text;
        EXPECT_NEAR(dash->lengths[1], c.gap, 1e-6) << text;
        EXPECT_GE(set->IndexOf(dash), 0) << text << ": the pattern is one of the user's";
    }
    // Only the final lengths join the user's patterns; a cut-style suffix is
    // in 1/96 inch whatever the transforms around it.
    const size_t before = set->GetCount();
    auto result = Import(Svg("width=\"1in\" height=\"1in\" viewBox=\"0 0 48 48\"",
                             "<g transform=\"scale(3)\"><path d=\"M0 1 H9\" stroke=\"#000\" "
                             "stroke-dasharray=\"1 2\"/><path id=\"p.PERF.10.5\" d=\"M0 5 H9\" "
                             "stroke=\"#000\"/></g>"));
    ASSERT_NE(result, nullptr);
    const auto shapes = ShapesOf(*result);
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_NE(shapes[0]->GetStrokeDash(), nullptr);
    EXPECT_NEAR(shapes[0]->GetStrokeDash()->lengths[0], 6, 1e-9);
    EXPECT_NEAR(shapes[0]->GetStrokeDash()->lengths[1], 12, 1e-9);
    ASSERT_NE(shapes[1]->GetStrokeDash(), nullptr);
    EXPECT_DOUBLE_EQ(shapes[1]->GetStrokeDash()->lengths[0], 13);
    EXPECT_DOUBLE_EQ(shapes[1]->GetStrokeDash()->lengths[1], 7);
    EXPECT_EQ(set->GetCount(), before + 2) << "6 12 and 13 7, nothing on the way";
    DeleteStrokeDashSets();
}

/// A file of 300 x 40 holding a line from x 10 to 290, 3 wide, with the
/// given attributes, inside a group with its own.
static std::string DashedLineInGroup(const std::string& group, const std::string& line)
{
    return Svg("width=\"300\" height=\"40\"",
               "<g " + group + "><line x1=\"10\" y1=\"20\" x2=\"290\" y2=\"20\" stroke=\"#000\" stroke-width=\"3\" " +
                   line + "/></g>");
}

// Zero and short lengths on a line 280 units long at 96 to the inch, as the
// file draws them: a gap of zero joins its dashes, a dash of zero is a dot
// with round or square caps and nothing with butt caps (the default), and a
// length raised to one unit takes it from the other length of its dash and
// gap, so the period stays. The dash counts are rsvg-convert's on the same line.
TEST(ImporterSvgDashes, ZeroAndShortLengthsKeepTheFilesPeriod)
{
    ASSERT_NE(CreateUserStrokeDashSet(), nullptr);
    struct Case
    {
        const char* group; ///< attributes of a group around the line
        const char* line;  ///< attributes of the line
        std::vector<double> lengths;
        size_t dashes;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", "stroke-dasharray=\"0 6\" stroke-linecap=\"round\"", {1, 5}, 47},
             {"stroke-linecap=\"square\"", "stroke-dasharray=\"0 6\"", {1, 5}, 47},
             {"", "stroke-dasharray=\"0 6\" stroke-linecap=\"butt\"", {}, 0},
             {"", "stroke-dasharray=\"0 6\"", {}, 0},
             {"", "stroke-dasharray=\"0.5 3\"", {1, 2.5}, 80},
             {"", "stroke-dasharray=\"4 0 2 3\"", {6, 3}, 32},
             {"", "stroke-dasharray=\"3 0.5 2 1\"", {2.5, 1, 2, 1}, 87},
         }) {
        const std::string text = DashedLineInGroup(c.group, c.line);
        auto result = Import(text, ImportSvgAt96);
        if (c.lengths.empty()) {
            EXPECT_TRUE(result == nullptr || ShapesOf(*result).empty()) << text;
            continue;
        }
        ASSERT_NE(result, nullptr) << text;
        const auto shapes = ShapesOf(*result);
        ASSERT_EQ(shapes.size(), 1u) << text;
        const StrokeDash* dash = shapes[0]->GetStrokeDash();
        ASSERT_NE(dash, nullptr) << text;
        ASSERT_EQ(dash->count, static_cast<int32_t>(c.lengths.size())) << text;
        for (size_t k = 0; k < c.lengths.size(); ++k)
            EXPECT_NEAR(dash->lengths[k], c.lengths[k], 1e-9) << text << " length " << k;
        EXPECT_EQ(fixture::CutRunsOf(std::move(result)).size(), c.dashes) << text;
    }

    // A filled outline whose dashes draw nothing keeps its fill, with no stroke.
    auto filled = Import(Svg("width=\"100\" height=\"100\"",
                             "<rect x=\"10\" y=\"10\" width=\"50\" height=\"30\" fill=\"red\" "
                             "stroke=\"#000\" stroke-dasharray=\"0 6\"/>"),
                         ImportSvgAt96);
    ASSERT_NE(filled, nullptr);
    const auto shapes = ShapesOf(*filled);
    ASSERT_EQ(shapes.size(), 1u);
    FillType fill = FillType::None;
    StrokeType stroke = StrokeType::Color;
    (void)shapes[0]->GetFillType(fill);
    (void)shapes[0]->GetStrokeType(stroke);
    EXPECT_EQ(fill, FillType::Color);
    EXPECT_EQ(stroke, StrokeType::None);
    EXPECT_EQ(shapes[0]->GetStrokeDash(), nullptr);
    DeleteStrokeDashSets();
}

// A dash list with an entry that is no length, or with a negative length, is
// invalid as a whole and ignored: the line keeps the dashes it would have had
// without it, its group's or none. A valid list of zeros is a solid line. The
// counts are rsvg-convert's on a line from x 10 to 290.
TEST(ImporterSvgDashes, AnInvalidDashListIsIgnoredAsAWhole)
{
    ASSERT_NE(CreateUserStrokeDashSet(), nullptr);
    struct Case
    {
        const char* group; ///< attributes of a group around the line
        const char* line;  ///< attributes of the line
        size_t dashes;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"", "stroke-dasharray=\"5 x 3\"", 1},
             {"", "stroke-dasharray=\"5,,3\"", 1},
             {"", "stroke-dasharray=\"5x 3\"", 1},
             {"", "stroke-dasharray=\"5 3,\"", 1},
             {"", "stroke-dasharray=\"5 -3\"", 1},
             {"", "stroke-dasharray=\"0 0\"", 1},
             {"", "stroke-dasharray=\"5 , 3\"", 35},
             {"stroke-dasharray=\"20 10\"", "stroke-dasharray=\"5 x 3\"", 10},
             {"stroke-dasharray=\"20 10\"", "stroke-dasharray=\"-5 3\"", 10},
             {"stroke-dasharray=\"20 10\"", "style=\"stroke-dasharray:5 x 3\"", 10},
             {"stroke-dasharray=\"20 10\"", "stroke-dasharray=\"0 0\"", 1},
         }) {
        const std::string text = DashedLineInGroup(c.group, c.line);
        EXPECT_EQ(fixture::CutRunsOf(Import(text, ImportSvgAt96)).size(), c.dashes) << text;
    }
    DeleteStrokeDashSets();
}

// A percentage in a dash list is of the normalised diagonal,
// sqrt((w² + h²) / 2), of the viewport the line is drawn in: its view box
// when it has one, a nested viewport for the lines inside it, also when the
// list is inherited from outside. The counts are rsvg-convert's on a line
// from x 10 to 290.
TEST(ImporterSvgDashes, APercentageDashIsOfTheViewportsDiagonal)
{
    ASSERT_NE(CreateUserStrokeDashSet(), nullptr);
    const std::string line =
        "<line x1=\"10\" y1=\"20\" x2=\"290\" y2=\"20\" stroke=\"#000\" stroke-width=\"3\"";
    struct Case
    {
        const char* root; ///< attributes of the svg element
        std::string body;
        size_t dashes;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"width=\"300\" height=\"40\"", line + " stroke-dasharray=\"10% 5%\"/>", 9},
             {"width=\"300\" height=\"300\"", line + " stroke-dasharray=\"10% 5%\"/>", 7},
             {"width=\"300\" height=\"40\"", line + " stroke-dasharray=\"10% 5\"/>", 11},
             {"width=\"300\" height=\"40\"", line + " stroke-dasharray=\"3%\"/>", 22},
             {"width=\"600\" height=\"80\" viewBox=\"0 0 300 40\"", line + " stroke-dasharray=\"10% 5%\"/>",
              9},
             {"width=\"300\" height=\"300\"",
              "<g stroke-dasharray=\"10% 5%\"><svg width=\"300\" height=\"40\">" + line + "/></svg></g>", 9},
         }) {
        const std::string text = Svg(c.root, c.body);
        EXPECT_EQ(fixture::CutRunsOf(Import(text, ImportSvgAt96)).size(), c.dashes) << text;
    }
    DeleteStrokeDashSets();
}

// A dash length in a physical unit is measured as the file's other lengths
// are, at the resolution in force (72 to the inch here, with no view box), and
// one in em or ex is of the font size where the line is drawn. Dashes counted
// by hand and by rsvg-convert: 10 mm on an 80 mm line, half an inch on a
// line of 280 units, 1em of a 20-unit font on the same line.
TEST(ImporterSvgDashes, ADashInPhysicalOrFontUnitsIsMeasuredAsOtherLengthsAre)
{
    ASSERT_NE(CreateUserStrokeDashSet(), nullptr);
    struct Case
    {
        const char* root; ///< attributes of the svg element
        const char* line; ///< attributes of the line
        size_t dashes;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"width=\"300mm\" height=\"40mm\"",
              "x1=\"10mm\" y1=\"20mm\" x2=\"90mm\" y2=\"20mm\" stroke-dasharray=\"10mm\"", 4},
             {"width=\"300\" height=\"40\"",
              "x1=\"10\" y1=\"20\" x2=\"290\" y2=\"20\" stroke-dasharray=\"0.5in\"", 4},
             {"width=\"300\" height=\"40\"",
              "x1=\"10\" y1=\"20\" x2=\"290\" y2=\"20\" font-size=\"20\" stroke-dasharray=\"1em\"", 7},
         }) {
        const std::string text = Svg(c.root, std::string("<line stroke=\"#000\" ") + c.line + "/>");
        CQN_VeskObjectImporterSvg importer(72);
        EXPECT_EQ(fixture::CutRunsOf(Import(text, 0, &importer)).size(), c.dashes) << text;
    }
    DeleteStrokeDashSets();
}

// The cuts of a dashed line from x 10 to 290 at 96 to the inch, against
// rsvg-convert's dashes on the same line. A cycle longer than the ten lengths
// a pattern holds keeps its first nine, and the tenth, a gap, runs to the end
// of the cycle: rsvg draws "2 1 2 1 2 1 2 1 2 1 4 4" at 10-12, 13-15, 16-18,
// 19-21, 22-24, 25-29 and again from 33.
TEST(ImporterSvgDashes, ADashCycleLongerThanAPatternKeepsTheFilesPeriod)
{
    ASSERT_NE(CreateUserStrokeDashSet(), nullptr);
    struct Case
    {
        const char* dashes;
        std::vector<std::pair<double, double>> first; ///< the first cuts, from and to x
        std::pair<double, double> last;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"2 1 2 1 2 1 2 1 2 1 4 4",
              {{10, 12}, {13, 15}, {16, 18}, {19, 21}, {22, 24}, {33, 35}},
              {289, 290}},
         }) {
        const std::string text =
            Svg("width=\"300\" height=\"40\"",
                std::string("<line x1=\"10\" y1=\"20\" x2=\"290\" y2=\"20\" stroke=\"#000\" "
                            "stroke-width=\"3\" stroke-dasharray=\"") +
                    c.dashes + "\"/>");
        const auto runs = fixture::CutRunsOf(Import(text, ImportSvgAt96 | ImportKeepCoordinates));
        ASSERT_GT(runs.size(), c.first.size()) << c.dashes;
        const double perPixel = 1016.0 / 96;
        const auto near = [&](const fixture::CutRun& run, std::pair<double, double> x) {
            return !run.to.empty() && std::abs(run.from.first / perPixel - x.first) < 0.15 &&
                   std::abs(run.to.back().first / perPixel - x.second) < 0.15;
        };
        for (size_t k = 0; k < c.first.size(); ++k)
            EXPECT_TRUE(near(runs[k], c.first[k]))
                << c.dashes << ": cut " << k << " runs from " << runs[k].from.first / perPixel;
        EXPECT_TRUE(near(runs.back(), c.last))
            << c.dashes << ": the last cut runs from " << runs.back().from.first / perPixel;
    }
    DeleteStrokeDashSets();
}

} // namespace fills

TEST(ImporterSvg, MarkIdsAreCaseSensitiveAndPerforationsWithoutLengthsTakeTheDefault)
{
    // A lower-case "vesk.regmarks" group is an ordinary group; a shape whose
    // id holds ".REGMARKS" is taken out like the marks group.
    CQN_VeskObjectImporterSvg importer;
    auto marks = Import(Svg("", "<g id=\"vesk.regmarks\"><rect width=\"1\" height=\"1\"/></g>"
                                "<rect id=\"m.REGMARKS\" x=\"5\" width=\"2\" height=\"2\"/>"
                                "<rect x=\"9\" width=\"2\" height=\"2\"/>"),
                        0, &importer);
    ASSERT_NE(marks, nullptr);
    EXPECT_NE(importer.RegistrationMarks(), nullptr);
    EXPECT_EQ(ShapesOf(*marks).size(), 2u);

    // ".PERF" alone, or with a length below one, is dash 4 and gap 4.
    (void)CreateUserStrokeDashSet();
    auto perforated = Import(Svg("width=\"100\" height=\"100\"",
                                 "<rect id=\"a.PERF\" width=\"10\" height=\"10\"/>"
                                 "<rect id=\"b.PERF.0.5\" x=\"20\" width=\"10\" height=\"10\"/>"));
    ASSERT_NE(perforated, nullptr);
    const auto shapes = ShapesOf(*perforated);
    ASSERT_EQ(shapes.size(), 2u);
    for (const CQN_VeskObject* shape : shapes) {
        const StrokeDash* dash = shape->GetStrokeDash();
        ASSERT_NE(dash, nullptr) << shape->name.ToUtf8();
        ASSERT_EQ(dash->count, 2);
        EXPECT_DOUBLE_EQ(dash->lengths[0], 4) << shape->name.ToUtf8();
        EXPECT_DOUBLE_EQ(dash->lengths[1], 4) << shape->name.ToUtf8();
    }
    DeleteStrokeDashSets();
}

namespace {

/// Every object of a tree, depth first.
void Walk(CQN_VeskObject& object, const std::function<void(CQN_VeskObject&)>& visit)
{
    visit(object);
    for (const auto& child : object.Children())
        Walk(*child, visit);
}

CQN_VeskObject* Named(CQN_VeskObject& root, const std::string& name)
{
    CQN_VeskObject* found = nullptr;
    Walk(root, [&](CQN_VeskObject& o) {
        if (found == nullptr && o.name.ToUtf8() == name)
            found = &o;
    });
    return found;
}

} // namespace

// Without a height the outermost viewport takes the view box's shape, and
// without a width likewise: a shape at the view box's top left stays there.
TEST(ImporterSvg, AMissingSideTakesTheViewBoxShape)
{
    for (const char* size : {"width=\"100mm\"", "height=\"50mm\"", "width=\"100%\" height=\"50mm\"",
                             "width=\"100mm\" height=\"100%\""}) {
        auto result = Import(
            Svg(std::string(size) + " viewBox=\"0 0 1000 500\"", "<rect width=\"100\" height=\"50\"/>"),
            ImportKeepCoordinates | ImportSvgAt96);
        ASSERT_NE(result, nullptr) << size;
        const CQN_VeskBounds b = ShapesOf(*result)[0]->GetBounds();
        EXPECT_NEAR(b.x0, 0, 1e-6) << size;
        EXPECT_NEAR(b.y0, 0, 1e-6) << size;
        EXPECT_NEAR(b.x1 - b.x0, 10 * 96 / 25.4, 1e-6) << size;
        EXPECT_NEAR(b.y1 - b.y0, 5 * 96 / 25.4, 1e-6) << size;
    }
}

// Once a fault: a symbol or nested svg whose overflow is visible is still clipped
// to its viewport, so the glyph symbols of cairo and poppler files vanish.
TEST(ImporterSvg, ViewportsWithOverflowVisibleDoNotClip)
{
    // Glyphs as cairo writes them: drawn above the baseline, at y < 0 of
    // a symbol without a view box, placed by use on the baseline.
    auto result =
        Import(Svg("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"400\" height=\"200\"",
                   "<defs><symbol overflow=\"visible\" id=\"g\"><path d=\"M0 -60 L40 -60 L40 0 L0 0 Z\"/>"
                   "</symbol></defs><use xlink:href=\"#g\" x=\"50\" y=\"100\"/>"
                   "<svg x=\"250\" y=\"50\" width=\"100\" height=\"100\" viewBox=\"0 0 10 10\" "
                   "overflow=\"visible\"><rect x=\"-5\" width=\"10\" height=\"10\"/></svg>"),
               ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    Walk(*result, [](CQN_VeskObject& o) {
        EXPECT_EQ(o.GetClip(), ClipMode::None) << "\"" << o.name.ToUtf8() << "\" clips";
    });
    // The glyph spans 50..90 x 40..100; the rectangle 10 view box units
    // of 10 user units each from x = 250 - 50 = 200, and 50..150 down.
    const CQN_VeskBounds b = result->GetBounds();
    EXPECT_NEAR(b.x0, 50, 1e-6);
    EXPECT_NEAR(b.y0, 40, 1e-6);
    EXPECT_NEAR(b.x1, 300, 1e-6);
    EXPECT_NEAR(b.y1, 150, 1e-6);

    // Hidden, scroll and the default keep the clip.
    for (const char* overflow : {"", " overflow=\"hidden\"", " overflow=\"scroll\""}) {
        auto clipped = Import(Svg("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"400\" height=\"200\"",
                                  std::string("<defs><symbol id=\"g\"") + overflow +
                                      "><path d=\"M0 -60 L40 -60 L40 0 L0 0 Z\"/></symbol></defs>"
                                      "<use xlink:href=\"#g\" x=\"50\" y=\"100\"/>"),
                              ImportKeepCoordinates | ImportSvgAt96);
        ASSERT_NE(clipped, nullptr) << overflow;
        EXPECT_NE(Named(*clipped, "<viewport>"), nullptr) << "the symbol's viewport clips:" << overflow;
    }
}

// Once a fault: an element with both a clip-path and a mask gets its clip
// geometry put into the mask; the clip path stays empty and nothing shows.
TEST(ImporterSvg, AnElementWithAClipPathAndAMaskKeepsBoth)
{
    auto result =
        Import(Svg("width=\"100\" height=\"100\"",
                   "<clipPath id=\"c\"><circle cx=\"30\" cy=\"30\" r=\"20\"/></clipPath>"
                   "<mask id=\"m\"><rect width=\"100\" height=\"40\" fill=\"#fff\"/></mask>"
                   "<rect id=\"a\" width=\"80\" height=\"80\" clip-path=\"url(#c)\" mask=\"url(#m)\"/>"),
               ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    CQN_VeskObject* clip = Named(*result, "<ClipPath>");
    CQN_VeskObject* mask = Named(*result, "<Mask>");
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_NE(Named(*clip, "c <clipping>"), nullptr) << "the circle clips";
    EXPECT_EQ(Named(*mask, "c <clipping>"), nullptr) << "the circle is no part of the mask";
    EXPECT_NE(Named(*mask, "m <mask>"), nullptr);
}

// Once a fault: a style attribute loses to a presentation attribute and to a class
// rule, and a class list finds no rule of a style element's text.
// "inherit" takes the parent's value, over what a lower rank set on the
// element itself.
TEST(ImporterSvg, InheritTakesTheParentsValueOverLowerRanks)
{
    struct Case
    {
        const char* body;
        uint32_t fill; ///< 0xRRGGBB
        double fillOpacity;
        bool visible;
    };
    const Case cases[] = {
        {"<g fill=\"#00c\"><rect fill=\"#c00\" style=\"fill:inherit\" width=\"9\" height=\"9\"/></g>",
         0x0000cc, 1, true},
        {"<style>.r{fill:#c00}</style><g fill=\"#00c\"><rect class=\"r\" style=\"fill:inherit\" width=\"9\" "
         "height=\"9\"/></g>",
         0x0000cc, 1, true},
        {"<style>rect.i{fill:inherit}</style><g fill=\"#00c\"><rect class=\"i\" fill=\"#c00\" width=\"9\" "
         "height=\"9\"/></g>",
         0x0000cc, 1, true},
        // A later declaration still wins.
        {"<g fill=\"#00c\"><rect style=\"fill:inherit;fill:#c00\" width=\"9\" height=\"9\"/></g>", 0xcc0000,
         1, true},
        {"<g fill-opacity=\"0.5\"><rect fill=\"#00c\" fill-opacity=\"1\" style=\"fill-opacity:inherit\" "
         "width=\"9\" height=\"9\"/></g>",
         0x0000cc, 0.5, true},
        // Opacity is not inherited: inherit takes the group's half again.
        {"<g opacity=\"0.5\"><rect fill=\"#00c\" opacity=\"0.8\" style=\"opacity:inherit\" width=\"9\" "
         "height=\"9\"/></g>",
         0x0000cc, 0.25, true},
        {"<g visibility=\"hidden\"><rect fill=\"#00c\" visibility=\"visible\" style=\"visibility:inherit\" "
         "width=\"9\" height=\"9\"/></g>",
         0x0000cc, 1, false},
    };
    for (const Case& c : cases) {
        auto result = Import(Svg("width=\"100\" height=\"100\"", c.body), ImportKeepEmptyGroups);
        ASSERT_NE(result, nullptr) << c.body;
        const auto shapes = ShapesOf(*result);
        ASSERT_EQ(shapes.size(), 1u) << c.body;
        EXPECT_EQ(Rgb24(shapes[0]->fill_color), c.fill) << c.body;
        double opacity = 0;
        (void)shapes[0]->GetFillOpacity(opacity);
        EXPECT_NEAR(opacity, c.fillOpacity, 1e-9) << c.body;
        EXPECT_EQ(shapes[0]->IsVisible(), c.visible) << c.body;
    }
}

TEST(ImporterSvg, InlineStyleOutranksClassRulesAndAttributes)
{
    struct Case
    {
        const char* body;
        uint32_t fill, stroke; ///< 0xRRGGBB; stroke 1 for none
    };
    const Case cases[] = {
        {"<rect style=\"fill:#0000cc\" fill=\"#cc0000\" width=\"10\" height=\"10\"/>", 0x0000cc, 1},
        {"<style>.a{fill:#cc0000}</style><rect class=\"a\" style=\"fill:#0000cc\" width=\"10\" "
         "height=\"10\"/>",
         0x0000cc, 1},
        {"<style>.a{fill:#cc0000}</style><rect class=\"a\" fill=\"#0000cc\" width=\"10\" height=\"10\"/>",
         0xcc0000, 1},
        {"<style>.a{fill:#cc0000}.b{stroke:#0000cc}</style><rect class=\"a b\" width=\"10\" height=\"10\"/>",
         0xcc0000, 0x0000cc},
    };
    for (const Case& c : cases) {
        auto result = Import(Svg("width=\"100\" height=\"100\"", c.body));
        ASSERT_NE(result, nullptr) << c.body;
        const auto shapes = ShapesOf(*result);
        ASSERT_EQ(shapes.size(), 1u) << c.body;
        EXPECT_EQ(Rgb24(shapes[0]->fill_color), c.fill) << c.body;
        if (c.stroke == 1) {
            EXPECT_EQ(shapes[0]->stroke_type, StrokeType::None) << c.body;
        } else {
            EXPECT_EQ(shapes[0]->stroke_type, StrokeType::Color) << c.body;
            EXPECT_EQ(Rgb24(shapes[0]->stroke_color), c.stroke) << c.body;
        }
    }
}

// Once a fault: pattern tiles take the stroke of the shape they fill, and that
// shape's own outline is not drawn (it only clips the tiles).
TEST(ImporterSvgFills, PatternTilesKeepTheirOwnStyleAndTheShapeItsOutline)
{
    auto result =
        Import(Svg("width=\"600\" height=\"600\"",
                   "<defs><pattern id=\"p\" width=\"100\" height=\"100\" patternUnits=\"userSpaceOnUse\">"
                   "<rect width=\"50\" height=\"50\" fill=\"#000\"/></pattern></defs>"
                   "<rect x=\"200\" y=\"200\" width=\"250\" height=\"150\" fill=\"url(#p)\" "
                   "stroke=\"#cc0000\" stroke-width=\"10\"/>"),
               ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    int tiles = 0, drawnOutlines = 0;
    Walk(*result, [&](CQN_VeskObject& o) {
        if (o.kind != ObjectKind::Shape)
            return;
        if (o.GetBounds().Width() < 60) {
            ++tiles;
            EXPECT_EQ(o.stroke_type, StrokeType::None) << "a tile of an unstroked pattern has no stroke";
            return;
        }
        const bool clips = o.parent != nullptr && o.parent->GetClip() != ClipMode::None &&
                           o.parent->Children().back().get() == &o;
        if (o.stroke_type != StrokeType::None && Rgb24(o.stroke_color) == 0xcc0000 && !clips)
            ++drawnOutlines;
    });
    EXPECT_GT(tiles, 0);
    EXPECT_EQ(drawnOutlines, 1) << "the filled rectangle keeps its red outline";
}

// Elements that nest past what an import follows make a file that cannot be
// read, not one too large: 300 groups deep hold little.
TEST(ImporterSvg, AFileNestedTooDeepIsRefusedAsUnreadable)
{
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<g>";
    nested += "<rect width=\"5\" height=\"5\"/>";
    for (int i = 0; i < 300; ++i)
        nested += "</g>";
    CQN_VeskObjectImporterSvg importer;
    EXPECT_EQ(Import(Svg("width=\"100\" height=\"100\"", nested), 0, &importer), nullptr);
    EXPECT_EQ(importer.importStatus, kImportRefused);
}

TEST(ImporterSvg, AFileWhoseTextPassesTheBudgetIsRefusedAsTooLarge)
{
    // 700 bytes of nested entities that expand to 3.9 million characters.
    const std::string text =
        "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>" +
        Svg("width=\"100\" height=\"100\"",
            "<text x=\"1\" y=\"10\">&f;</text><rect width=\"5\" height=\"5\"/>");
    CQN_VeskObjectImporterSvg importer;
    EXPECT_EQ(Import(text, 0, &importer), nullptr);
    EXPECT_EQ(importer.importStatus, kImportTooLarge);
}

// Once a fault: the fill and stroke of a clipped or masked shape are written into
// its parent's style, so the shapes after it, and the mask's own content,
// take that fill and stroke.
TEST(ImporterSvg, AClippedOrMaskedShapeKeepsItsStyleToItself)
{
    for (const char* acting : {"clip-path=\"url(#c)\"", "mask=\"url(#m)\""}) {
        auto result =
            Import(Svg("width=\"300\" height=\"100\"",
                       "<clipPath id=\"c\"><rect width=\"300\" height=\"100\"/></clipPath>"
                       "<mask id=\"m\"><rect width=\"300\" height=\"100\" fill=\"#ffffff\"/></mask>"
                       "<g><path id=\"a\" d=\"M10 10h50v50h-50z\" fill=\"#cc0000\" stroke=\"#0000cc\" " +
                           std::string(acting) +
                           "/><path id=\"b\" d=\"M100 10h50v50h-50z\"/></g>"
                           "<path id=\"c2\" d=\"M200 10h50v50h-50z\"/>"),
                   ImportKeepCoordinates | ImportSvgAt96);
        ASSERT_NE(result, nullptr) << acting;
        // The masked element's group takes its id too: look for the shapes.
        auto shape = [&](const std::string& name) {
            CQN_VeskObject* found = nullptr;
            Walk(*result, [&](CQN_VeskObject& o) {
                if (found == nullptr && o.kind == ObjectKind::Shape && o.name.ToUtf8() == name)
                    found = &o;
            });
            return found;
        };
        CQN_VeskObject* a = shape("a");
        ASSERT_NE(a, nullptr) << acting;
        EXPECT_EQ(Rgb24(a->fill_color), 0xcc0000u) << acting;
        EXPECT_EQ(a->stroke_type, StrokeType::Color) << acting;
        // The siblings set nothing: black fill, no stroke, as the file draws them.
        for (const char* name : {"b", "c2"}) {
            CQN_VeskObject* s = shape(name);
            ASSERT_NE(s, nullptr) << acting << " " << name;
            EXPECT_EQ(Rgb24(s->fill_color), 0x000000u) << acting << " " << name;
            EXPECT_EQ(s->stroke_type, StrokeType::None) << acting << " " << name;
        }
        // Nor does the acting geometry take the shape's stroke.
        Walk(*result, [&](CQN_VeskObject& o) {
            if (o.kind == ObjectKind::Shape && o.name.ToUtf8().empty()) {
                EXPECT_EQ(o.stroke_type, StrokeType::None) << acting << ": clip or mask content is stroked";
            }
        });
    }
}

// Once a fault: a mask's content in bounding-box units kept its fractions as
// user units, so the mask covered one unit square and the element vanished;
// and the mask's region did not cut the content off.
TEST(ImporterSvg, MaskContentUnitsAndRegionFollowTheMaskedElement)
{
    struct Case
    {
        const char* mask;    // attributes of the mask
        const char* content; // its one rectangle
        bool cut;            // whether the region cuts the content
        double x0, y0, x1, y1;
    };
    // The masked rectangle spans 50..250 across and 20..120 down.
    const Case cases[] = {
        // Fractions of the element: the whole width, the upper half.
        {"maskContentUnits=\"objectBoundingBox\"", "width=\"1\" height=\"0.5\"", false, 50, 20, 250, 70},
        // The default region reaches 10 % of the element's size beyond each edge.
        {"", "width=\"600\" height=\"300\"", true, 30, 10, 270, 130},
        {"x=\"0\" y=\"0.5\" width=\"50%\" height=\"1\"", "width=\"600\" height=\"300\"", true, 50, 70, 150,
         170},
        {"maskUnits=\"userSpaceOnUse\" x=\"100\" y=\"0\" width=\"100\" height=\"50\"",
         "width=\"600\" height=\"300\"", true, 100, 0, 200, 50},
        // Region and content both in the element's fractions.
        {"maskContentUnits=\"objectBoundingBox\" width=\"0.5\"", "x=\"-1\" width=\"3\" height=\"3\"", true,
         30, 10, 130, 130},
    };
    for (const Case& c : cases) {
        auto result =
            Import(Svg("width=\"300\" height=\"300\"",
                       std::string("<mask id=\"m\" ") + c.mask + "><rect " + c.content +
                           " fill=\"#ffffff\"/></mask>"
                           "<rect x=\"50\" y=\"20\" width=\"200\" height=\"100\" mask=\"url(#m)\"/>"),
                   ImportKeepCoordinates | ImportSvgAt96);
        ASSERT_NE(result, nullptr) << c.mask;
        CQN_VeskObject* content = Named(*result, "m <mask>");
        ASSERT_NE(content, nullptr) << c.mask;
        CQN_VeskObject* region = Named(*content, "<viewport>");
        ASSERT_EQ(region != nullptr, c.cut) << c.mask;
        const CQN_VeskBounds b = (c.cut ? region : content)->GetBounds();
        EXPECT_NEAR(b.x0, c.x0, 1e-6) << c.mask;
        EXPECT_NEAR(b.y0, c.y0, 1e-6) << c.mask;
        EXPECT_NEAR(b.x1, c.x1, 1e-6) << c.mask;
        EXPECT_NEAR(b.y1, c.y1, 1e-6) << c.mask;
    }
}

// The radius of a radial gradient takes the gradient's transform, as its
// centre does: cairo writes every radial gradient as a unit circle scaled
// into place.
TEST(ImporterSvgFills, ARadialGradientsRadiusTakesItsTransform)
{
    const ImportedFills fills =
        FillsOf(Svg("width=\"200\" height=\"200\"",
                    "<radialGradient id=\"r\" gradientUnits=\"userSpaceOnUse\" cx=\"0.5\" cy=\"0.5\" "
                    "r=\"0.5\" gradientTransform=\"matrix(180,0,0,180,10,10)\"><stop offset=\"0\" "
                    "stop-color=\"#fff\"/><stop offset=\"1\" stop-color=\"#00f\"/></radialGradient>"
                    "<rect x=\"10\" y=\"10\" width=\"180\" height=\"180\" fill=\"url(#r)\"/>"),
                ImportKeepCoordinates | ImportSvgAt96);
    const auto& shapes = fills.shapes;
    ASSERT_EQ(shapes.size(), 1u);
    const CQN_VeskGradient* g = fills.gradients[0];
    ASSERT_NE(g, nullptr);
    const GradientPoints& p = g->Displayed();
    EXPECT_NEAR(p.end.x, 100, 1e-6);
    EXPECT_NEAR(p.end.y, 100, 1e-6);
    EXPECT_NEAR(std::hypot(p.endRadius.x - p.end.x, p.endRadius.y - p.end.y), 90, 1e-6) << "0.5 x 180";

    // In a 200 x 50 box the default 50 % radius spans an ellipse of 100 by
    // 25; it comes in as the circle of that area, 50 units across its radius.
    const ImportedFills boxedFills = FillsOf(
        Svg("width=\"300\" height=\"100\"",
            "<radialGradient id=\"b\"><stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"1\" "
            "stop-color=\"#00f\"/></radialGradient><rect width=\"200\" height=\"50\" fill=\"url(#b)\"/>"),
        ImportKeepCoordinates | ImportSvgAt96);
    const auto& boxedShapes = boxedFills.shapes;
    ASSERT_EQ(boxedShapes.size(), 1u);
    const CQN_VeskGradient* h = boxedFills.gradients[0];
    ASSERT_NE(h, nullptr);
    const GradientPoints& q = h->Displayed();
    EXPECT_NEAR(q.end.x, 100, 1e-6);
    EXPECT_NEAR(q.end.y, 25, 1e-6);
    EXPECT_NEAR(std::hypot(q.endRadius.x - q.end.x, q.endRadius.y - q.end.y), 50, 1e-6);
}

// A clipped element that draws nothing (an empty group, a picture that cannot
// be read, a hidden shape) leaves no clip path behind as a shape of its own,
// which the export would draw and the cutter cut.
TEST(ImporterSvg, AClippedElementThatDrawsNothingLeavesNoClipOutline)
{
    auto result =
        Import(Svg("width=\"300\" height=\"100\"",
                   "<clipPath id=\"c\"><rect x=\"120\" y=\"10\" width=\"60\" height=\"60\"/></clipPath>"
                   "<g clip-path=\"url(#c)\"></g>"
                   "<image width=\"10\" height=\"10\" href=\"missing.png\" clip-path=\"url(#c)\"/>"
                   "<rect x=\"110\" width=\"80\" height=\"80\" visibility=\"hidden\" clip-path=\"url(#c)\"/>"
                   "<rect x=\"200\" width=\"50\" height=\"50\"/>"),
               ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    const auto shapes = ShapesOf(*result);
    ASSERT_EQ(shapes.size(), 1u) << "only the plain square is drawn";
    EXPECT_NEAR(shapes[0]->GetBounds().x0, 200, 1e-6);
}

// A shape's own opacity scales its fill as a group's opacity scales what it
// holds, and both multiply its fill opacity.
TEST(ImporterSvg, AShapesOwnOpacityScalesItsFill)
{
    auto result = Import(Svg("width=\"100\" height=\"100\"",
                             "<rect width=\"40\" height=\"40\" fill=\"red\" opacity=\"0.5\"/>"
                             "<rect x=\"50\" width=\"40\" height=\"40\" fill=\"red\" style=\"opacity:0.5\" "
                             "fill-opacity=\"0.5\"/>"
                             "<g opacity=\"0.5\"><rect y=\"50\" width=\"40\" height=\"40\" fill=\"red\" "
                             "fill-opacity=\"0.5\"/></g>"),
                         ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    const auto shapes = ShapesOf(*result);
    ASSERT_EQ(shapes.size(), 3u);
    // The group's half is not lost where its member sets a fill opacity.
    const double expected[] = {0.5, 0.25, 0.25};
    for (size_t i = 0; i < 3; ++i) {
        double opacity = 0;
        (void)shapes[i]->GetFillOpacity(opacity);
        EXPECT_NEAR(opacity, expected[i], 1e-6) << i;
    }
}

// What a gradient or a picture paints is scaled by the element's own
// fill-opacity and by the opacity of the element and its groups.
TEST(ImporterSvg, GradientFillsAndPicturesKeepTheirOpacity)
{
    const std::string png =
        "data:image/png;base64,"
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVQI12P4z8AAAAMBAQAY3Y2wAAAAAElFTkSuQmCC";
    auto result =
        Import(Svg("width=\"100\" height=\"100\"",
                   "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" "
                   "stop-color=\"blue\"/></linearGradient>"
                   "<rect width=\"40\" height=\"40\" fill=\"url(#g)\" fill-opacity=\"0.5\"/>"
                   "<g opacity=\"0.5\"><rect x=\"50\" width=\"40\" height=\"40\" fill=\"url(#g)\" "
                   "style=\"fill-opacity:0.5\"/></g>"
                   "<image y=\"50\" width=\"10\" height=\"10\" opacity=\"0.5\" href=\"" +
                       png +
                       "\"/>"
                       "<g opacity=\"0.5\"><image x=\"50\" y=\"50\" width=\"10\" height=\"10\" href=\"" +
                       png + "\"/></g>"),
               ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    std::vector<CQN_VeskObject*> painted;
    const std::function<void(CQN_VeskObject&)> walk = [&](CQN_VeskObject& o) {
        if (o.kind == ObjectKind::Shape || o.kind == ObjectKind::Image)
            painted.push_back(&o);
        for (const auto& child : o.Children())
            walk(*child);
    };
    walk(*result);
    ASSERT_EQ(painted.size(), 4u);
    const double expected[] = {0.5, 0.25, 0.5, 0.5};
    for (size_t i = 0; i < painted.size(); ++i) {
        double opacity = 0;
        (void)painted[i]->GetFillOpacity(opacity);
        EXPECT_NEAR(opacity, expected[i], 1e-6) << i;
    }
}

// A colour stroke keeps its opacity as a gradient stroke does: the
// stroke-opacity, the alpha of its colour and the element's own opacity.
TEST(ImporterSvg, AColourStrokeKeepsItsOpacity)
{
    auto result = Import(Svg("width=\"100\" height=\"100\"",
                             "<path d=\"M0 10 H90\" fill=\"none\" stroke=\"#f00\" stroke-opacity=\"0.5\"/>"
                             "<path d=\"M0 20 H90\" fill=\"none\" stroke=\"rgba(0,0,255,0.5)\"/>"
                             "<path d=\"M0 30 H90\" fill=\"none\" stroke=\"#f00\" opacity=\"0.5\"/>"
                             "<g opacity=\"0.5\"><path d=\"M0 40 H90\" fill=\"none\" stroke=\"#f008\" "
                             "stroke-opacity=\"0.5\"/></g>"),
                         ImportKeepCoordinates | ImportSvgAt96);
    ASSERT_NE(result, nullptr);
    const auto shapes = ShapesOf(*result);
    ASSERT_EQ(shapes.size(), 4u);
    // The last: the group's half, the stroke's half and the colour's 0x88.
    const double expected[] = {0.5, 0.5, 0.5, 0.25 * 0x88 / 255.0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shapes[i]->stroke_type, StrokeType::Color) << i;
        double opacity = 0;
        (void)shapes[i]->GetStrokeOpacity(opacity);
        EXPECT_NEAR(opacity, expected[i], 1e-6) << i;
    }
}

// A clip-path or mask reference is CSS url(): the id may be quoted or have
// spaces around it, as paints already accept.
TEST(ImporterSvg, ClipAndMaskReferencesAcceptQuotedAndSpacedUrls)
{
    const char* references[] = {"url('#r')", "url(\"#r\")", "url( #r )"};
    for (const char* reference : references) {
        for (const bool mask : {false, true}) {
            const std::string what = std::string(mask ? "mask " : "clip-path ") + reference;
            const std::string def =
                mask ? "<mask id=\"r\"><rect width=\"50\" height=\"50\" fill=\"#fff\"/></mask>"
                     : "<clipPath id=\"r\"><rect width=\"50\" height=\"50\"/></clipPath>";
            // Written inside a double-quoted attribute value.
            std::string value;
            for (const char c : std::string(reference))
                value += c == '"' ? std::string("&quot;") : std::string(1, c);
            const std::string body = def + "<rect width=\"100\" height=\"100\" style=\"" +
                                     (mask ? "mask:" : "clip-path:") + value + "\"/>";
            const std::string asAttribute = def + "<rect width=\"100\" height=\"100\" " +
                                            (mask ? "mask=\"" : "clip-path=\"") + value + "\"/>";
            for (const std::string& text : {body, asAttribute}) {
                auto result =
                    Import(Svg("width=\"100\" height=\"100\"", text), ImportKeepCoordinates | ImportSvgAt96);
                ASSERT_NE(result, nullptr) << what;
                EXPECT_NE(Named(*result, mask ? "<Mask>" : "<ClipPath>"), nullptr) << what << " in " << text;
            }
        }
    }
}

// A declaration marked !important in a style sheet outranks the element's
// style attribute; the attribute's own !important wins back.
TEST(ImporterSvg, ImportantSheetDeclarationsOutrankTheStyleAttribute)
{
    struct Case
    {
        const char* body;
        uint32_t fill;
    };
    const Case cases[] = {
        {"<style>.a{fill:#cc0000 !important}</style><rect class=\"a\" style=\"fill:#0000cc\" width=\"10\" "
         "height=\"10\"/>",
         0xcc0000},
        {"<style>rect{fill:#cc0000 !important}</style><rect style=\"fill:#0000cc\" width=\"10\" "
         "height=\"10\"/>",
         0xcc0000},
        {"<style><![CDATA[.a{fill:#cc0000 !important}]]></style><rect class=\"a\" style=\"fill:#0000cc\" "
         "width=\"10\" height=\"10\"/>",
         0xcc0000},
        {"<style>.a{fill:#cc0000 !important}</style><rect class=\"a\" style=\"fill:#0000cc !important\" "
         "width=\"10\" height=\"10\"/>",
         0x0000cc},
        // A sheet after the element reaches it once every sheet is read.
        {"<rect class=\"a\" style=\"fill:#0000cc\" width=\"10\" height=\"10\"/>"
         "<style>.a{fill:#cc0000 !important}</style>",
         0xcc0000},
    };
    for (const Case& c : cases) {
        auto result = Import(Svg("width=\"100\" height=\"100\"", c.body));
        ASSERT_NE(result, nullptr) << c.body;
        const auto shapes = ShapesOf(*result);
        ASSERT_EQ(shapes.size(), 1u) << c.body;
        EXPECT_EQ(Rgb24(shapes[0]->fill_color), c.fill) << c.body;
    }
}

// An important mark belongs to style sheets and style attributes only; in a
// presentation attribute it makes the value invalid, so the property is taken
// as absent: inherited, or its default (as rsvg-convert draws these).
TEST(ImporterSvg, AnImportantMarkVoidsAPresentationAttribute)
{
    struct Case
    {
        const char* body;
        uint32_t fill, stroke; ///< 0xRRGGBB; stroke 1 for none
    };
    const Case cases[] = {
        {"<g fill=\"#0000cc\"><rect fill=\"#cc0000 !important\" width=\"10\" height=\"10\"/></g>", 0x0000cc,
         1},
        {"<rect fill=\"#cc0000 ! IMPORTANT\" width=\"10\" height=\"10\"/>", 0x000000, 1},
        {"<rect fill=\"#00cc00\" stroke=\"#cc0000!important\" width=\"10\" height=\"10\"/>", 0x00cc00, 1},
        // The mark still counts where it may stand.
        {"<rect fill=\"#00cc00\" style=\"fill:#cc0000 !important\" width=\"10\" height=\"10\"/>", 0xcc0000,
         1},
    };
    for (const Case& c : cases) {
        auto result = Import(Svg("width=\"100\" height=\"100\"", c.body));
        ASSERT_NE(result, nullptr) << c.body;
        const auto shapes = ShapesOf(*result);
        ASSERT_EQ(shapes.size(), 1u) << c.body;
        EXPECT_EQ(Rgb24(shapes[0]->fill_color), c.fill) << c.body;
        if (c.stroke == 1)
            EXPECT_EQ(shapes[0]->stroke_type, StrokeType::None) << c.body;
        else
            EXPECT_EQ(Rgb24(shapes[0]->stroke_color), c.stroke) << c.body;
    }
}
