// The blur trace: the silhouette picture with its margin, strokes drawn as
// well as fills, and the traced outline grown by the blur over the sources.
// The tracer here outlines the box of the pixels darker than the black level.

#include "pathops/ops/BlurTrace.h"

#include "imaging/Image.h"
#include "model/gradient/Gradient.h"
#include "model/group/ObjectGroup.h"
#include "model/object/ObjectShape.h"
#include "model/TextFixtures.h"
#include "support/pathops/PathOpsFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

int Grey(const CQN_Image& image, int x, int y)
{
    const std::uint8_t* p = image.Pixels() + static_cast<std::size_t>(y) * image.RowBytes() +
                            static_cast<std::size_t>(x) * image.BytesPerPixel();
    return (p[0] + p[1] + p[2]) / 3;
}

std::unique_ptr<CQN_VeskObjectShape> DarkBox(const CQN_Image& picture, const TRACE_PARAMS& params)
{
    const int threshold = static_cast<int>(params.black_level * 255 + 0.5);
    int x0 = picture.Width(), y0 = picture.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (Grey(picture, x, y) < threshold) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    if (x1 < 0)
        return nullptr;
    return RectShape(x0, y0, x1, y1);
}

struct TracerScope
{
    TracerScope() { PictureTracer() = DarkBox; }
    ~TracerScope() { PictureTracer() = nullptr; }
};

} // namespace

TEST(BlurTrace, SquareIsDrawnWithAMarginAndBlurred)
{
    auto square = RectShape(96, 96, 192, 192);
    CQN_VeskObjectUtilsBlurTrace op;
    op.AddObject(square.get());
    const std::unique_ptr<CQN_Image> picture = op.RenderBlurred();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 196);
    EXPECT_EQ(picture->Height(), 196);
    EXPECT_EQ(op.originX, 46);
    EXPECT_EQ(op.originY, 46);
    EXPECT_EQ(Grey(*picture, 98, 98), 0);   // inside the square
    EXPECT_EQ(Grey(*picture, 10, 10), 255); // in the margin
    const int edge = Grey(*picture, 50, 98);
    EXPECT_GT(edge, 20); // the edge is soft
    EXPECT_LT(edge, 235);
}

TEST(BlurTrace, NothingGivesAPlainPicture)
{
    CQN_VeskObjectUtilsBlurTrace op;
    const std::unique_ptr<CQN_Image> picture = op.RenderBlurred();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 100);
    EXPECT_EQ(picture->Height(), 100);
    EXPECT_EQ(Grey(*picture, 50, 50), 255);
    TracerScope tracer;
    EXPECT_EQ(op.BlurTrace(), nullptr);
}

TEST(BlurTrace, OutlineGrowsByTheBlurOverTheSources)
{
    auto square = RectShape(96, 96, 192, 192);
    CQN_VeskObjectUtilsBlurTrace op;
    op.AddObject(square.get());
    EXPECT_EQ(op.BlurTrace(), nullptr); // no tracer registered
    TracerScope tracer;
    const std::unique_ptr<CQN_VeskObjectGroup> outline = op.BlurTrace();
    ASSERT_NE(outline, nullptr);
    const CQN_VeskBounds b = outline->GetBounds();
    for (auto [got, edge, outward] : {std::tuple{b.x0, 96.0, -1.0}, std::tuple{b.y0, 96.0, -1.0},
                                      std::tuple{b.x1, 192.0, 1.0}, std::tuple{b.y1, 192.0, 1.0}}) {
        const double growth = (got - edge) * outward;
        EXPECT_GE(growth, 1);
        EXPECT_LE(growth, 6);
    }
}

TEST(BlurTrace, OpenStrokedLineIsTracedByItsStroke)
{
    auto line = std::make_unique<CQN_VeskObjectShape>();
    line->GetPathList().MoveTo(100, 150);
    line->GetPathList().LineTo(300, 150);
    line->GetPathList().EndPath();
    line->SetStrokeWidth(10);
    line->SetStrokeColor(CQN_Color::FromRgb(1, 0, 0));
    line->UpdateVisualBounds();
    CQN_VeskObjectUtilsBlurTrace op;
    op.AddObject(line.get());
    TracerScope tracer;
    const std::unique_ptr<CQN_VeskObjectGroup> outline = op.BlurTrace();
    ASSERT_NE(outline, nullptr);
    const CQN_VeskBounds b = outline->GetBounds();
    EXPECT_LT(b.y0, 146);
    EXPECT_GT(b.y1, 154);
}

// A selected group or text is one item: its members and glyphs are drawn
// black too, so the fabric outline of a group or a text is not empty.
TEST(BlurTrace, GroupsAndTextsAreDrawnAsSilhouettes)
{
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(RectShape(96, 96, 192, 192));
    group->RecomputeBoundsRecursive(false);
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "ab", 1.0, 0.25); // two 1 x 0.75 inch boxes side by side
    text->RecomputeBoundsRecursive(false);
    for (CQN_VeskObject* item : {static_cast<CQN_VeskObject*>(group.get()), static_cast<CQN_VeskObject*>(text.get())}) {
        CQN_VeskObjectUtilsBlurTrace op;
        op.AddObject(item);
        const std::unique_ptr<CQN_Image> picture = op.RenderBlurred();
        ASSERT_NE(picture, nullptr);
        const CQN_VeskBounds b = item->GetBounds();
        // The middle of the item, 50 pixels of margin in from the picture's corner.
        const int x = 50 + static_cast<int>((b.x1 - b.x0) / 4), y = 50 + static_cast<int>((b.y1 - b.y0) / 2);
        EXPECT_EQ(Grey(*picture, x, y), 0) << "kind " << int(item->GetKind());
    }
}

// Every item is a black silhouette, whatever paints it: a faint fill, a
// faint stroke and a light gradient all come out black, where the trace's
// black level would otherwise take them for white and leave them out.
TEST(BlurTrace, FaintAndGradientPaintIsDrawnOpaqueBlack)
{
    const CQN_Color white = CQN_Color::FromRgb(1, 1, 1);
    struct Case
    {
        const char* name;
        std::function<void(CQN_VeskObjectShape&)> paint;
        double dx; // from the square's left side, at its half height
    };
    const std::vector<Case> cases = {
        {"faint fill", [](CQN_VeskObjectShape& s) { ASSERT_TRUE(s.SetFillOpacity(0.1)); }, 48},
        {"faint stroke",
         [&](CQN_VeskObjectShape& s) {
             s.SetFillType(FillType::None);
             s.SetStrokeColor(white);
             s.SetStrokeWidth(40);
             ASSERT_TRUE(s.SetStrokeOpacity(0.1));
         },
         0},
        {"light gradient",
         [&](CQN_VeskObjectShape& s) {
             CQN_VeskGradient gradient;
             gradient.SetType(GradientType::Linear);
             gradient.ClearStops();
             gradient.AddStop(0, white, 1);
             gradient.AddStop(1, CQN_Color::FromRgb(0.95, 0.95, 0.95), 1);
             ASSERT_TRUE(s.SetGradient(&gradient));
             s.SetFillType(FillType::Gradient);
         },
         48},
    };
    for (const Case& c : cases) {
        auto square = RectShape(96, 96, 192, 192);
        c.paint(*square);
        square->UpdateVisualBounds();
        CQN_VeskObjectUtilsBlurTrace op;
        op.AddObject(square.get());
        const std::unique_ptr<CQN_Image> picture = op.RenderBlurred();
        ASSERT_NE(picture, nullptr) << c.name;
        // The picture starts 50 pixels before the items' bounds.
        const CQN_VeskBounds b = square->GetBounds();
        const int x = 50 + static_cast<int>(96 - b.x0 + c.dx), y = 50 + static_cast<int>(96 - b.y0 + 48);
        EXPECT_EQ(Grey(*picture, x, y), 0) << c.name;
    }
}
