#include "formats/trace/TraceBitmap.h"

#include "formats/svgpdf/svgparser/SvgParser.h"
#include "model/object/ObjectShape.h"
#include "model/group/ObjectGroup.h"
#include "model/path/Path.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

// When the SVG file cannot be opened, whatever stands in its way goes to the
// trash and the file is made once more; only a second failure is an error.
TEST(TraceBitmap, AnSvgPathThatCannotBeOpenedIsClearedToTheTrashAndTriedAgain)
{
    namespace fs = std::filesystem;
    const auto pixels = Ring();
    TRACE_PARAMS params = Defaults(30, 30);
    params.write_svg = 1;

    // A folder holding a file sits where the SVG file goes.
    const fs::path occupied = Temp("occupied.svg");
    fs::remove_all(occupied);
    fs::create_directories(occupied);
    std::ofstream(occupied / "inside.txt") << "kept";
    CQN_TraceBitmap4 tracer;
    EXPECT_EQ(tracer.TracePixels(pixels.data(), 30, 30, 8, 30, occupied.string(), params), 0);
    EXPECT_TRUE(fs::is_regular_file(occupied));
    EXPECT_NE(Read(occupied.string()).find("<path d=\"M"), std::string::npos);
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Read((fs::path(data) / "Trash/files/occupied.svg/inside.txt").string()), "kept")
        << "the folder can be restored from the trash";

    // A missing folder cannot be cleared: the second attempt fails too.
    EXPECT_EQ(tracer.TracePixels(pixels.data(), 30, 30, 8, 30, Temp("no-such-folder/ring.svg"), params), 4);
    EXPECT_EQ(tracer.TracePixels(pixels.data(), 30, 30, 8, 30, "", params), 4);
}

TEST(TraceBitmap, HullModeAndEmptyInput)
{
    std::vector<uint8_t> white(100, 255);
    TRACE_PARAMS params = Defaults(10, 10);
    params.mode = static_cast<int32_t>(TraceBitmapMode::Hull);
    CQN_TraceBitmap4 tracer;
    ASSERT_EQ(tracer.TracePixels(white.data(), 10, 10, 8, 10, "", params), 0);
    auto shape = tracer.TakeResult();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetPathList().GetCount(), 0u);
    EXPECT_EQ(tracer.TracePixels(nullptr, 10, 10, 8, 10, "", params), 0);
    EXPECT_EQ(tracer.TakeResult(), nullptr);
}

} // namespace

// A long trace asks its stop check between outlines, in every step from the
// search for outlines to the building of the shape; a yes ends it at once
// with no shape, a check that never says yes changes nothing.
TEST(TraceBitmap, AStopCheckThatSaysYesEndsTheTraceWithNothing)
{
    // Twelve separate 3 x 3 dots, one outline each.
    std::vector<uint8_t> pixels(50 * 5, 255);
    for (int dot = 0; dot < 12; ++dot)
        for (int y = 1; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                pixels[static_cast<size_t>(y) * 50 + static_cast<size_t>(1 + dot * 4 + x)] = 0;
    const TRACE_PARAMS params = Defaults(50, 5);
    {
        CQN_TraceBitmap4 tracer;
        int asked = 0;
        tracer.SetStopCheck([&asked] { return ++asked < 0; });
        ASSERT_EQ(tracer.TracePixels(pixels.data(), 50, 5, 8, 50, "", params), 0);
        auto shape = tracer.TakeResult();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetPathList().GetCount(), 12u);
        EXPECT_GE(asked, 12);
    }
    // The yes on the first ask, within the outlines, and late in the trace.
    for (const int yesAt : {1, 6, 13, 25, 40}) {
        CQN_TraceBitmap4 tracer;
        int asked = 0;
        tracer.SetStopCheck([&asked, yesAt] { return ++asked >= yesAt; });
        EXPECT_EQ(tracer.TracePixels(pixels.data(), 50, 5, 8, 50, "", params),
                  static_cast<int32_t>(TraceResult::Stopped))
            << yesAt;
        EXPECT_EQ(tracer.TakeResult(), nullptr) << yesAt;
        EXPECT_EQ(asked, yesAt) << "not asked again after its yes";
    }
}

TEST(TraceBitmap, DoubledOutlinesWithinTheThresholdBecomeOne)
{
    // The ring's outline and hole differ by 5 pixels on every side.
    const std::vector<uint8_t> pixels = Ring();
    for (const auto& [threshold, paths] : std::initializer_list<std::pair<int, int>>{{0, 2}, {4, 2}, {6, 1}}) {
        TRACE_PARAMS params = Defaults(30, 30);
        params.single_line_threshold = threshold;
        CQN_TraceBitmap4 tracer;
        ASSERT_EQ(tracer.TracePixels(pixels.data(), 30, 30, 8, 30, "", params), 0);
        auto shape = tracer.TakeResult();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->GetPathList().GetCount(), paths) << threshold;
    }
}

namespace colours {

/// Three vertical stripes of 10 x 12 pixels, red, green and blue, with that palette.
CQN_Image Stripes()
{
    CQN_Image image;
    EXPECT_TRUE(image.Create(30, 12, 24));
    const uint8_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x)
            std::memcpy(image.Pixels() + (static_cast<size_t>(y) * 30 + x) * 3, colours[x / 10], 3);
    auto table = std::make_unique<CQN_ColorTable>();
    for (const auto& c : colours)
        AppendColorTableEntry(*table, c[0], c[1], c[2]);
    image.SetColorTable(std::move(table));
    return image;
}

/// The widths of the group's children, and their names.
std::vector<std::pair<std::string, double>> Layers(CQN_VeskObject& group)
{
    std::vector<std::pair<std::string, double>> out;
    for (const auto& child : group.Children())
        out.emplace_back(child->name.ToUtf8(), std::round(child->GetBounds().Width()));
    return out;
}

TEST(TraceColorLayers, OneShapePerColourLastLayerFirst)
{
    struct Case
    {
        bool keepEarlier, trim, disableGreen;
        std::vector<std::pair<std::string, double>> layers;
    };
    const Case cases[] = {
        // a pixel of an earlier colour stays in the later layers
        {true, false, false, {{"1", 30}, {"2", 20}, {"3", 10}}},
        // the last layer cut to the outline of the others
        {true, true, false, {{"1", 20}, {"2", 20}, {"3", 10}}},
        {false, false, false, {{"1", 10}, {"2", 10}, {"3", 10}}},
        // the last colour lies outside the others: trimmed to nothing, it goes
        {false, true, false, {{"1", 10}, {"2", 10}}},
        // a disabled colour has no layer, and no later layer keeps its pixels
        {true, false, true, {{"1", 30}, {"2", 10}}},
    };
    for (const Case& c : cases) {
        const CQN_Image image = Stripes();
        TRACE_PARAMS params = Defaults(30, 12);
        params.keep_earlier_colors = c.keepEarlier;
        params.trim_last_layer = c.trim;
        if (c.disableGreen)
            params.color_enabled[1] = 0;
        CQN_TraceBitmap4Color tracer;
        ASSERT_EQ(tracer.TraceImage(image, "", params), 0);
        auto group = tracer.TakeGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Layers(*group), c.layers) << c.keepEarlier << c.trim << c.disableGreen;
        CQN_Color fill;
        (void)group->Children().back()->GetFillColor(fill);
        EXPECT_DOUBLE_EQ(fill.red, 1) << "the first colour is the last child";
    }
}

// A red square inside a green ring: with earlier colours kept, the red layer
// covers the ring's whole square, and trimming it to the silhouette of the
// green layer must keep the red centre, so that one path of 20 x 20 pixels
// remains. The green ring keeps its outline and its 10 x 10 hole. A palette
// colour found nowhere in the picture (yellow) adds no layer: kept earlier
// colours alone would make it a second copy of the ring, cut twice.
TEST(TraceColorLayers, TrimmingKeepsTheLastColourInsideAHoleOfTheOthers)
{
    const std::function<size_t(CQN_VeskObject&)> paths = [&](CQN_VeskObject& object) {
        size_t count = object.GetPathList().GetCount();
        for (const auto& child : object.Children())
            count += paths(*child);
        return count;
    };
    using Rgb = std::array<uint8_t, 3>;
    const std::vector<Rgb> palettes[] = {
        {{0, 255, 0}, {255, 0, 0}},
        {{0, 255, 0}, {255, 255, 0}, {255, 0, 0}},
    };
    for (const auto& palette : palettes) {
        SCOPED_TRACE(palette.size());
        CQN_Image image;
        ASSERT_TRUE(image.Create(40, 40, 24));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inRed = x >= 15 && x < 25 && y >= 15 && y < 25;
                const bool inGreen = !inRed && x >= 10 && x < 30 && y >= 10 && y < 30;
                const uint8_t pixel[3] = {uint8_t(inRed ? 255 : 0), uint8_t(inGreen ? 255 : 0),
                                          uint8_t(inRed || inGreen ? 0 : 255)};
                std::memcpy(image.Pixels() + (static_cast<size_t>(y) * 40 + x) * 3, pixel, 3);
            }
        auto table = std::make_unique<CQN_ColorTable>();
        for (const Rgb& c : palette)
            AppendColorTableEntry(*table, c[0], c[1], c[2]);
        image.SetColorTable(std::move(table));

        TRACE_PARAMS params = Defaults(40, 40);
        CQN_TraceBitmap4Color tracer;
        ASSERT_EQ(tracer.TraceImage(image, "", params), 0);
        auto group = tracer.TakeGroup();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->Children().size(), 2u);
        CQN_VeskObject& red = *group->Children()[0];
        CQN_VeskObject& green = *group->Children()[1];
        EXPECT_EQ(red.name.ToUtf8(), "1");
        EXPECT_EQ(paths(red), 1u) << "the silhouette has no hole";
        const CQN_VeskBounds box = red.GetBounds();
        EXPECT_NEAR(box.x0, 10, 1e-6);
        EXPECT_NEAR(box.y0, 10, 1e-6);
        EXPECT_NEAR(box.Width(), 20, 1e-6);
        EXPECT_NEAR(box.Height(), 20, 1e-6);
        CQN_Color fill;
        (void)red.GetFillColor(fill);
        EXPECT_DOUBLE_EQ(fill.red, 1);
        EXPECT_DOUBLE_EQ(fill.green, 0);
        EXPECT_EQ(green.name.ToUtf8(), "2");
        EXPECT_EQ(paths(green), 2u) << "the ring keeps its hole";
    }
}

TEST(TraceColorLayers, APictureWithoutPaletteIsRefusedAndTheSvgIsWritten)
{
    CQN_Image plain;
    ASSERT_TRUE(plain.Create(4, 4, 24));
    CQN_TraceBitmap4Color tracer;
    EXPECT_EQ(tracer.TraceImage(plain, "", Defaults(4, 4)), 3);

    TRACE_PARAMS params = Defaults(30, 12);
    params.write_svg = 1;
    const std::string path = Temp("colours.svg");
    ASSERT_EQ(tracer.TraceImage(Stripes(), path, params), 0);
    const std::string text = Read(path);
    EXPECT_NE(text.find("fill:#FF0000;stroke:#FF0000;"), std::string::npos) << text;
    EXPECT_NE(text.find("fill:#0000FF;stroke:#0000FF;"), std::string::npos);
    EXPECT_LT(text.find("#0000FF"), text.find("#FF0000")) << "layer \"1\" (blue) first";
    qnsvgparser::CQN_SvgParser parser;
    EXPECT_TRUE(parser.ParseFile(path));
}

} // namespace colours

namespace {

void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

/// A BMP file of 8 bits a pixel, palette entry 0 black and 1 white, with the
/// given header size and compression over the given pixel data.
std::string Bmp8(std::uint32_t width, std::uint32_t height, std::uint32_t compression,
                 const std::string& data)
{
    std::string palette(4 * 256, '\0');
    palette.replace(4, 3, "\xFF\xFF\xFF");
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    std::string file = "BM";
    Put32(file, offset + static_cast<std::uint32_t>(data.size()));
    Put32(file, 0);
    Put32(file, offset);
    for (std::uint32_t v : {40u, width, height})
        Put32(file, v);
    file += std::string("\x01\x00\x08\x00", 4); // one plane, 8 bits
    for (std::uint32_t v : {compression, std::uint32_t(data.size()), 0u, 0u, 256u, 0u})
        Put32(file, v);
    return file + palette + data;
}

int32_t ReadBmpFile(const std::string& name, const std::string& file, BITMAP_TYPE& bitmap)
{
    const std::string path = Temp(name);
    std::ofstream(path, std::ios::binary) << file;
    return ReadBmpBitmap(path, 0.5, bitmap);
}

} // namespace

// A 2000 x 2000 run-length BMP of 8 bits, its lower half black and upper
// half white, is a valid file of about 37 KB: every row is eight runs of at
// most 255 pixels and an end of line. Runs pack up to 127 pixels a byte, so
// the file's size does not bound the picture's; the decoded-picture cap does.
TEST(TraceBitmap, ARunLengthBmpOfLargeUniformAreasIsRead)
{
    constexpr int kSide = 2000;
    std::string runs;
    for (int y = 0; y < kSide; ++y) {
        for (int left = kSide; left > 0; left -= std::min(left, 255)) {
            runs.push_back(static_cast<char>(std::min(left, 255)));
            runs.push_back(static_cast<char>(y < kSide / 2 ? 0 : 1)); // palette 0 black, 1 white
        }
        runs += std::string("\0\0", 2);
    }
    runs += std::string("\0\1", 2);

    BITMAP_TYPE bitmap;
    ASSERT_EQ(ReadBmpFile("runs.bmp", Bmp8(kSide, kSide, 1, runs), bitmap), 0);
    EXPECT_EQ(bitmap.width, kSide);
    EXPECT_EQ(bitmap.height, kSide);
    EXPECT_TRUE(bitmap.Get(5, 5)) << "file row 0, the bottom, is black";
    EXPECT_FALSE(bitmap.Get(5, kSide - 5));

    // Past the cap of 100 million pixels a run-length file is refused before
    // the bitmap is made; an uncompressed file whose rows the file cannot
    // hold ends inside its pixel data.
    BITMAP_TYPE refused;
    EXPECT_EQ(ReadBmpFile("huge.bmp", Bmp8(20000, 20000, 1, runs), refused), -1);
    EXPECT_EQ(ReadBmpFile("short.bmp", Bmp8(kSide, kSide, 0, runs), refused), 1);
}
