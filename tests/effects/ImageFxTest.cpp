#include "EffectFixture.h"

#include "effects/ImageFx.h"
#include "effects/PlainEffects.h"
#include "foundation/draw/DrawingContext.h"
#include "imaging/Image.h"
#include "model/group/ObjectGroup.h"
#include "model/image/ObjectImage.h"

#include "pathops/PathOpsFixtures.h"

#include <cairo.h>

#include <algorithm>
#include <set>

namespace {

/// An image object holding a horizontal grey ramp, placed at x units.
std::unique_ptr<CQN_VeskObjectImage> Ramp(double x)
{
    CQN_Image ramp;
    EXPECT_TRUE(ramp.Create(64, 16, 24));
    for (int y = 0; y < 16; ++y)
        for (int i = 0; i < 64; ++i)
            for (int c = 0; c < 3; ++c)
                ramp.Pixels()[y * ramp.RowBytes() + i * 3 + c] = static_cast<std::uint8_t>(i * 4);
    auto image = std::make_unique<CQN_VeskObjectImage>();
    EXPECT_TRUE(image->SetImage(ramp, ImageRender));
    image->Translate(x / 96.0, 0, TransformStore);
    return image;
}

std::set<int> Levels(const CQN_Image& image)
{
    std::set<int> levels;
    const int bytes = image.BitsPerPixel() / 8;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            levels.insert(image.Pixels()[y * image.RowBytes() + x * bytes]);
    return levels;
}

TEST(ImageFx, EntersOnlyPicturesAndBoundsCoverThem)
{
    EffectScene scene;
    auto group = std::make_unique<CQN_VeskObjectGroup>();
    group->AddChild(Ramp(0));
    group->AddChild(Ramp(200));
    group->AddChild(RectShape(0, 100, 50, 150));
    scene.Add(std::move(group));
    CQN_VeskImageFxHalftone fx;
    ASSERT_TRUE(fx.SetSource(&scene.selection, 1));
    ASSERT_EQ(fx.entries.size(), 2u);
    EXPECT_NEAR(fx.boundsInches.x0, 0, 1e-9);
    EXPECT_NEAR(fx.boundsInches.x1, 264 / 96.0, 1e-9);
    // Entered again, each picture keeps its one entry and its place.
    CQN_VeskObjectImage* first = fx.entries[0].first;
    ASSERT_TRUE(fx.SetSource(&scene.selection, 1));
    ASSERT_EQ(fx.entries.size(), 2u);
    EXPECT_EQ(fx.entries[0].first, first);

    // A path effect over the same selection leaves the pictures alone.
    CQN_VeskFxWave wave;
    ASSERT_TRUE(wave.SetSource(&scene.selection, 0));
    EXPECT_EQ(wave.entries.size(), 1u);
}

TEST(ImageFx, EveryEffectFiltersAndCommits)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<CQN_VeskImageFx> fx;
        bool twoLevels;
        bool changes = true;
    };
    std::vector<Case> cases;
    cases.push_back({"halftone dithering", std::make_unique<CQN_VeskImageFxHalftone>(), true});
    auto diffusion = std::make_unique<CQN_VeskImageFxHalftone>();
    diffusion->settings.halftoneMethod = 1;
    diffusion->settings.kernel = 2;
    cases.push_back({"halftone diffusion", std::move(diffusion), true});
    cases.push_back({"black and white", std::make_unique<CQN_VeskImageFxBlackWhite>(), true});
    auto shades = std::make_unique<CQN_VeskImageFxGrayscale>();
    shades->settings.shades = 4;
    cases.push_back({"grayscale", std::move(shades), false});
    auto brighter = std::make_unique<CQN_VeskImageFxBrightness>();
    brighter->settings.brightness = 50;
    cases.push_back({"brightness", std::move(brighter), false});
    for (Case& c : cases) {
        EffectScene scene;
        auto* image = static_cast<CQN_VeskObjectImage*>(scene.Add(Ramp(0)));
        ASSERT_TRUE(c.fx->SetSource(&scene.selection, 1));
        ASSERT_TRUE(c.fx->Apply());
        ASSERT_TRUE(c.fx->Apply()); // a second preview replaces the first
        CQN_VeskImageFxEntry& entry = *c.fx->entries[0].second;
        ASSERT_TRUE(entry.filtered) << c.name;
        ASSERT_TRUE(entry.preview) << c.name;
        const std::set<int> levels = Levels(*entry.filtered);
        if (c.twoLevels) {
            // Every pixel written: only black and white, and both of them.
            EXPECT_EQ(levels, (std::set<int>{0, 255})) << c.name;
        } else {
            EXPECT_GT(levels.size(), 1u) << c.name;
        }
        CQN_Image before;
        ASSERT_TRUE(image->DecodeStoredImage(before));
        if (c.changes) {
            EXPECT_NE(Levels(before), levels) << c.name;
        }
        // The page keeps its picture until the commit hands the result over.
        ASSERT_TRUE(c.fx->CommitToObjects(nullptr));
        CQN_Image after;
        ASSERT_TRUE(image->DecodeStoredImage(after));
        EXPECT_EQ(Levels(after), levels) << c.name;
        EXPECT_EQ(scene.root.GetChildCount(), 1u);
    }
}

TEST(ImageFx, AStepAfterOthersGivesWhatAFreshStepGives)
{
    // Each step writes over the last step's picture; what it holds then is
    // exactly what the same settings give on their own.
    EffectScene scene;
    scene.Add(Ramp(0));
    CQN_VeskImageFxBrightness stepped, fresh;
    ASSERT_TRUE(stepped.SetSource(&scene.selection, 1));
    ASSERT_TRUE(fresh.SetSource(&scene.selection, 1));
    for (const int brightness : {80, -60}) {
        stepped.settings.brightness = brightness;
        ASSERT_TRUE(stepped.Apply());
    }
    fresh.settings.brightness = -60;
    ASSERT_TRUE(fresh.Apply());
    const CQN_Image& a = *stepped.entries[0].second->filtered;
    const CQN_Image& b = *fresh.entries[0].second->filtered;
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.PixelBuffer(), b.PixelBuffer());
}

TEST(ImageFx, NothingSelectedAndUndecodablePictures)
{
    CQN_VeskSelection none;
    CQN_VeskImageFxGrayscale fx;
    ASSERT_TRUE(fx.SetSource(&none, 1));
    EXPECT_TRUE(fx.entries.empty());
    EXPECT_TRUE(fx.Apply());
    EXPECT_TRUE(fx.CommitToObjects(nullptr));

    EffectScene scene;
    scene.Add(std::make_unique<CQN_VeskObjectImage>()); // no picture at all
    CQN_VeskImageFxBlackWhite bw;
    ASSERT_TRUE(bw.SetSource(&scene.selection, 1));
    ASSERT_TRUE(bw.Apply());
    EXPECT_FALSE(bw.entries[0].second->filtered);
    EXPECT_TRUE(bw.CommitToObjects(nullptr));
}

/// Dark pixels of the effect's preview drawn over the box, scaled into 200 x 200.
int DarkPreviewPixels(CQN_VeskImageFx& fx, const CQN_VeskBounds& box)
{
    CQN_DrawingContext context;
    EXPECT_TRUE(context.CreateSurface(200, 200, DrawingSurfaceKind::Image));
    context.Clear(0xFFFFFF);
    cairo_t* cr = context.GetCairo();
    const double scale = 180.0 / std::max(box.x1 - box.x0, box.y1 - box.y0);
    cairo_translate(cr, 10, 10);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -box.x0, -box.y0);
    fx.DrawPreview(context);
    const CQN_DrawingPixels drawn = context.CreateImage();
    int dark = 0;
    for (size_t i = 0; i + 3 < drawn.pixels.size(); i += 4)
        dark += drawn.pixels[i] < 128 && drawn.pixels[i + 1] < 128 && drawn.pixels[i + 2] < 128;
    return dark;
}

// A placed picture is scaled from its resolution and moved onto the mat; the
// filtered preview must be drawn where the picture is, as the source was
// before the first preview.
TEST(ImageFx, PreviewOfAPlacedPictureIsDrawnWhereThePictureIs)
{
    EffectScene scene;
    CQN_Image picture;
    ASSERT_TRUE(picture.Create(40, 40, 24));
    std::fill(picture.Pixels(), picture.Pixels() + picture.ByteSize(), 40); // dark grey stays dark
    auto image = std::make_unique<CQN_VeskObjectImage>();
    ASSERT_TRUE(image->SetImage(picture, ImageStoreNew | ImageRender));
    image->Scale(96.0 / 72.0, 96.0 / 72.0, TransformStore);
    image->Translate(28800, 19200, TransformStore);
    CQN_VeskObjectImage* placed = image.get();
    scene.Add(std::move(image));
    const CQN_VeskBounds box = placed->GetBounds();

    CQN_VeskImageFxGrayscale fx;
    ASSERT_TRUE(fx.SetSource(&scene.selection, 1));
    const int before = DarkPreviewPixels(fx, box);
    ASSERT_GT(before, 30000) << "the source fills the box";
    ASSERT_TRUE(fx.Apply());
    ASSERT_TRUE(fx.entries[0].second->preview);
    EXPECT_EQ(DarkPreviewPixels(fx, box), before) << "the grey preview covers the same place";
}

} // namespace
