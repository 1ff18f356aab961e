/*
 * Runs the extrude effect end to end on small shapes and checks the result by area, bounds and
 * fill. Make can produce nothing without an image tracer, so the tests plug a simple one into the
 * global tracer hook through a scope object. The last two tests also drive the curve mapper
 * directly, without a tracer, to check its outline, side faces, rendered picture and projection.
 */
#include "EffectFixture.h"

#include "effects/Extrude.h"
#include "imaging/Image.h"
#include "model/image/ObjectImage.h"
#include "model/object/DerivedBuilders.h"
#include "model/object/DerivedSettings.h"
#include "model/rhinestone/ObjectRhinestone.h"
#include "model/rhinestone/Stone.h"
#include "pathops/ClipperBridge.h"
#include "pathops/ObjectUtilsOffset.h"
#include "pathops/stones/RhinestoneLayouts.h"

#include "pathops/PathOpsFixtures.h"

namespace {

/// A plain tracer for the tests: every run of dark pixels in a row becomes
/// a one-pixel-high rectangle, and the rectangles are welded; the outlines
/// are exact to the pixel.
std::unique_ptr<CQN_VeskObject> RunTracer(CQN_VeskObject& object, const OffsetSettings& settings)
{
    CQN_Image picture;
    // The cast is unchecked, so this tracer may be called with image objects only.
    if (!static_cast<CQN_VeskObjectImage&>(object).DecodeStoredImage(picture))
        return nullptr;
    const int bytes = picture.BitsPerPixel() / 8;
    std::vector<std::unique_ptr<CQN_VeskObject>> rows;
    for (int y = 0; y < picture.Height(); ++y) {
        // Steps by the stored row size, not width times bytes, because image rows can carry
        // padding.
        const std::uint8_t* row = picture.Pixels() + y * picture.RowBytes();
        int start = -1;
        // Runs one step past the last pixel: there dark is false before any byte is read, which
        // closes a run that touches the right edge.
        for (int x = 0; x <= picture.Width(); ++x) {
            const std::uint8_t* p = row + x * bytes;
            const bool dark = x < picture.Width() && (p[0] + p[1] + p[2]) / 3 < settings.traceThreshold;
            if (dark && start < 0)
                start = x;
            if (!dark && start >= 0) {
                // x is the first pixel after the run, so dark pixels 3 to 5 of row 2 give the
                // rectangle (3,2) to (6,3).
                rows.push_back(RectShape(start, y, x, y + 1));
                start = -1;
            }
        }
    }
    std::vector<CQN_VeskObject*> list;
    for (auto& r : rows)
        list.push_back(r.get());
    // A single rectangle has nothing to be welded with and is simply converted.
    std::unique_ptr<CQN_VeskObject> traced =
        list.size() == 1 ? list[0]->ConvertToShapeCopy(0, EffectivePaths::All) : UnionShapes(list, false);
    if (!traced)
        return nullptr;
    // The rectangles are in pixel coordinates until here; the image's transform puts the outline
    // where the picture lies in the design.
    traced->ApplyMatrix(object.GetTransform(), 0);
    traced->CommitTransform();
    return traced;
}

// Installs the tracer for one test, even if an assertion leaves it early. The destructor sets the
// hook to null instead of restoring the previous tracer, so scopes must not be nested.
struct TracerScope
{
    TracerScope() { OffsetImageTracer() = RunTracer; }
    ~TracerScope() { OffsetImageTracer() = nullptr; }
};

// Settings whose rectangle is the object's bounds in inches, at 96 units to the inch: a square of
// 96 units gives 0 to 1.
ExtrudeSettings Around(const CQN_VeskObject& object)
{
    ExtrudeSettings s;
    const CQN_VeskBounds b = const_cast<CQN_VeskObject&>(object).GetBounds();
    s.x0 = b.x0 / 96;
    s.y0 = b.y0 / 96;
    s.x1 = b.x1 / 96;
    s.y1 = b.y1 / 96;
    return s;
}

TEST(Extrude, SweptSquareAndRemovedForeground)
{
    TracerScope tracer;
    EffectScene scene;
    CQN_VeskObject* square = scene.AddRect(0, 0, 96, 96);
    CQN_VeskFxExtrudeMaker maker;
    ExtrudeSettings s = Around(*square);
    // Swept 48 units right and down: the square and two 96 x 48 parallelograms.
    std::unique_ptr<CQN_VeskObject> made = maker.Make({square}, s);
    ASSERT_NE(made, nullptr);
    // 9216 for the square plus 4608 for each parallelogram; the margin allows for an outline
    // traced from pixels.
    EXPECT_NEAR(ExactArea(*made), 18432, 18432 * 0.01);
    const CQN_VeskBounds b = made->GetBounds();
    EXPECT_NEAR(b.x0, 0, 1);
    EXPECT_NEAR(b.x1, 144, 1);
    FillType fill;
    ASSERT_EQ(made->GetFillType(fill), 0);
    EXPECT_EQ(fill, FillType::Color);

    s.removeForeground = true;
    made = maker.Make({square}, s);
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(ExactArea(*made), 9216, 9216 * 0.02);

    s.removeForeground = false;
    s.outlineOnly = true;
    s.depth = 0; // the side faces collapse onto the edges: only the front face is left
    made = maker.Make({square}, s);
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(ExactArea(*made), 9216, 9216 * 0.02);
    ASSERT_EQ(made->GetFillType(fill), 0);
    EXPECT_EQ(fill, FillType::None);
    EXPECT_EQ(scene.root.GetChildCount(), 1u); // the design is not changed
}

// The first square's sweep ends at x 144, well before the second starts at 300, so each leaves
// 9216. Had only one square been cut out, 27648 would remain.
TEST(Extrude, EverySelectedShapeIsCutOutOfTheSilhouette)
{
    TracerScope tracer;
    EffectScene scene;
    CQN_VeskObject* a = scene.AddRect(0, 0, 96, 96);
    CQN_VeskObject* b = scene.AddRect(300, 0, 396, 96);
    ExtrudeSettings s = Around(*a);
    s.removeForeground = true;
    CQN_VeskFxExtrudeMaker maker;
    std::unique_ptr<CQN_VeskObject> made = maker.Make({a, b}, s);
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(ExactArea(*made), 2 * 9216, 2 * 9216 * 0.02);
}

TEST(Extrude, AStonedShapeIsExtrudedByItsStones)
{
    TracerScope tracer;
    RegisterRhinestonePlacement();
    EffectScene scene;
    CQN_VeskObject* square = scene.AddRect(0, 0, 96, 96);
    CQN_VeskStone stone(RectShape(0, 0, 10, 10));
    RhinestoneSettings stones;
    stones.stone = &stone;
    ASSERT_TRUE(square->SetRhinestoneSettings(&stones, true));
    CQN_VeskFxExtrudeMaker maker;
    // The outline row's 3.2 mm stones sit on the edges, about 6 units past
    // them, and are swept 48 units right and down.
    std::unique_ptr<CQN_VeskObject> made = maker.Make({square}, Around(*square));
    // Both global hooks are cleared before the next assertion, since a failing ASSERT returns at
    // once and would leave them set for later tests.
    RhinestonePlacement() = {};
    DerivedBuilders().rhinestones = nullptr;
    ASSERT_NE(made, nullptr);
    const CQN_VeskBounds b = made->GetBounds();
    EXPECT_NEAR(b.x0, -6, 3);
    EXPECT_NEAR(b.y0, -6, 3);
    EXPECT_NEAR(b.x1, 150, 3);
    EXPECT_NEAR(b.y1, 150, 3);
}

TEST(Extrude, FrontOutlineTakesEachSegmentOnce)
{
    // A circle of four cubics is subdivided many times for its side faces;
    // its front outline must still be the four cubics.
    CQN_VeskObjectShape circle;
    circle.GetPathList().AddCircle({0, 0, 96, 96});
    ExtrudeSettings s;
    CQN_VeskTranslateCurve_Extrude mapper(s);
    ASSERT_TRUE(mapper.TranslateObjectPaths(&circle));
    ASSERT_EQ(mapper.outline.GetCount(), 1u);
    EXPECT_EQ(mapper.outline.GetPath(0)->GetNodeCount(), circle.GetPathList().GetPath(0)->GetNodeCount());
    EXPECT_GT(mapper.Faces()->GetCount(), 40u);
    CQN_Image picture;
    ASSERT_TRUE(mapper.RenderFaces(picture));
    // The circle's 96 units, the sweep of 48 and a margin of 50 on both sides, which is also why
    // the picture starts at -50.
    EXPECT_EQ(picture.Width(), 96 + 48 + 100);
    EXPECT_EQ(mapper.renderX, -50);
}

TEST(Extrude, NothingToTrace)
{
    EffectScene scene;
    CQN_VeskObject* square = scene.AddRect(0, 0, 96, 96);
    CQN_VeskFxExtrudeMaker maker;
    // These two calls must come before the TracerScope below: the second relies on the hook being
    // null.
    EXPECT_EQ(maker.Make({}, ExtrudeSettings()), nullptr);
    // Without a tracer nothing can be traced.
    EXPECT_EQ(maker.Make({square}, Around(*square)), nullptr);
    TracerScope tracer;
    CQN_VeskObjectShape empty;
    EXPECT_EQ(maker.Make({&empty}, ExtrudeSettings()), nullptr);
    double x = 10, y = 20;
    CQN_VeskTranslateCurve_Extrude mapper(Around(*square));
    // Project changes the point in place. Depth 0 leaves it at (10,20), so the next call starts
    // from there and depth 1 adds the full sweep of 48 to both coordinates.
    mapper.Project(x, y, 0);
    EXPECT_EQ(x, 10);
    mapper.Project(x, y, 1);
    EXPECT_NEAR(x, 58, 1e-9);
    EXPECT_NEAR(y, 68, 1e-9);
}

} // namespace
