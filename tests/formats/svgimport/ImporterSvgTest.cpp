#include "formats/svg/ImporterSvg.h"

#include "model/object/Object.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::unique_ptr<CQN_VeskObject> Import(const std::string& text, uint32_t flags = 0, CQN_VeskObjectImporterSvg* with = nullptr)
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
    const std::string text = Svg("width=\"100\" height=\"50\"", "<rect width=\"100\" height=\"50\"/>");
    auto at72 = Import(text, ImportSvgAt72);
    auto at96 = Import(text, ImportSvgAt96);
    ASSERT_TRUE(at72 && at96);
    const double w72 = at72->GetBounds().x1 - at72->GetBounds().x0;
    const double w96 = at96->GetBounds().x1 - at96->GetBounds().x0;
    EXPECT_NEAR(w72 / w96, 96.0 / 72.0, 1e-9);
    EXPECT_NEAR(w96, 100, 1e-6);
    auto mm = Import(Svg("width=\"100mm\" height=\"50mm\" viewBox=\"0 0 1000 500\"", "<rect width=\"1000\" height=\"500\"/>"));
    ASSERT_NE(mm, nullptr);
    EXPECT_NEAR(mm->GetBounds().x1 - mm->GetBounds().x0, 100 / 25.4 * 96, 1e-6);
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
    const std::string twoLayers = Svg("", "<g id=\"a\"><rect width=\"1\" height=\"1\"/></g><g id=\"b\"><rect x=\"3\" width=\"1\" height=\"1\"/></g>");
    auto layer = Import(twoLayers);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->kind, ObjectKind::Layer);
    EXPECT_EQ(layer->GetChildCount(), 2u);
    auto plain = Import(twoLayers, ImportPlainGroup);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kind, ObjectKind::Group);
    EXPECT_EQ(plain->GetChildCount(), 2u);

    const std::string marked = Svg("", "<g id=\"VESK.REGMARKS\"><rect width=\"1\" height=\"1\"/></g><rect x=\"5\" width=\"2\" height=\"2\"/>");
    CQN_VeskObjectImporterSvg importer;
    auto design = Import(marked, 0, &importer);
    ASSERT_NE(design, nullptr);
    ASSERT_NE(importer.RegistrationMarks(), nullptr);
    EXPECT_EQ(ShapesOf(*design).size(), 1u) << "the marks are not part of the design";
    CQN_VeskObjectImporterSvg dropping;
    auto dropped = Import(marked, ImportDropRegMarks, &dropping);
    EXPECT_EQ(dropping.RegistrationMarks(), nullptr);

    auto clipped = Import(Svg("", "<clipPath id=\"c\"><rect width=\"5\" height=\"5\"/></clipPath>"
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
    auto stroked = Import(Svg("", "<path stroke=\"red\" stroke-width=\"5\" fill=\"none\" d=\"M0 0 L10 10\"/>"));
    ASSERT_NE(stroked, nullptr);
    CQN_VeskObject& shape = *ShapesOf(*stroked)[0];
    double width = 0;
    (void)shape.GetStrokeWidth(width);
    EXPECT_DOUBLE_EQ(width, 1.0) << "a colour stroke keeps the default width";
    FillType fill = FillType::Color;
    (void)shape.GetFillType(fill);
    EXPECT_EQ(fill, FillType::None);
    EXPECT_EQ(Import(Svg("", "")), nullptr);
    EXPECT_EQ(Import("not svg at all"), nullptr);
    EXPECT_EQ(Import(Svg("", "<path d=\"\"/><g></g>")), nullptr);
    CQN_VeskObjectImporterSvg importer;
    EXPECT_EQ(importer.ImportFromMemory(nullptr, 0, 0), nullptr);
}

} // namespace

namespace {

TEST(ImporterSvg, ASingleClosedCurveIsDrawn)
{
    auto result = Import(Svg("", "<path d=\"M1 2 C3 4 5 6 7 8 Z\"/><path d=\"M0 0 Z\"/>"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(ShapesOf(*result).size(), 1u) << "the curve stays, the lone point goes";
}

} // namespace
