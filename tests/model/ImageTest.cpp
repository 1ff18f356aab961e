// Image objects: loading at the file's resolution, the stored file shared by
// clones and deleted with the last user, thumbnails, drawing, and the file
// cache's keys and deletion bounds.

#include "model/group/ObjectGroup.h"
#include "model/group/ObjectGroupFolder.h"
#include "model/image/ImageFileCache.h"
#include "model/image/ObjectImage.h"

#include "imaging/Image.h"
#include "imaging/codecs/Png.h"

#include "foundation/draw/DrawingContext.h"
#include "foundation/files/AppFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Creates the folder below TMPDIR, or below /tmp when that variable is unset, and returns its
// path. An existing folder is kept with its contents, so files from an earlier run can still be
// there.
std::filesystem::path TempFolder(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    const auto folder = std::filesystem::path(tmp ? tmp : "/tmp") / name;
    std::filesystem::create_directories(folder);
    return folder;
}

/// A PNG of w x h pixels, red on the left half and blue on the right.
std::string WritePng(const std::filesystem::path& folder, const char* name, int w, int h, int dpi)
{
    // Rows are packed with no padding, three bytes a pixel. The cast comes first so that the whole
    // product is computed in size_t rather than int.
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &pixels[(std::size_t(y) * w + x) * 3];
            // Drawing-surface byte order: blue, green, red.
            p[2] = x < w / 2 ? 255 : 0;
            p[0] = x < w / 2 ? 0 : 255;
        }
    PngWriteRecord record;
    record.width = w;
    record.height = h;
    record.bitsPerPixel = 24;
    record.pixels = pixels.data();
    record.dpiX = record.dpiY = dpi;
    const std::string path = (folder / name).string();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function returning a string. The path is returned even when writing fails, and
    // the failure is then recorded against the calling test.
    EXPECT_TRUE(PngWriteImageRecord(record, path));
    return path;
}

// Gives each test one folder for the files the program stores and another for the pictures it
// loads, so a stored copy can be told from its source by its parent folder.
class ImageObjects : public testing::Test
{
protected:
    void SetUp() override
    {
        assets = TempFolder("image-assets");
        // Must be set before a test loads a picture, since the first test expects the stored file
        // to lie directly in this folder.
        GetAppFolders().Set(AppFolder::ProcessAssets, CQN_FilePath(assets.string()));
        pictures = TempFolder("image-pictures");
    }
    std::filesystem::path assets, pictures;
};

}  // namespace

TEST_F(ImageObjects, LoadsAtTheFilesResolutionAndClonesShareTheStoredFile)
{
    const std::string png = WritePng(pictures, "wide.png", 300, 150, 150);
    auto image = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(CQN_FilePath(png)));
    // 300 pixels at 150 dpi make 2 inches, and 150 pixels make 1.
    EXPECT_NEAR(image->GetWidth(), 2.0, 1e-9);
    EXPECT_NEAR(image->GetHeight(), 1.0, 1e-9);
    EXPECT_EQ(image->name, CQN_WideString(u"wide.png"));
    // Both paths are copied as strings because they are checked again after the image and its
    // clones are gone.
    const std::string stored = image->GetStoredFile().GetPathUtf8();
    const std::string thumb = image->GetThumbnailFile().GetPathUtf8();
    EXPECT_EQ(std::filesystem::path(stored).parent_path(), assets);
    ASSERT_TRUE(std::filesystem::exists(stored));
    ASSERT_TRUE(std::filesystem::exists(thumb));

    std::vector<std::unique_ptr<CQN_VeskObject>> copies;
    for (int i = 0; i < 50; ++i)
        copies.push_back(image->Clone());
    for (const auto& c : copies) {
        auto* copy = static_cast<CQN_VeskObjectImage*>(c.get());
        EXPECT_EQ(copy->GetStoredFile().GetPathUtf8(), stored);
        EXPECT_EQ(copy->GetPicture(), image->GetPicture());  // one decoded picture
    }
    // The original counts as a user too: 50 clones and the image give 51.
    EXPECT_EQ(ImageFileCache().GetCount(image->GetStoredFile()), 51);

    // The original goes first, which shows that the stored file does not depend on the object that
    // loaded it. One clone is then enough to keep it, and clearing that last clone deletes the
    // file and its thumbnail.
    image.reset();
    copies.resize(1);
    EXPECT_TRUE(std::filesystem::exists(stored));
    copies.clear();
    EXPECT_FALSE(std::filesystem::exists(stored));
    EXPECT_FALSE(std::filesystem::exists(thumb));
    EXPECT_TRUE(std::filesystem::exists(png));  // the user's own file stays
}

TEST_F(ImageObjects, LargePicturesGetAHalvedThumbnailAndBadFilesFail)
{
    const std::string png = WritePng(pictures, "big.png", 2880, 1440, 72);
    CQN_VeskObjectImage image;
    ASSERT_TRUE(image.LoadFromFile(CQN_FilePath(png)));
    ASSERT_NE(image.GetThumbnailPicture(), nullptr);
    // Half of 2880 x 1440 is 1440 x 720. The full picture stays at 2880 beside the thumbnail.
    EXPECT_EQ(image.GetThumbnailPicture()->Width(), 1440);
    EXPECT_EQ(image.GetThumbnailPicture()->Height(), 720);
    EXPECT_EQ(image.GetPicture()->Width(), 2880);

    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the load below reads it.
    std::ofstream(pictures / "junk.png") << "not a picture";
    CQN_VeskObjectImage bad;
    EXPECT_FALSE(bad.LoadFromFile(CQN_FilePath((pictures / "junk.png").string())));
    EXPECT_EQ(bad.GetPicture(), nullptr);
    EXPECT_TRUE(bad.GetStoredFile().IsEmpty());
}

TEST_F(ImageObjects, CropAndDraw)
{
    const std::string png = WritePng(pictures, "halves.png", 96, 48, 96);
    CQN_VeskObjectImage image;
    // Left, top, right and bottom in pixels of the file. The crop keeps 96 - 48 = 48 columns,
    // which at 96 dpi is 0.5 inch.
    const CQN_VeskCropRect rightHalf{48, 0, 96, 48};
    ASSERT_TRUE(image.LoadFromFile(CQN_FilePath(png), &rightHalf));
    EXPECT_EQ(image.pixel_width, 48);
    EXPECT_NEAR(image.GetWidth(), 0.5, 1e-9);

    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(100, 100, DrawingSurfaceKind::Image));
    context.ClearTransparent();
    image.Draw(context, DrawFill | DrawStroke);
    // Four bytes a pixel in the order blue, green, red, alpha, with rows stepped by the stride.
    // The cropped picture covers 48 x 48 units from the origin, so (20, 20) lies inside it and
    // (60, 60) outside, where the cleared surface must still show alpha 0.
    const std::uint8_t* inside = context.GetData() + 20 * context.GetStride() + 20 * 4;
    EXPECT_EQ(inside[0], 255);  // blue
    EXPECT_EQ(inside[2], 0);
    const std::uint8_t* outside = context.GetData() + 60 * context.GetStride() + 60 * 4;
    EXPECT_EQ(outside[3], 0);
}

TEST_F(ImageObjects, APictureIsDrawnAtItsFillOpacityWhateverItsCutStyle)
{
    // An imported picture that nothing cuts (cut style none) keeps the
    // opacity it was placed at, as a print-and-cut picture does: half of the
    // red over a transparent surface leaves alpha 128 (premultiplied red 128).
    const std::string png = WritePng(pictures, "faded.png", 96, 48, 96);
    for (const CutStyle style : {CutStyle::PrintCutPrint, CutStyle::None}) {
        CQN_VeskObjectImage image;
        ASSERT_TRUE(image.LoadFromFile(CQN_FilePath(png)));
        ASSERT_TRUE(image.SetFillOpacity(0.5));
        image.cutdraw_type = style;
        CQN_DrawingContext context;
        ASSERT_TRUE(context.CreateSurface(100, 100, DrawingSurfaceKind::Image));
        context.ClearTransparent();
        image.Draw(context, DrawFill | DrawStroke);
        const std::uint8_t* red = context.GetData() + 20 * context.GetStride() + 20 * 4;
        // 0.5 x 255 is 127.5, so a tolerance of 1 accepts rounding either way.
        EXPECT_NEAR(red[3], 128, 1) << static_cast<int>(style);
        EXPECT_NEAR(red[2], 128, 1) << static_cast<int>(style);
    }
}

TEST_F(ImageObjects, APictureInAPlacedGroupIsDrawnWhereItsGroupPutsIt)
{
    // A layer holding a group with the picture, placed on the mat as an
    // imported design is: the group keeps the move in its own transform.
    const std::string png = WritePng(pictures, "placed.png", 96, 48, 96);
    auto layer = std::make_unique<CQN_VeskObjectGroupFolder>();
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    auto owned = std::make_unique<CQN_VeskObjectImage>();
    // Ownership moves into the group and then into the layer. This raw pointer stays valid as long
    // as the layer lives.
    CQN_VeskObjectImage* image = owned.get();
    ASSERT_TRUE(image->LoadFromFile(CQN_FilePath(png)));
    ASSERT_TRUE(group->AddChild(std::move(owned)));
    ASSERT_TRUE(layer->AddChild(std::move(group)));
    ASSERT_TRUE(layer->MoveTo(0.5, 0.25)); // inches: (48, 24) units
    // The move was made on the layer, two levels up, yet the picture's own bounds must report it:
    // 0.5 inch x 96 = 48.
    EXPECT_NEAR(image->GetBounds().x0, 48, 1e-9);

    CQN_DrawingContext context;
    // Wide enough for the moved picture, which spans 48 to 144 across and 24 to 72 down.
    ASSERT_TRUE(context.CreateSurface(200, 100, DrawingSurfaceKind::Image));
    context.ClearTransparent();
    image->Draw(context, DrawFill | DrawStroke);
    const auto pixel = [&context](int x, int y) {
        return context.GetData() + y * context.GetStride() + x * 4;
    };
    EXPECT_EQ(pixel(20, 10)[3], 0) << "nothing is drawn where the picture stood before the move";
    EXPECT_EQ(pixel(60, 40)[2], 255) << "the left half, red, 12 units into the moved picture";
    // The colours meet at 48 + 48 = 96, so x = 120 is 24 units into the blue half.
    EXPECT_EQ(pixel(120, 40)[0], 255) << "the right half, blue";
}

TEST_F(ImageObjects, PrintingDrawsTheFullPictureAndALostPictureIsDecodedAgain)
{
    // Columns of one pixel, black and white: the 1440-pixel thumbnail blurs
    // them, the full picture keeps them.
    const int w = 3000, h = 8;
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[(std::size_t(y) * w + x) * 3 + c] = x % 2 ? 255 : 0;
    const std::string png = (pictures / "columns.png").string();
    ASSERT_TRUE(PngWriteToFile(w, h, 24, pixels.data(), png));
    CQN_VeskObjectImage image;
    ASSERT_TRUE(image.LoadFromFile(CQN_FilePath(png)));
    // Replaces the scale that loading gave the picture, so that picture column 100 falls on
    // surface column 100 and single columns can be compared.
    image.transform.SetIdentity(); // one unit a pixel
    image.ApplyIdentity(0);

    // Draws on a fresh surface and returns the green bytes of columns 100 and 101 in the top row.
    // The columns are black or white, so one channel is enough: even 100 gives 0 and odd 101 gives
    // 255.
    const auto drawn = [&](CQN_VeskObjectImage& object, std::uint32_t flags) {
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(w, h, DrawingSurfaceKind::Image));
        context.ClearTransparent();
        object.Draw(context, flags);
        const std::uint8_t* row = context.GetData();
        // An empty result makes the comparison in the caller fail instead of reading through a
        // null pointer.
        if (row == nullptr)
            return std::vector<int>{};
        return std::vector<int>{row[100 * 4 + 1], row[101 * 4 + 1]};
    };
    const std::vector<int> print = drawn(image, DrawFill | DrawStroke | DrawSkipScore | 0x800);
    EXPECT_EQ(print, (std::vector<int>{0, 255}));
    const std::vector<int> screen = drawn(image, DrawFill | DrawStroke);
    // At 1440 pixels for 3000 columns, each thumbnail pixel covers about two columns, so black and
    // white mix.
    EXPECT_NE(screen, print) << "the thumbnail cannot show every column";

    // A copy that names the stored file but lost its picture decodes it again.
    CQN_VeskObjectImage bare;
    // The fields are filled by hand instead of through LoadFromFile, so the object knows its file
    // and size but holds no decoded picture.
    bare.stored_file = image.stored_file;
    bare.pixel_width = w;
    bare.pixel_height = h;
    bare.RebuildOutline();
    // Checked before drawing, so that the picture found afterwards must come from the draw itself,
    // which restores the thumbnail as well.
    EXPECT_EQ(bare.GetPicture(), nullptr);
    EXPECT_EQ(drawn(bare, DrawFill | DrawSkipScore), (std::vector<int>{0, 255}));
    ASSERT_NE(bare.GetPicture(), nullptr);
    ASSERT_NE(bare.GetThumbnailPicture(), nullptr);
    EXPECT_EQ(bare.GetThumbnailPicture()->Width(), 1440);
    CQN_VeskObjectImage none;
    // With no stored file there is nothing to decode, and the reload reports failure.
    EXPECT_FALSE(none.ReloadSurface());
}

TEST(ImageFileCache, KeysByFullPathAndDeletesOnlyInsideAssetFolders)
{
    const auto assets = TempFolder("cache-assets");
    const auto elsewhere = TempFolder("cache-elsewhere");
    // A separate counter with its own asset folder, so the counts here are independent of the
    // images in the other tests.
    ImageFileRefs refs;
    refs.SetAssetFolders({CQN_FilePath(assets.string())});
    std::ofstream(assets / "img_1_1.png") << "x";
    std::ofstream(elsewhere / "img_1_1.png") << "x";
    const CQN_FilePath inside((assets / "img_1_1.png").string());
    const CQN_FilePath outside((elsewhere / "img_1_1.png").string());

    refs.AddRef(inside, CQN_FilePath());
    refs.AddRef(outside, CQN_FilePath());
    // Keyed by bare file name, the two references would add up to 2.
    EXPECT_EQ(refs.GetCount(inside), 1);  // the same name elsewhere is another file
    EXPECT_EQ(refs.GetRecordCount(), 2u);
    // Each file has one reference, so each release is the last and drops the record. Only the file
    // in the asset folder is deleted with it.
    refs.Release(outside);
    refs.Release(inside);
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "img_1_1.png"));
    EXPECT_FALSE(std::filesystem::exists(assets / "img_1_1.png"));
    EXPECT_EQ(refs.GetRecordCount(), 0u);

    // A missing file is never counted, and its release touches nothing.
    refs.AddRef(CQN_FilePath((assets / "missing.png").string()), CQN_FilePath());
    EXPECT_EQ(refs.GetRecordCount(), 0u);
    // The path begins with the asset folder's text but leads out through "..", so a plain prefix
    // comparison would wrongly accept it.
    EXPECT_FALSE(refs.IsInsideAssetFolders(CQN_FilePath((assets / ".." / "cache-elsewhere" / "x").string())));
}
