// The picture tracer that the program registers for offsets and the 3D
// extrude: outlines of the dark parts, where the picture lies on the mat.
#include "app/Application.h"

#include "imaging/Image.h"
#include "imaging/trace/TraceParams.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectShape.h"
#include "pathops/ObjectUtilsOffset.h"
#include "pathops/ops/BlurTrace.h"

#include <gtest/gtest.h>

std::unique_ptr<CQN_VeskObject> TracePictureObject(CQN_VeskObject& object, const OffsetSettings& settings);

namespace {

/// A white picture with a grey block at columns 10-29, rows 5-24.
CQN_Image GreyBlock(int grey, int bitsPerPixel = 24)
{
    CQN_Image picture;
    EXPECT_TRUE(picture.Create(40, 30, bitsPerPixel));
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < bytes; ++c)
                picture.Pixels()[y * picture.RowBytes() + x * bytes + c] =
                    c == 3                                    ? 255
                    : (x >= 10 && x < 30 && y >= 5 && y < 25) ? grey
                                                              : 255;
    return picture;
}

// The offsets reduce the picture with the Black & White filter: a grey at
// the threshold is black, one above it white.
TEST(OffsetTracer, ThresholdIsTheBlackAndWhiteFilters)
{
    OffsetSettings s; // threshold 128
    for (const auto& [grey, traced] : {std::pair{127, true}, {128, true}, {129, false}}) {
        CQN_VeskObjectImage image;
        ASSERT_TRUE(image.SetImage(GreyBlock(grey), ImageRender));
        const std::unique_ptr<CQN_VeskObject> result = TracePictureObject(image, s);
        EXPECT_EQ(result != nullptr, traced) << "grey " << grey;
        if (result) {
            EXPECT_NEAR(result->GetBounds().x0, 10, 1);
            EXPECT_NEAR(result->GetBounds().y1, 25, 1);
        }
    }
}

// The blur trace's tracer reads the picture at its black level as the file
// tracer does: at 220/255 every grey up to 220 is foreground.
TEST(OffsetTracer, BlurTracerCountsTheBlackLevelAsForeground)
{
    RegisterPathOperationServices();
    TRACE_PARAMS params;
    SetDefaultTraceParams(params);
    params.crop_right = 40;
    params.crop_bottom = 30;
    params.black_level = 220.0 / 255.0;
    params.corner_threshold = 0.7998;
    for (const auto& [grey, traced] : {std::pair{220, true}, {221, false}}) {
        const CQN_Image picture = GreyBlock(grey);
        const auto result = PictureTracer()(picture, params);
        EXPECT_EQ(result != nullptr && result->GetBounds().Width() > 0, traced) << "grey " << grey;
        if (result && traced) {
            const CQN_VeskBounds b = result->GetBounds();
            EXPECT_NEAR(b.x0, 10, 1);
            EXPECT_NEAR(b.y0, 5, 1);
            EXPECT_NEAR(b.x1, 30, 1);
            EXPECT_NEAR(b.y1, 25, 1);
        }
    }
    OffsetImageTracer() = nullptr;
    PictureTracer() = nullptr;
}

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
