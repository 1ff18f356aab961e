// The analysis of a photographed mark sheet, on photos drawn here: a sheet
// with its edge marks and a printed frame, turned in perspective.
#include "regmarks/IScanAnalysis.h"
#include "regmarks/RegMarksDorsk.h"

#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <tuple>

namespace {

constexpr double kPxPerMm = 6.0;  // the flat sheet's drawing
constexpr double kMargin = 15.0;  // mm from the sheet's edge to the mark rectangle

cv::Point At(double xMm, double yMm)
{
    return {static_cast<int>(std::lround((xMm + kMargin) * kPxPerMm)),
            static_cast<int>(std::lround((yMm + kMargin) * kPxPerMm))};
}

/// A photo 3000 rows high of the sheet: marks of 5 mm on the 307 x 372 mm
/// rectangle (3 left, 3 right, 4 top, 3 bottom, the corners shared), a frame
/// whose outer corners lie in the middle of the corner windows, a red disc
/// in the middle. `coverRightMark` leaves out the middle right mark.
CQN_Image Photo(bool coverRightMark)
{
    const int width = static_cast<int>((307 + 2 * kMargin) * kPxPerMm);
    const int height = static_cast<int>((372 + 2 * kMargin) * kPxPerMm);
    cv::Mat sheet(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    std::vector<std::pair<double, double>> marks{{0, 0},     {0, 186},     {0, 372},     {307, 0},
                                                 {307, 372}, {307 / 3.0, 0}, {614 / 3.0, 0}, {153.5, 372}};
    if (!coverRightMark)
        marks.emplace_back(307, 186);
    for (const auto& [x, y] : marks)
        cv::rectangle(sheet, At(x - 2.5, y - 2.5), At(x + 2.5, y + 2.5), cv::Scalar(0, 0, 0), cv::FILLED);
    // Canvas pixels at 72 per inch (50, 180) and (828, 954), in millimetres.
    const double mm = 25.4 / 72;
    cv::rectangle(sheet, At(50 * mm, 180 * mm), At(828 * mm, 954 * mm), cv::Scalar(0, 0, 0),
                  static_cast<int>(2 * kPxPerMm));
    cv::circle(sheet, At(153.5, 186), static_cast<int>(40 * kPxPerMm), cv::Scalar(0, 0, 255), cv::FILLED);

    cv::Mat photo(3000, 2400, CV_8UC3, cv::Scalar(50, 50, 50));
    const cv::Point2f from[4] = {{0, 0}, {float(width), 0}, {float(width), float(height)}, {0, float(height)}};
    const cv::Point2f to[4] = {{260, 170}, {2160, 250}, {2240, 2830}, {170, 2760}};
    cv::warpPerspective(sheet, photo, cv::getPerspectiveTransform(from, to), photo.size(), cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);
    CQN_Image image;
    EXPECT_TRUE(image.Create(photo.cols, photo.rows, 32));
    for (int y = 0; y < photo.rows; ++y)
        for (int x = 0; x < photo.cols; ++x) {
            const cv::Vec3b p = photo.at<cv::Vec3b>(y, x);
            std::uint8_t* d = image.Pixels() + y * image.RowBytes() + x * 4;
            d[0] = p[2];
            d[1] = p[1];
            d[2] = p[0];
            d[3] = 255;
        }
    return image;
}

const std::uint8_t* PixelAt(const CQN_Image& image, double fx, double fy)
{
    const int x = static_cast<int>(fx * (image.Width() - 1));
    const int y = static_cast<int>(fy * (image.Height() - 1));
    return image.Pixels() + y * image.RowBytes() + x * (image.BitsPerPixel() / 8);
}

TEST(IScanAnalysis, SkewedPhotoBecomesAStraightPictureAt20Millimetres)
{
    CQN_VeskIScanAnalysis analysis;
    ASSERT_TRUE(analysis.Run(Photo(false)));
    EXPECT_EQ(analysis.workScale, 2.0);
    EXPECT_EQ(analysis.resolution, 72.0);
    EXPECT_EQ(analysis.leftMarks.size(), 3u);
    EXPECT_EQ(analysis.rightMarks.size(), 3u);
    EXPECT_EQ(analysis.topMarks.size(), 4u);
    EXPECT_EQ(analysis.bottomMarks.size(), 3u);
    // The frame's corners were found near where the sheet has them.
    EXPECT_NEAR(analysis.topLeft.x, 50, 4);
    EXPECT_NEAR(analysis.topLeft.y, 180, 4);
    EXPECT_NEAR(analysis.bottomRight.x, 828, 4);
    EXPECT_NEAR(analysis.bottomRight.y, 954, 4);

    ASSERT_TRUE(analysis.resultGroup);
    ASSERT_EQ(analysis.resultGroup->GetChildCount(), 1u);
    auto* image = static_cast<CQN_VeskObjectImage*>(analysis.resultGroup->GetChild(0));
    ASSERT_EQ(image->GetKind(), ObjectKind::Image);
    const CQN_VeskBounds b = image->GetBounds();
    const double at = 20 / 25.4 * 96, size = 263 / 25.4 * 96;
    EXPECT_NEAR(b.x0, at, 0.01);
    EXPECT_NEAR(b.y0, at, 0.01);
    EXPECT_NEAR(b.Width(), size, 0.01);
    EXPECT_NEAR(b.Height(), size, 0.01);

    // The Orbel camera sheet's marks stand round the placed picture.
    CQN_VeskRegMarks_AutoScanDorskOrbel orbel;
    MarkLayoutInput in;
    in.scannedSheet = true;
    ASSERT_TRUE(orbel.ComputeLayout(in));
    const auto corners = orbel.ExpectedCorners();
    ASSERT_EQ(corners.size(), 4u);
    for (const auto& [i, x, y] : {std::tuple{0, 10.0, 10.0}, std::tuple{1, 295.0, 10.0}, std::tuple{2, 10.0, 295.0},
                                  std::tuple{3, 295.0, 295.0}}) {
        EXPECT_NEAR(corners[std::size_t(i)].x / 1016 * 25.4, x, 1e-9) << i;
        EXPECT_NEAR(corners[std::size_t(i)].y / 1016 * 25.4, y, 1e-9) << i;
    }
    EXPECT_GT(b.x0 / 96 * 25.4, 10);
    EXPECT_LT(b.x1 / 96 * 25.4, 295);

    // Straightened: the disc in the middle, white paper inside the frame.
    CQN_Image picture;
    ASSERT_TRUE(image->DecodeStoredImage(picture));
    const double discX = (153.5 / 25.4 * 72 - analysis.cropRect.x) / analysis.cropRect.width;
    const double discY = (186 / 25.4 * 72 - analysis.cropRect.y) / analysis.cropRect.height;
    const std::uint8_t* red = PixelAt(picture, discX, discY);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 60);
    EXPECT_LT(red[2], 60);
    for (const auto& [fx, fy] : {std::pair{0.02, 0.02}, std::pair{0.98, 0.02}, std::pair{0.02, 0.98}, std::pair{0.98, 0.98}}) {
        const std::uint8_t* paper = PixelAt(picture, fx, fy);
        EXPECT_GT(paper[0], 200) << fx << "," << fy;
        EXPECT_GT(paper[1], 200) << fx << "," << fy;
    }
}

TEST(IScanAnalysis, ACoveredRightMarkOrNoSheetFails)
{
    CQN_VeskIScanAnalysis covered;
    EXPECT_FALSE(covered.Run(Photo(true)));
    EXPECT_FALSE(covered.resultGroup);
    EXPECT_EQ(covered.leftMarks.size(), 3u); // the left column passed; the right one has two
    EXPECT_EQ(covered.rightMarks.size(), 2u);

    CQN_Image blank;
    ASSERT_TRUE(blank.Create(300, 200, 24));
    CQN_VeskIScanAnalysis nothing;
    EXPECT_FALSE(nothing.Run(blank));
    CQN_VeskIScanAnalysis empty;
    EXPECT_FALSE(empty.Run(CQN_Image()));
}

TEST(IScanAnalysis, LinearRegression)
{
    double slope = 0, intercept = 0, correlation = 0;
    EXPECT_TRUE(LinearRegression({{0, 1}, {1, 3}, {2, 5}}, slope, intercept, correlation));
    EXPECT_NEAR(slope, 2, 1e-9);
    EXPECT_NEAR(intercept, 1, 1e-9);
    EXPECT_NEAR(correlation, 1, 1e-9);
    // An upright column: every x the same.
    EXPECT_FALSE(LinearRegression({{5, 1}, {5, 30}, {5, 90}}, slope, intercept, correlation));
    EXPECT_EQ(slope, 0);
    EXPECT_EQ(correlation, 0);
}

} // namespace
