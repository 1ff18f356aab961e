// The binary object record: a nested round trip with names, dashes and
// curves, score lines arriving as dashed cuts, truncated records, and the
// picture block of images.

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ObjectImage.h"
#include "model/object/ObjectRecord.h"
#include "model/object/ObjectShape.h"
#include "model/stroke/StrokeDash.h"

#include "imaging/Image.h"

#include "foundation/bits/BitReader.h"
#include "foundation/bits/BitStream.h"
#include "foundation/files/AppFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Each test gets a fresh user dash set holding the built-in patterns, so indexes such as
// GetDash(1) mean the same everywhere and a custom dash that one test adds does not reach the
// next.
class Records : public testing::Test
{
protected:
    void SetUp() override
    {
        DeleteStrokeDashSets();
        AddBuiltInDashPatterns(*CreateUserStrokeDashSet());
    }
    void TearDown() override { DeleteStrokeDashSets(); }

    // Serialises the object and copies the bytes out, because the stream is local. The check is an
    // EXPECT since gtest's ASSERT macros cannot be used in a function that returns a value.
    static std::vector<std::uint8_t> Write(CQN_VeskObject& object)
    {
        CQN_BitStreamLittleEndian out;
        EXPECT_TRUE(object.WriteBinary(out));
        return {out.Bytes().begin(), out.Bytes().end()};
    }

    // Reads back only the first length bytes, which lets a test cut a record short anywhere;
    // length must not exceed bytes.size(). Null means that either the reader did not open or the
    // object could not be read.
    static std::unique_ptr<CQN_VeskObject> Read(const std::vector<std::uint8_t>& bytes, ObjectKind kind,
                                                std::size_t length)
    {
        CQN_BitReaderLittleEndian in;
        if (!in.OpenMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(length))))
            return nullptr;
        return ReadBinaryObject(in, kind);
    }
};

}  // namespace

TEST_F(Records, NestedGroupWithLayerAndDashedCurveRoundTrips)
{
    StrokeDashSet& set = *GetUserStrokeDashSet();
    CQN_VeskObjectGroup group;
    group.name = CQN_WideString("Größe");
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    layer->name = CQN_WideString("Layer 1");
    auto inLayer = std::make_unique<CQN_VeskObjectShape>();
    inLayer->GetPathList().AddRect(0, 0, 96, 48);
    layer->AddChild(std::move(inLayer));
    group.AddChild(std::move(layer));
    auto curve = std::make_unique<CQN_VeskObjectShape>();
    curve->GetPathList().MoveTo(10, 20);
    // The start point plus this call gives four nodes: 0 is the start, 1 and 2 are control points
    // and 3 is the end at (106, 20). The checks at the end of the test rely on this numbering.
    curve->GetPathList().GetCurrentPath()->CurveTo(10, 116, 106, 116, 106, 20);
    curve->GetPathList().EndPath();
    curve->SetStrokeDash(set.GetDash(2), false);
    curve->fill_color = CQN_Color::FromRgb(1, 0, 0);
    curve->stroke_width = 2.5;
    group.AddChild(std::move(curve));

    const auto bytes = Write(group);
    auto back = Read(bytes, ObjectKind::Group, bytes.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name, CQN_WideString("Größe"));
    ASSERT_EQ(back->GetChildCount(), 2u);
    CQN_VeskObject* readLayer = back->GetChild(0);
    EXPECT_EQ(readLayer->GetKind(), ObjectKind::Layer);
    ASSERT_EQ(readLayer->GetChildCount(), 1u);
    const CQN_VeskPath& rect = *readLayer->GetChild(0)->GetPathList().GetPath(0);
    EXPECT_TRUE(rect.closed);
    // A rectangle is held as five nodes, not four, besides having its closed flag set.
    EXPECT_EQ(rect.GetNodeCount(), 5u);
    EXPECT_EQ(rect.GetNode(2)->bx, 96);

    CQN_VeskObject* readCurve = back->GetChild(1);
    EXPECT_EQ(readCurve->GetStrokeDash(), set.GetDash(2));  // the same set entry
    EXPECT_EQ(readCurve->stroke_width, 2.5);
    CQN_Color fill = readCurve->fill_color;
    // The packed value has red in its low byte, so (1, 0, 0) becomes 0x0000FF.
    EXPECT_EQ(fill.ToColorRef(), 0x0000FFu);
    const CQN_VeskPath& path = *readCurve->GetPathList().GetPath(0);
    ASSERT_EQ(path.GetNodeCount(), 4u);
    EXPECT_TRUE(path.GetNode(1)->IsControl());
    EXPECT_EQ(path.GetNode(3)->x, 106);
    EXPECT_EQ(path.GetNode(3)->y, 20);
}

// The cut style Score does not survive a round trip: it returns as Cut, and the dash at index 1
// marks the line instead. The test gives the score line no dash itself, so that dash can only come
// from writing and reading.
TEST_F(Records, ScoreReturnsAsCutWithTheSecondDashAndCustomDashesJoinTheSet)
{
    StrokeDashSet& set = *GetUserStrokeDashSet();
    CQN_VeskObjectShape score;
    score.GetPathList().MoveTo(0, 0);
    score.GetPathList().LineTo(96, 0);
    score.GetPathList().EndPath();
    score.SetCutStyle(CutStyle::Score);
    // The length comes from a second write of the same object, so this also needs two writes to
    // produce records of equal size.
    auto back = Read(Write(score), ObjectKind::Shape, Write(score).size());
    ASSERT_NE(back, nullptr);
    CutStyle style;
    back->GetCutStyle(style);
    EXPECT_EQ(style, CutStyle::Cut);
    EXPECT_EQ(back->GetStrokeDash(), set.GetDash(1));

    // Declared before the shape that is given its address, so it is destroyed after that shape.
    StrokeDash custom({5, 3}, true);
    CQN_VeskObjectShape dashed;
    dashed.GetPathList().AddRect(0, 0, 10, 10);
    dashed.SetStrokeDash(&custom, false);
    const auto bytes = Write(dashed);
    // Counted after writing and before the first read, so the difference below is what reading
    // alone adds.
    const std::size_t before = set.GetCount();
    auto first = Read(bytes, ObjectKind::Shape, bytes.size());
    auto second = Read(bytes, ObjectKind::Shape, bytes.size());
    ASSERT_TRUE(first && second);
    // The first read adds the unknown 5, 3 pattern and the second finds it there, so two reads
    // raise the count by one and both shapes point to the same entry.
    EXPECT_EQ(set.GetCount(), before + 1);
    EXPECT_EQ(first->GetStrokeDash(), second->GetStrokeDash());
    EXPECT_TRUE(first->GetStrokeDash()->custom);
}

// Cuts a group record at each length from 0 to one byte short of the whole. The three dashed
// children make the cuts fall inside nested records as well as in the group's own fields.
TEST_F(Records, EveryTruncatedCopyFailsCleanly)
{
    CQN_VeskObjectGroup group;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_unique<CQN_VeskObjectShape>();
        s->GetPathList().AddRect(i, i, i + 10, i + 10);
        s->SetStrokeDash(GetUserStrokeDashSet()->GetDash(1), false);
        group.AddChild(std::move(s));
    }
    const auto bytes = Write(group);
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(Read(bytes, ObjectKind::Group, length), nullptr) << length;
    // The control for the loop above: the same bytes at full length do load, so the failures come
    // from the cut and not from a bad record.
    EXPECT_NE(Read(bytes, ObjectKind::Group, bytes.size()), nullptr);

    // A path count far beyond the bytes left is refused before any path is made.
    CQN_BitStreamLittleEndian out;
    // A shape without paths ends its record with the path count, so the last two bytes can be
    // overwritten without touching another field, and no path data follows the huge count.
    CQN_VeskObjectShape empty;
    ASSERT_TRUE(empty.WriteBinary(out));
    std::vector<std::uint8_t> forged(out.Bytes().begin(), out.Bytes().end());
    forged[forged.size() - 2] = 0xFF;  // the path count
    forged[forged.size() - 1] = 0xFF;
    EXPECT_EQ(Read(forged, ObjectKind::Shape, forged.size()), nullptr);
}

TEST_F(Records, ImagesCarryTheirPicture)
{
    const char* tmp = std::getenv("TMPDIR");
    const auto assets = std::filesystem::path(tmp ? tmp : "/tmp") / "record-assets";
    // The folder is created and registered before SetImage, because the written and the read image
    // both keep a stored picture file.
    std::filesystem::create_directories(assets);
    GetAppFolders().Set(AppFolder::ProcessAssets, CQN_FilePath(assets.string()));

    CQN_Image picture;
    ASSERT_TRUE(picture.Create(8, 4, 24));
    picture.Pixels()[0] = 200;
    CQN_VeskObjectImage image;
    ASSERT_TRUE(image.SetImage(picture, ImageStoreNew));
    const auto bytes = Write(image);
    auto back = Read(bytes, ObjectKind::Image, bytes.size());
    ASSERT_NE(back, nullptr);
    // The cast relies on the kind passed to Read, which was Image.
    auto* readImage = static_cast<CQN_VeskObjectImage*>(back.get());
    EXPECT_EQ(readImage->pixel_width, 8);
    ASSERT_NE(readImage->GetPicture(), nullptr);
    EXPECT_EQ(readImage->GetPicture()->Pixels()[0], 200);
    // Reading stores the picture under a new path, so the two images do not share one file.
    EXPECT_NE(readImage->GetStoredFile().GetPathUtf8(), image.GetStoredFile().GetPathUtf8());
    // Steps of 7 sample the cut points instead of trying them all, which keeps the number of reads
    // of a record with a picture low.
    for (std::size_t length = 0; length < bytes.size(); length += 7)
        EXPECT_EQ(Read(bytes, ObjectKind::Image, length), nullptr) << length;
}

#include "model/image/ImageFileCache.h"
#include "model/pattern/PatternFill.h"

#include <fstream>

TEST_F(Records, PatternFillsTravelWithTheirPictureAndShareTheirFile)
{
    const char* tmp = std::getenv("TMPDIR");
    const auto assets = std::filesystem::path(tmp ? tmp : "/tmp") / "pattern-assets";
    std::filesystem::create_directories(assets);
    GetAppFolders().Set(AppFolder::ProcessAssets, CQN_FilePath(assets.string()));
    const auto stored = assets / "pat_1_1.png";
    // The content is plain text, not a real PNG, so the test depends on the file travelling byte
    // for byte without being decoded. The temporary stream closes at the end of this statement, so
    // the bytes are on disk before the pattern names the file.
    std::ofstream(stored, std::ios::binary) << "picture bytes";

    {
        // The pattern and the shape live in this inner block so that both are destroyed before the
        // file's existence is checked after it.
        PatternFill pattern;
        pattern.SetStoredFile(CQN_FilePath(stored.string()), CQN_FilePath());
        pattern.width = 2;
        pattern.mirror_h = true;
        pattern.data_id3 = 77;
        CQN_VeskObjectShape shape;
        shape.GetPathList().AddRect(0, 0, 96, 96);
        shape.SetFillType(FillType::Pattern);
        ASSERT_TRUE(shape.SetPatternFill(&pattern));
        EXPECT_EQ(shape.z, std::vector<std::uint32_t>{77});
        // Two users are counted: the local pattern and the shape's own fill record.
        EXPECT_EQ(PatternFileCache().GetCount(CQN_FilePath(stored.string())), 2);

        const auto bytes = Write(shape);
        auto back = Read(bytes, ObjectKind::Shape, bytes.size());
        ASSERT_NE(back, nullptr);
        PatternFill* read = nullptr;
        ASSERT_EQ(back->GetPatternFillData(&read), 0);
        EXPECT_EQ(read->width, 2);
        EXPECT_TRUE(read->mirror_h);
        EXPECT_EQ(back->z, std::vector<std::uint32_t>{77});
        // Opens the file named by the fill that was read back, to compare its content with the
        // original text.
        std::ifstream copy(read->stored_file.GetPathUtf8(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "picture bytes");
        for (std::size_t length = 0; length < bytes.size(); length += 5)
            EXPECT_EQ(Read(bytes, ObjectKind::Shape, length), nullptr) << length;

        // Passing null drops the shape's fill and its id. The file must still exist afterwards,
        // because the local pattern goes on naming it until the block ends.
        shape.SetPatternFill(nullptr);
        EXPECT_TRUE(shape.z.empty());
        EXPECT_TRUE(std::filesystem::exists(stored));
    }
    // The last record that named the file deleted it.
    EXPECT_FALSE(std::filesystem::exists(stored));
}

#include "model/pattern/ObjectPattern.h"

#include "imaging/codecs/Png.h"

#include "foundation/draw/DrawingContext.h"

TEST(PatternDrawing, MirroredTilesAlternateAndNothingOutsideTheShape)
{
    const char* tmp = std::getenv("TMPDIR");
    const auto assets = std::filesystem::path(tmp ? tmp : "/tmp") / "pattern-draw";
    std::filesystem::create_directories(assets);
    GetAppFolders().Set(AppFolder::ProcessAssets, CQN_FilePath(assets.string()));
    // A 2 x 1 pixel tile: red on the left, blue on the right (drawing byte order).
    const std::uint8_t pixels[] = {0, 0, 255, 255, 0, 0};
    PngWriteRecord record;
    record.width = 2;
    record.height = 1;
    record.bitsPerPixel = 24;
    record.pixels = pixels;
    const auto file = assets / "pat_9_9.png";
    ASSERT_TRUE(PngWriteImageRecord(record, file.string()));

    PatternFill pattern;
    pattern.SetStoredFile(CQN_FilePath(file.string()), CQN_FilePath());
    pattern.width = 1;
    pattern.height = 1;
    pattern.mirror_h = true;
    CQN_VeskObjectShape strip;
    // At 96 units to the inch the strip is 2 by 0.5 inches, room for two tiles of one inch. Each
    // tile pixel then covers 48 units, so the colours change at 48, 96 and 144.
    strip.GetPathList().AddRect(0, 0, 192, 48);
    strip.UpdateVisualBounds();
    strip.SetFillType(FillType::Pattern);
    strip.SetPatternFill(&pattern);

    CQN_DrawingContext context;
    // The surface is larger than the strip, which leaves 12 rows below it where nothing may be
    // painted.
    ASSERT_TRUE(context.CreateSurface(200, 60, DrawingSurfaceKind::Image));
    context.ClearTransparent();
    strip.Draw(context, DrawFill);
    // A surface pixel takes four bytes with blue at offset 0, red at 2 and alpha at 3. Row 10 lies
    // inside the strip.
    auto red = [&](int x) { return context.GetData()[10 * context.GetStride() + x * 4 + 2]; };
    auto blue = [&](int x) { return context.GetData()[10 * context.GetStride() + x * 4]; };
    // Red, blue, blue, red in half-inch steps.
    for (const auto& [x, isRed] : {std::pair{20, true}, {70, false}, {120, false}, {170, true}}) {
        // The sample columns 20, 70, 120 and 170 stay well away from the colour changes, so
        // smoothing between tile pixels does not affect the exact values.
        EXPECT_EQ(red(x), isRed ? 255 : 0) << x;
        EXPECT_EQ(blue(x), isRed ? 0 : 255) << x;
    }
    // Row 55 is below the strip's bottom at 48; alpha is still 0 there from ClearTransparent.
    EXPECT_EQ(context.GetData()[55 * context.GetStride() + 20 * 4 + 3], 0);  // below the strip
    // The picture cache is shared by the class, so it is emptied here and not left holding this
    // test's tile.
    CQN_VeskObjectPattern::ClearPictureCache();
}
