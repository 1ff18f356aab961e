// Funtime design files: object archives built byte by byte and imported.
#include "../CancelCheck.h"
#include "../FixtureBytes.h"

#include "formats/wpc/FileFuntimeWpc.h"
#include "formats/wpc/ImporterWpc.h"
#include "imaging/Image.h"
#include "model/font/FontSet.h"
#include "model/image/ObjectImage.h"
#include "model/object/Object.h"
#include "model/path/Path.h"
#include "model/path/PathList.h"
#include "model/pattern/PatternFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

using fixture::Bytes;

namespace {

Bytes String8(const std::string& s)
{
    Bytes b;
    b.u8({int(s.size())}).text(s);
    return b;
}

Bytes NewClass(const std::string& name, int schema = 100)
{
    Bytes b;
    b.u16(0xFFFF)
        .u16(static_cast<std::uint32_t>(schema))
        .u16(static_cast<std::uint32_t>(name.size()))
        .text(name);
    return b;
}

/// The frame and style blocks of schema 100.
Bytes Frame(double x0, double y0, double x1, double y1)
{
    Bytes b;
    b.zeros(20).u8({0}).f64(x0).f64(y0).f64(x1).f64(y1).u8({0});
    return b;
}
Bytes Style(std::uint32_t fillStyle, std::uint32_t colour)
{
    Bytes b;
    b.zeros(20).u32(fillStyle).u32(colour).u32(0).u32(0).zeros(8);
    return b;
}

/// A figure of segment types and points (schema 100).
Bytes PathData(std::initializer_list<std::uint32_t> types, std::uint32_t pointCount,
               std::initializer_list<double> coordinates, std::uint32_t fillStyle = 0,
               std::uint32_t colour = 0)
{
    Bytes b;
    b.append(Frame(0, 0, 1, 1)).append(Style(fillStyle, colour)).u32(std::uint32_t(types.size()));
    for (std::uint32_t t : types)
        b.u32(t);
    b.u32(pointCount);
    for (double v : coordinates)
        b.f64(v);
    return b;
}

Bytes CircleData(double x0, double y0, double x1, double y1)
{
    Bytes b;
    b.append(Frame(x0, y0, x1, y1)).zeros(20).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    b.f64(0).f64(0).f64(0).f64(0);
    return b;
}

Bytes Square(double x, double y, double side)
{
    return PathData({0, 1, 1, 1, 1}, 5, {x, y, x + side, y, x + side, y + side, x, y + side, x, y});
}

/// A file of the objects given, with a document block of n entries.
Bytes Wpc(std::uint32_t objectCount, const Bytes& objects, std::uint32_t n = 1)
{
    Bytes b;
    b.u32(0).u32(0).append(String8("")).u32(0);
    b.u32(0).f64(12).f64(12).u8({0}).u32(0).u32(n).u32(0);
    if (n == 0)
        b.f64(0).u32(0).append(String8("")).append(String8("")).f64(0);
    b.u8({0})
        .f64(0)
        .append(String8("doc"))
        .append(String8(""))
        .zeros(5)
        .append(String8(""))
        .zeros(28)
        .zeros(3);
    b.u16(objectCount).append(objects).u32(0).u32(0);
    return b;
}

struct WpcFiles : fixture::Folder
{
    std::unique_ptr<CQN_VeskObject> Import(const Bytes& file)
    {
        CQN_VeskObjectImporterWpc importer;
        return importer.Import(CQN_FilePath(Write("a.wpc", file)), 0);
    }
};

int Curves(const CQN_VeskPath& path)
{
    int controls = 0;
    for (const CQN_VeskPathNode& node : path.Nodes())
        controls += node.IsAnchor() ? 0 : 1;
    return controls / 2;
}

} // namespace

/// The object is a picture filling a frame of 2 x 1 inches; its pixels, decoded.
void DecodeTwoByOneInchPicture(CQN_VeskObject& image, CQN_Image& pixels)
{
    ASSERT_EQ(image.kind, ObjectKind::Image);
    EXPECT_NEAR(image.GetWidth(), 2, 1e-9);
    EXPECT_NEAR(image.GetHeight(), 1, 1e-9);
    ASSERT_TRUE(static_cast<CQN_VeskObjectImage&>(image).DecodeStoredImage(pixels));
}

TEST_F(WpcFiles, ClassesAreNamedOnceAndReferredToByIndex)
{
    // EPath has index 1; ECircle, new with the third object and one class known, index 4.
    Bytes objects;
    objects.append(NewClass("EPath")).append(Square(0, 0, 1));
    objects.u16(0x8001).append(Square(2, 0, 1));
    objects.append(NewClass("ECircle")).append(CircleData(0, 2, 1, 3));
    objects.u16(0x8004).append(CircleData(2, 2, 3, 3));
    auto group = Import(Wpc(4, objects));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const CQN_VeskPath& path = *group->Children()[std::size_t(i)]->GetPathList().GetPath(0);
        EXPECT_EQ(Curves(path) > 0, i >= 2) << i; // the squares are lines, the circles curves
        EXPECT_TRUE(path.IsClosedOrEndsMeet()) << i;
    }
    // The drawing, y up in the file, is turned down: the left edge is 0 and
    // the topmost figures (the circles, y 2 to 3) come first from the top.
    EXPECT_DOUBLE_EQ(group->GetBounds().x0, 0);
    EXPECT_NEAR(group->Children()[2]->GetBounds().y0, group->GetBounds().y0, 1e-9);
    EXPECT_NEAR(group->Children()[0]->GetBounds().y1, group->GetBounds().y1, 1e-9);

    // Failures: a class name in another case, a reference not in the map, a
    // document block with two entries.
    Bytes wrongCase;
    wrongCase.append(NewClass("Epath")).append(Square(0, 0, 1));
    EXPECT_EQ(Import(Wpc(1, wrongCase)), nullptr);
    Bytes unknown;
    unknown.u16(0x8003).append(Square(0, 0, 1));
    EXPECT_EQ(Import(Wpc(1, unknown)), nullptr);
    Bytes one;
    one.append(NewClass("EPath")).append(Square(0, 0, 1));
    EXPECT_EQ(Import(Wpc(1, one, 2)), nullptr);
    EXPECT_NE(Import(Wpc(1, one, 0)), nullptr); // n = 0: one entry
}

TEST_F(WpcFiles, FiguresAndTheirFills)
{
    struct Case
    {
        std::uint32_t style;
        FillType fill;
    };
    for (const Case& c : {Case{0, FillType::Color}, Case{5, FillType::None}}) {
        Bytes objects;
        objects.append(NewClass("EPath"))
            .append(PathData({0, 1, 1, 1}, 4, {0, 0, 1, 0, 1, 1, 0, 1}, c.style, 0x0000FF));
        auto group = Import(Wpc(1, objects));
        ASSERT_NE(group, nullptr) << c.style;
        ASSERT_EQ(group->Children().size(), 1u);
        CQN_VeskObject& shape = *group->Children()[0];
        CQN_Color colour;
        (void)shape.GetFillColor(colour);
        EXPECT_EQ(colour.ToColorRef(), 0x0000FFu) << c.style; // red
        FillType type = FillType::Gradient;
        (void)shape.GetFillType(type);
        EXPECT_EQ(type, c.fill) << c.style;
    }
    // Types (0, 1, 1) need three points: with two the figure fails.
    Bytes shortOfPoints;
    shortOfPoints.append(NewClass("EPath")).append(PathData({0, 1, 1}, 2, {0, 0, 1, 0}));
    EXPECT_EQ(Import(Wpc(1, shortOfPoints)), nullptr);
    Bytes curveShort;
    curveShort.append(NewClass("EPath")).append(PathData({0, 2}, 3, {0, 0, 1, 0, 1, 1}));
    EXPECT_EQ(Import(Wpc(1, curveShort)), nullptr);

    // An arc from the pen (0, 0) about (1, 0) to (2, 0): a half circle of
    // radius 96 units in two curves; the flag puts it on the other side.
    double sides[2] = {0, 0};
    for (const int flag : {0, 1}) {
        Bytes arc;
        arc.append(NewClass("EPath")).append(PathData({0, 3}, 4, {0, 0, 1, 0, double(flag), 0, 2, 0}));
        auto group = Import(Wpc(1, arc));
        ASSERT_NE(group, nullptr);
        const CQN_VeskObject& shape = *group->Children()[0];
        EXPECT_EQ(Curves(*shape.GetPathList().GetPath(0)), 2) << flag;
        CQN_VeskBounds b = group->Children()[0]->GetBounds();
        EXPECT_NEAR(b.x1 - b.x0, 192, 1e-6) << flag;
        EXPECT_NEAR(b.y1 - b.y0, 96, 1e-6) << flag;
        // Which side of the chord: the chord lies at the bottom or the top after the turn.
        const CQN_VeskPathNode& start = shape.GetPathList().GetPath(0)->Nodes().front();
        sides[flag] = start.y - b.y0;
    }
    EXPECT_NE(sides[0], sides[1]);

    // A drill mark in (0, 0, 1, 1): a closed square of 96 and two open diagonals.
    Bytes drill;
    drill.append(NewClass("CPointDrille")).append(Frame(0, 0, 1, 1));
    auto mark = Import(Wpc(1, drill));
    ASSERT_NE(mark, nullptr);
    const CQN_VeskPathList& list = mark->Children()[0]->GetPathList();
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(list.GetPath(0)->IsClosedOrEndsMeet());
    EXPECT_FALSE(list.GetPath(1)->IsClosedOrEndsMeet());
    EXPECT_FALSE(list.GetPath(2)->IsClosedOrEndsMeet());
    EXPECT_DOUBLE_EQ(mark->GetBounds().x1 - mark->GetBounds().x0, 96);
}

TEST_F(WpcFiles, FiguresOfNoNumberAreDropped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An arc whose centre or flag is NaN draws nothing, and so does a circle
    // whose frame is NaN: the file gives nothing.
    for (const std::initializer_list<double> arc :
         {std::initializer_list<double>{0, 0, nan, 0, 0, 0, 2, 0}, {0, 0, 1, 0, nan, 0, 2, 0}}) {
        Bytes objects;
        objects.append(NewClass("EPath")).append(PathData({0, 3}, 4, arc));
        auto group = Import(Wpc(1, objects));
        const bool drawn = group != nullptr && !group->Children().empty() &&
                           group->Children()[0]->GetPathList().GetCount() > 0 &&
                           Curves(*group->Children()[0]->GetPathList().GetPath(0)) > 0;
        EXPECT_FALSE(drawn);
    }
    Bytes circle;
    circle.append(NewClass("ECircle")).append(CircleData(nan, 0, 1, 1));
    EXPECT_EQ(Import(Wpc(1, circle)), nullptr);

    // A corner at infinity, or one that inches to units carry past the
    // largest number, is dropped; the rest of the square stays.
    for (const double bad : {std::numeric_limits<double>::infinity(), 1e308}) {
        Bytes objects;
        objects.append(NewClass("EPath")).append(PathData({0, 1, 1, 1}, 4, {0, 0, 1, 0, bad, 1, 0, 1}));
        auto group = Import(Wpc(1, objects));
        ASSERT_NE(group, nullptr) << bad;
        const CQN_VeskBounds b = group->GetBounds();
        EXPECT_TRUE(std::isfinite(b.x0) && std::isfinite(b.x1) && std::isfinite(b.y0) && std::isfinite(b.y1));
        EXPECT_NEAR(b.x1 - b.x0, 96, 1e-6) << bad;
    }
}

TEST_F(WpcFiles, PictureGroupsNestAndAreBounded)
{
    // A picture of two figures is a nested group of two shapes.
    const auto picture = [](const Bytes& inner, std::uint32_t children, bool newClass) {
        Bytes b;
        if (newClass)
            b.append(NewClass("EPicture"));
        else
            b.u16(0x8001);
        b.zeros(8).u32(children).append(inner).zeros(20).u8({0}).zeros(32).u8({0});
        return b;
    };
    Bytes figures;
    figures.append(NewClass("EPath")).append(Square(0, 0, 1)).u16(0x8003).append(Square(2, 0, 1));
    auto group = Import(Wpc(1, picture(figures, 2, true)));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 1u);
    EXPECT_EQ(group->Children()[0]->Children().size(), 2u);

    // Pictures inside pictures come through a class reference, at most 64 deep.
    const auto nested = [&](int depth) {
        Bytes inner;
        inner.append(NewClass("EPath")).append(Square(0, 0, 1));
        for (int level = 1; level < depth; ++level)
            inner = picture(inner, 1, false);
        return Wpc(1, picture(inner, 1, true));
    };
    EXPECT_NE(Import(nested(64)), nullptr);
    EXPECT_EQ(Import(nested(65)), nullptr);
    EXPECT_EQ(Import(nested(5000)), nullptr);
}

// Past the end every read gives zeros, which a cut file could take for whole
// objects (a figure of no points, children passed over): a file cut
// anywhere in its objects is refused, and no empty shape comes in. The two
// closing values after the objects are not used: a file that lacks them
// still holds the whole design.
TEST_F(WpcFiles, AFileCutShortIsRefused)
{
    Bytes figures;
    figures.append(NewClass("EPath")).append(Square(0, 0, 1)).u16(0x8003).append(Square(2, 0, 1));
    Bytes picture;
    picture.append(NewClass("EPicture")).zeros(8).u32(2).append(figures).zeros(20).u8({0}).zeros(32).u8({0});
    const Bytes whole = Wpc(1, picture);
    ASSERT_NE(Import(whole), nullptr);
    const std::size_t objectsEnd = whole.size() - 8;
    for (std::size_t length = 1; length < whole.size(); ++length) {
        Bytes cut = whole;
        cut.data.resize(length);
        const auto group = Import(cut);
        if (length < objectsEnd) {
            EXPECT_EQ(group, nullptr) << length << " of " << whole.size() << " bytes";
            continue;
        }
        ASSERT_NE(group, nullptr) << length << " of " << whole.size() << " bytes";
        ASSERT_EQ(group->Children().size(), 1u);
        EXPECT_EQ(group->Children()[0]->Children().size(), 2u);
    }
    Bytes cut = whole;
    cut.data.resize(whole.size() - 200); // inside the second square
    CQN_FileFuntimeWpc reader;
    EXPECT_FALSE(reader.Read(CQN_FilePath(Write("cut.wpc", cut))));
    EXPECT_EQ(reader.status, CQN_FileFuntimeWpc::kStatusTruncated);
}

TEST_F(WpcFiles, PicturesAndPictureFillsComeInMemory)
{
    // A bitmap of 2 x 1 pixels (blue, green, red as stored) in the frame
    // (0, 0)-(2, 1): an image of 2 x 1 inches.
    Bytes bitmap;
    bitmap.append(NewClass("EBitmap")).u8({0}).zeros(8).append(String8("")).u8({0}).zeros(92);
    bitmap.u32(24).u32(2).u32(1).zeros(28).u32(0).zeros(8);
    bitmap.u8({0, 0, 255, 0, 255, 0}).zeros(8).append(Frame(0, 0, 2, 1));
    // A square filled with a picture of one pixel row.
    Bytes filled;
    filled.append(NewClass("EPath")).append(Frame(0, 0, 1, 1));
    filled.zeros(20).u32(0).u32(0).u32(0).u32(1); // fill style, colour, value, a fill record
    filled.zeros(8).u16(0).u32(0).u32(5).u32(7).zeros(12).u32(3).u32(1).u32(24).zeros(12);
    filled.u16(9).u8({255, 0, 0, 0, 255, 0, 0, 0, 255}).zeros(8); // the row, then the style's tail
    filled.u32(5);
    for (std::uint32_t t : {0u, 1u, 1u, 1u, 1u})
        filled.u32(t);
    filled.u32(5);
    for (double v : {3.0, 0.0, 4.0, 0.0, 4.0, 1.0, 3.0, 1.0, 3.0, 0.0})
        filled.f64(v);
    auto group = Import(Wpc(2, Bytes().append(bitmap).append(filled)));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 2u);
    CQN_Image pixels;
    ASSERT_NO_FATAL_FAILURE(DecodeTwoByOneInchPicture(*group->Children()[0], pixels));
    std::uint32_t left = 0;
    ASSERT_TRUE(pixels.GetPixel(0, 0, left));
    EXPECT_EQ(left & 0xFFFFFF, 0x0000FFu); // stored blue, green, red: red
    CQN_VeskObject& square = *group->Children()[1];
    FillType fill = FillType::None;
    (void)square.GetFillType(fill);
    EXPECT_EQ(fill, FillType::Pattern);
    PatternFill* pattern = nullptr;
    ASSERT_EQ(square.GetPatternFillData(&pattern), 0);
    EXPECT_EQ(pattern->pixel_width, 3);
    EXPECT_EQ(pattern->pixel_height, 1);
}

TEST_F(WpcFiles, ABlankOfTheStatedSizeStandsInForPictureDataThatIsNotDecoded)
{
    // A bitmap whose data is kept in another form, which is not decoded: a
    // blank of the size it states fills its frame of 2 x 1 inches. Only a
    // size past any real picture is scaled down, its aspect kept.
    struct Case
    {
        std::uint32_t width, height;
        bool exact;
    };
    for (const Case& c : {Case{3000, 2000, true}, Case{30, 20, true}, Case{12000, 6000, false}}) {
        Bytes bitmap;
        bitmap.append(NewClass("EBitmap")).u8({0}).zeros(8).append(String8("")).u8({0}).zeros(92);
        bitmap.u32(24).u32(c.width).u32(c.height).zeros(28).u32(1).zeros(8);
        bitmap.u32(0).u32(4).u8({1, 2, 3, 4}).zeros(8).append(Frame(0, 0, 2, 1));
        auto group = Import(Wpc(1, bitmap));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->Children().size(), 1u);
        CQN_Image pixels;
        ASSERT_NO_FATAL_FAILURE(DecodeTwoByOneInchPicture(*group->Children()[0], pixels));
        if (c.exact) {
            EXPECT_EQ(pixels.Width(), int(c.width));
            EXPECT_EQ(pixels.Height(), int(c.height));
        } else {
            EXPECT_LT(int64_t{pixels.Width()} * pixels.Height(), int64_t{c.width} * c.height);
            EXPECT_NEAR(double(pixels.Width()) / pixels.Height(), 2.0, 0.01);
        }
    }
}

TEST_F(WpcFiles, TextLinesBecomeShapesOfTheirCharacterBoxes)
{
    FontSet fonts;
    if (!EnumerateSystemFonts(fonts))
        GTEST_SKIP() << "no installed fonts";
    const auto fontRecord = [] {
        Bytes b;
        b.zeros(32).text("Sans").u8({0}).u8({0}).zeros(24);
        return b;
    };
    Bytes text;
    text.append(NewClass("ETextLine")).append(Frame(0, 0, 3, 1)).append(Style(0, 0)).zeros(40).u8({0});
    text.append(fontRecord()).u32(3);
    for (int i = 0; i < 3; ++i) {
        text.u32(0)
            .append(fontRecord())
            .append(String8("DejaVu Sans"))
            .zeros(28)
            .u8({0})
            .u32('A' + std::uint32_t(i));
        text.zeros(16).u32(10000 * std::uint32_t(i)).u32(0).u32(10000 * std::uint32_t(i) + 5000).u32(8000);
        text.zeros(204);
        for (int k = 0; k < 8; ++k)
            text.f64(k == 4 ? 1.0 : 0.0);
        text.zeros(12);
    }
    text.zeros(40).append(String8("")).zeros(24).u8({0});
    CQN_VeskObjectImporterWpc importer;
    importer.SetFontSet(&fonts);
    auto group = importer.Import(CQN_FilePath(Write("t.wpc", Wpc(1, text))), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Children().size(), 1u);
    const CQN_VeskObject& line = *group->Children()[0];
    ASSERT_EQ(line.Children().size(), 3u);
    for (const auto& glyph : line.Children()) {
        EXPECT_NEAR(glyph->GetWidth(), 0.5, 1e-6);
        EXPECT_NEAR(glyph->GetHeight(), 0.8, 1e-6);
    }
}

TEST_F(WpcFiles, ACancelEndsTheReadAtItsObject)
{
    Bytes objects;
    objects.append(NewClass("EPath")).append(Square(0, 0, 1));
    for (int i = 1; i < 20'000; ++i)
        objects.u16(0x8001).append(Square(i % 100, 0, 1));
    CQN_VeskObjectImporterWpc importer;
    fixture::CancelAfter cancel(4);
    cancel.Attach(importer);
    EXPECT_EQ(importer.Import(CQN_FilePath(Write("long.wpc", Wpc(20'000, objects))), 0), nullptr);
    cancel.ExpectEndedAtOnce(importer);
}
