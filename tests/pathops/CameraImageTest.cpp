// Camera picture routines: the corner of a dark block on a light picture,
// no corner in a plain one, grey pictures read within their pixels, and the
// rectified picture written in the file type of its extension.

#include "pathops/ops/CameraImage.h"

#include "imaging/Image.h"
#include "imaging/codecs/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

/// A light picture with a dark block from (x0, y0) to the lower right corner.
CQN_Image Picture(int width, int height, int bitsPerPixel, int x0, int y0)
{
    CQN_Image image;
    EXPECT_TRUE(image.Create(width, height, bitsPerPixel));
    const int bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.Pixels() + (static_cast<std::size_t>(y) * width + x) * bytes;
            const bool dark = x >= x0 && y >= y0;
            for (int b = 0; b < bytes; ++b)
                p[b] = dark ? 20 : 230;
            if (bytes >= 3) // a red tint tells the channels apart
                p[0] = dark ? 90 : 250;
        }
    return image;
}

/// The warp tests write their pictures into a folder of their own, which goes
/// with everything in it when the test ends, passed or not.
class CameraImageFile : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string ScratchFile(const std::string& name) const { return (folder_ / name).string(); }

private:
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("camera-image-" + std::to_string(::getpid()));
};

} // namespace

TEST(CameraImage, StrongestCornerOfADarkBlock)
{
    for (int bits : {8, 24, 32}) {
        SCOPED_TRACE(bits);
        const CQN_Image image = Picture(64, 48, bits, 30, 20);
        double x = -1, y = -1;
        ASSERT_TRUE(FindStrongestCorner(image, x, y));
        EXPECT_NEAR(x, 30, 3);
        EXPECT_NEAR(y, 20, 3);
    }
}

TEST(CameraImage, PlainPictureHasNoCorner)
{
    const CQN_Image image = Picture(40, 30, 24, 100, 100);
    double x = -7, y = -7;
    EXPECT_FALSE(FindStrongestCorner(image, x, y));
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    CQN_Image empty;
    EXPECT_FALSE(FindStrongestCorner(empty, x, y));
}

TEST_F(CameraImageFile, WarpOfTheWholePictureReproducesIt)
{
    const CQN_Image image = Picture(72, 36, 24, 40, 10);
    const CQN_FilePath path(ScratchFile("warp.png"));
    QuadWarpRequest request;
    request.topLeft[0] = 0, request.topLeft[1] = 0;
    request.topRight[0] = 72, request.topRight[1] = 0;
    request.bottomLeft[0] = 0, request.bottomLeft[1] = 36;
    request.bottomRight[0] = 72, request.bottomRight[1] = 36;
    request.width = 1;
    request.height = 0.5;
    request.outputPath = &path;
    request.resolution = 72.0;
    ASSERT_TRUE(WarpQuadToFile(image, request));
    CQN_ImagePng written;
    ASSERT_TRUE(written.LoadFile(path.GetPathUtf8()));
    ASSERT_EQ(written.Width(), 72);
    ASSERT_EQ(written.Height(), 36);
    const int bytes = written.BitsPerPixel() / 8;
    for (auto [x, y] : {std::pair{5, 5}, std::pair{60, 30}, std::pair{20, 30}}) {
        const std::uint8_t* in = image.Pixels() + (static_cast<std::size_t>(y) * 72 + x) * 3;
        const std::uint8_t* out = written.Pixels() + (static_cast<std::size_t>(y) * 72 + x) * bytes;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out[c], in[c], 2) << x << "," << y << " channel " << c;
    }
}

TEST_F(CameraImageFile, WarpFailuresAnswerFalse)
{
    const CQN_Image image = Picture(20, 20, 8, 10, 10);
    const CQN_FilePath good(ScratchFile("grey.bmp"));
    const CQN_FilePath unwritable(ScratchFile("missing-folder/out.png"));
    struct Case
    {
        const char* what;
        const CQN_FilePath* path;
        double width;
        bool expected;
    };
    for (const Case& c : {Case{"grey picture", &good, 1, true}, Case{"no path", nullptr, 1, false},
                          Case{"write fails", &unwritable, 1, false}, Case{"empty size", &good, 0, false}}) {
        SCOPED_TRACE(c.what);
        QuadWarpRequest request;
        request.topRight[0] = request.bottomRight[0] = 20;
        request.bottomLeft[1] = request.bottomRight[1] = 20;
        request.width = request.height = c.width;
        request.resolution = 20;
        request.outputPath = c.path;
        EXPECT_EQ(WarpQuadToFile(image, request), c.expected);
    }
    EXPECT_TRUE(std::filesystem::exists(good.GetPathUtf8()));
}
