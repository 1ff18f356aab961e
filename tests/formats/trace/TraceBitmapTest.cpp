#include "formats/trace/TraceBitmap.h"

#include "formats/svgpdf/svgparser/SvgParser.h"
#include "model/object/ObjectShape.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string Temp(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A ring: a 20 x 20 square with a 10 x 10 hole, black on white, 8 bits a pixel.
std::vector<uint8_t> Ring()
{
    std::vector<uint8_t> pixels(30 * 30, 255);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 25; ++x)
            if (x < 10 || x >= 20 || y < 10 || y >= 20)
                pixels[static_cast<size_t>(y) * 30 + static_cast<size_t>(x)] = 0;
    return pixels;
}

TRACE_PARAMS Defaults(int width, int height)
{
    TRACE_PARAMS params;
    SetDefaultTraceParams(params);
    params.crop_right = width;
    params.crop_bottom = height;
    return params;
}

TEST(TraceBitmap, PixelsBecomeAShapeWithAnOutlineAndAHole)
{
    const auto pixels = Ring();
    TRACE_PARAMS params = Defaults(30, 30);
    params.write_svg = 1;
    const std::string svg = Temp("ring.svg");
    CQN_TraceBitmap4 tracer;
    ASSERT_EQ(tracer.TracePixels(pixels.data(), 30, 30, 8, 30, svg, params), 0);
    auto shape = tracer.TakeResult();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetPathList().GetCount(), 2u);
    const std::string text = Read(svg);
    const size_t d = text.find("<path d=\"M");
    ASSERT_NE(d, std::string::npos) << text;
    EXPECT_NE(text.find(" m", d), std::string::npos) << "the hole starts relative to the outline";
    // The file is an SVG the program's own parser reads.
    class Count : public qnsvgparser::SvgRenderCallbacks
    {
    public:
        int moves = 0;
        void MoveTo(double, double) override { ++moves; }
    } count;
    qnsvgparser::CQN_SvgParser parser(&count);
    ASSERT_TRUE(parser.ParseFile(svg));
    EXPECT_EQ(count.moves, 2);
}

TEST(TraceBitmap, PictureThroughATemporaryBmp)
{
    const auto gray = Ring();
    std::vector<uint8_t> rgb;
    for (uint8_t v : gray)
        rgb.insert(rgb.end(), {v, v, v});
    CQN_Image image;
    ASSERT_TRUE(image.TakePixels(rgb, 30, 30, 24));
    CQN_TraceBitmap tracer;
    const std::string svg = Temp("picture.svg");
    TRACE_PARAMS params = Defaults(30, 30);
    ASSERT_EQ(tracer.Trace(image, svg, params), 0);
    const std::string text = Read(svg);
    EXPECT_NE(text.find("translate(0,30) scale(1.000000,-1.000000)"), std::string::npos) << text;
    CQN_Image empty;
    EXPECT_EQ(tracer.Trace(empty, svg, params), 1);
}

TEST(TraceBitmap, HullModeAndEmptyInput)
{
    std::vector<uint8_t> white(100, 255);
    TRACE_PARAMS params = Defaults(10, 10);
    params.mode = static_cast<int32_t>(TraceMode::Hull);
    CQN_TraceBitmap4 tracer;
    ASSERT_EQ(tracer.TracePixels(white.data(), 10, 10, 8, 10, "", params), 0);
    auto shape = tracer.TakeResult();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetPathList().GetCount(), 0u);
    EXPECT_EQ(tracer.TracePixels(nullptr, 10, 10, 8, 10, "", params), 0);
    EXPECT_EQ(tracer.TakeResult(), nullptr);
}

} // namespace
