// Camera and scanner picture routines over OpenCV's core and image
// processing; the result is written with the program's own image codecs.
#include "pathops/ops/CameraImage.h"

#include "imaging/Image.h"
#include "imaging/codecs/Bmp.h"
#include "imaging/codecs/Jpeg.h"
#include "imaging/codecs/Png.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

/// The picture as blue-green-red rows. Grey pixels (one byte) are spread
/// over the three channels; other depths take their first three bytes, red
/// first. Empty for a picture without usable pixels.
cv::Mat ToBgrMatrix(const CQN_Image& image)
{
    const int width = image.Width();
    const int height = image.Height();
    // Whole bytes per pixel: 8 bits give 1, 24 give 3 and 32 give 4. Depths of 1 and 16 bits give
    // 0 and 2, which the next test turns away because the loop below reads either one byte or
    // three.
    const int bytes = image.BitsPerPixel() / 8;
    if (width <= 0 || height <= 0 || (bytes != 1 && bytes < 3) || !image.HasPixels())
        return {};
    // The loop steps through the source by RowBytes, so a buffer shorter than that many full rows
    // would be read past its end.
    const std::size_t needed = image.RowBytes() * static_cast<std::size_t>(height);
    if (image.PixelBuffer().size() < needed)
        return {};
    cv::Mat matrix(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = image.Pixels() + static_cast<std::size_t>(y) * image.RowBytes();
        std::uint8_t* out = matrix.ptr<std::uint8_t>(y);
        // The source pointer advances by the real pixel size, so the fourth byte of a 32-bit pixel
        // is stepped over; the output always advances by three.
        for (int x = 0; x < width; ++x, in += bytes, out += 3) {
            if (bytes == 1) {
                out[0] = out[1] = out[2] = in[0];
            } else {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
    }
    return matrix;
}

std::string LowerExtension(const CQN_FilePath& path)
{
    // Strips a leading dot if there is one and lowers the case, so ".JPG" and "jpg" both compare
    // equal to "jpg" in WriteMatrix.
    std::string extension = path.GetExtension();
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // bytes of a UTF-8 name can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool WriteMatrix(const cv::Mat& bgr, const CQN_FilePath& path, double resolution)
{
    const std::string& target = path.GetPathUtf8();
    if (target.empty())
        return false;
    // The codecs are given tightly packed rows of cols * 3 bytes, red first. Each matrix row is
    // fetched through ptr, so this copy doesn't depend on the matrix being continuous in memory.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(bgr.cols) * static_cast<std::size_t>(bgr.rows) * 3);
    for (int y = 0; y < bgr.rows; ++y) {
        const std::uint8_t* in = bgr.ptr<std::uint8_t>(y);
        std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bgr.cols) * 3;
        for (int x = 0; x < bgr.cols; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    const std::string extension = LowerExtension(path);
    if (extension == "jpg" || extension == "jpeg") {
        JpegWriteSettings settings;
        // The JPEG settings take whole dots per inch, so 299.6 is stored as 300. This is the one
        // branch that uses the resolution.
        settings.dpiX = settings.dpiY = static_cast<int>(std::lround(resolution));
        return settings.JpegWriteToFile(bgr.cols, bgr.rows, 24, rgb.data(), target);
    }
    if (extension == "bmp")
        return WriteBmp24(bgr.cols, bgr.rows, 24, rgb.data(), target);
    return PngWriteToFile(bgr.cols, bgr.rows, 24, rgb.data(), target);
}

} // namespace

// Scores every pixel with the Harris corner measure, stretches the scores to 0..255 and scans for
// the highest one above 200. The outputs are written just before returning true.
bool FindStrongestCorner(const CQN_Image& image, double& x, double& y)
{
    try {
        const cv::Mat bgr = ToBgrMatrix(image);
        if (bgr.empty())
            return false;
        cv::Mat grey;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        cv::Mat response = cv::Mat::zeros(grey.size(), CV_32FC1);
        cv::cornerHarris(grey, response, 7, 5, 0.05);
        cv::Mat normalised;
        // The stretch makes the threshold relative to this picture: its lowest score becomes 0 and
        // its highest about 255. A picture of one even colour has equal scores throughout, which
        // all map to 0, so no corner is found.
        cv::normalize(response, normalised, 0, 255, cv::NORM_MINMAX, CV_32FC1);
        int best = -1;
        int bestColumn = 0, bestRow = 0;
        for (int row = 0; row < normalised.rows; ++row) {
            const float* values = normalised.ptr<float>(row);
            for (int column = 0; column < normalised.cols; ++column) {
                // Scores are compared as whole numbers, so 200.9 counts as 200 and fails the test.
                // Because a later pixel must be strictly greater, the first one in row order wins
                // a tie.
                const int value = static_cast<int>(values[column]);
                if (value > 200 && value > best) {
                    best = value;
                    bestColumn = column;
                    bestRow = row;
                }
            }
        }
        if (best < 0)
            return false;
        x = bestColumn;
        y = bestRow;
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

bool WarpQuadToFile(const CQN_Image& image, const QuadWarpRequest& request)
{
    if (request.outputPath == nullptr)
        return false;
    const double w = request.resolution * request.width;
    const double h = request.resolution * request.height;
    // The comparison is written as a negated conjunction so that a NaN size is refused as well. It
    // has to precede the casts to int below; 8.5 inches at 300 pixels per inch gives 2550 and
    // passes.
    if (!(w >= 1 && h >= 1 && w <= 32767 && h <= 32767))
        return false;
    try {
        const cv::Mat bgr = ToBgrMatrix(image);
        if (bgr.empty())
            return false;
        const int W = static_cast<int>(w);
        const int H = static_cast<int>(h);
        // Both corner lists run clockwise from the top left and are paired by index. Changing the
        // order in one list alone would twist or mirror the result.
        const cv::Point2f from[4] = {
            {static_cast<float>(request.topLeft[0]), static_cast<float>(request.topLeft[1])},
            {static_cast<float>(request.topRight[0]), static_cast<float>(request.topRight[1])},
            {static_cast<float>(request.bottomRight[0]), static_cast<float>(request.bottomRight[1])},
            {static_cast<float>(request.bottomLeft[0]), static_cast<float>(request.bottomLeft[1])}};
        const cv::Point2f to[4] = {{0.f, 0.f},
                                   {static_cast<float>(W), 0.f},
                                   {static_cast<float>(W), static_cast<float>(H)},
                                   {0.f, static_cast<float>(H)}};
        const cv::Mat transform = cv::getPerspectiveTransform(from, to);
        cv::Mat result(H, W, CV_8UC3);
        // The transform maps source to result, and warpPerspective inverts it to look up each
        // result pixel. Places that fall outside the source are filled with black, the zero
        // scalar.
        cv::warpPerspective(bgr, result, transform, result.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                            cv::Scalar());
        return WriteMatrix(result, *request.outputPath, request.resolution);
    } catch (const cv::Exception&) {
        // OpenCV reports its errors by throwing; they end here as a plain false, like the other
        // failures.
        return false;
    }
}
