// The picture tracer that the program registers for offsets and the 3D
// extrude: outlines of the dark parts, where the picture lies on the mat.
#include "app/Application.h"

#include "imaging/Image.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "pathops/ObjectUtilsOffset.h"
#include "pathops/ops/BlurTrace.h"
#include "model/group/ObjectGroup.h"

#include <gtest/gtest.h>

std::unique_ptr<CQN_VeskObject> TracePictureObject(CQN_VeskObject& object, const OffsetSettings& settings);

namespace {

TEST(OffsetTracer, DarkPartsComeBackWhereThePictureLies)
{
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(60, 40, 24));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            for (int c = 0; c < 3; ++c)
                picture.Pixels()[y * picture.RowBytes() + x * 3 + c] = (x >= 10 && x < 40 && y >= 5 && y < 25) ? 0 : 255;
    CQN_VeskObjectImage image;
    ASSERT_TRUE(image.SetImage(picture, ImageRender));
    image.Translate(1, 0.5, TransformStore);

    OffsetSettings s;
    std::unique_ptr<CQN_VeskObject> traced = TracePictureObject(image, s);
    ASSERT_NE(traced, nullptr);
    const CQN_VeskBounds b = traced->GetBounds();
    EXPECT_NEAR(b.x0, 96 + 10, 1);
    EXPECT_NEAR(b.x1, 96 + 40, 1);
    EXPECT_NEAR(b.y0, 48 + 5, 1);
    EXPECT_NEAR(b.y1, 48 + 25, 1);

    // Registered at start-up, the offsets reach it.
    RegisterPathOperationServices();
    EXPECT_NE(TraceImageObject(image, s), nullptr);
    CQN_VeskObjectShape shape;
    EXPECT_EQ(TracePictureObject(shape, s), nullptr); // not a picture
    OffsetImageTracer() = nullptr;
}

TEST(OffsetTracer, BlurTraceOutlinesTheBlurredSilhouette)
{
    RegisterPathOperationServices();
    CQN_VeskObjectShape square;
    square.GetPathList().MoveTo(96, 96);
    square.GetPathList().LineTo(192, 96);
    square.GetPathList().LineTo(192, 192);
    square.GetPathList().LineTo(96, 192);
    square.GetPathList().EndPath(PathEndClose);
    square.UpdateVisualBounds();
    CQN_VeskObjectUtilsBlurTrace op;
    op.AddObject(&square);
    const std::unique_ptr<CQN_VeskObjectGroup> outline = op.BlurTrace();
    OffsetImageTracer() = nullptr;
    PictureTracer() = nullptr;
    ASSERT_NE(outline, nullptr);
    const CQN_VeskBounds b = outline->GetBounds();
    EXPECT_NEAR(b.x0, 96 - 3, 3);
    EXPECT_NEAR(b.y0, 96 - 3, 3);
    EXPECT_NEAR(b.x1, 192 + 3, 3);
    EXPECT_NEAR(b.y1, 192 + 3, 3);
}

} // namespace
