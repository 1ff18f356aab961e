// The Text section: sizes, mixed fonts and the font steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "SidebarFixture.h"
#include "imaging/Image.h"
#include "model/TextFixtures.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/text/ObjectGroupText.h"
#include "panels/sections/TextSection.h"
#include "ui/controls/Lists.h"
#include "ui/core/DialogDriver.h"

using panelfixtures::SidebarFixture;
using Item = CQN_VeskPropertiesSectionUI4Text::Item;

namespace {

struct TextFixture : SidebarFixture
{
    TextFixture()
    {
        for (const char* name : {"Alpha Sans", "Beta Serif", "Gamma Mono"}) {
            auto record = std::make_unique<FontRecord>();
            record->SetFaceName(CQN_WideString(name));
            fonts.AddInstalledFont(std::move(record));
        }
        host.fonts = &fonts;
        ProcessGlyphAttributes().SetDefaults();
        properties->Text().FillFontList(CQN_VeskPropertiesSectionUI4Text::View::All);
    }
    ~TextFixture()
    {
        host.fonts = nullptr;
        ProcessGlyphAttributes().SetDefaults();
    }
    CQN_VeskPropertiesSectionUI4Text& Section() { return properties->Text(); }
    /// A box text "ab" of the given width and height in inches, on the page
    /// and selected.
    CQN_VeskObjectGroupText* AddSelectedText(double width, double height)
    {
        auto text = std::make_unique<CQN_VeskObjectGroupText>();
        textfixtures::TypeBoxText(*text, "ab", width, height);
        CQN_VeskObjectGroupText* raw = text.get();
        Page().AddObject(std::move(text));
        Selection().Add(raw);
        return raw;
    }
    FontSet fonts;
};

} // namespace

TEST(SectionText, SizesBelowAFiftiethOfAnInchRiseToIt)
{
    TextFixture f;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    driver.ClearText(static_cast<int>(Item::Size));
    driver.Type(static_cast<int>(Item::Size), "0.01");
    driver.LeaveItem(static_cast<int>(Item::Size));
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().size, 0.05);
    EXPECT_EQ(f.host.currentTextSizes, (std::vector<double>{0.05}));
    EXPECT_TRUE(f.host.textSizes.empty()) << "the section sizes the texts itself, in one step";
}

TEST(SectionText, MixedFontsShowTheBlankEntryUntilAFontIsChosen)
{
    TextFixture f;
    ProcessGlyphAttributes().mixed[static_cast<int>(GlyphAttribute::Font)] = 1;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_TRUE(f.Section().HasBlankEntry());
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "----------------");
    driver.Choose(static_cast<int>(Item::Font), 2); // the second font, after the blank entry
    ASSERT_EQ(f.host.selectedFonts.size(), 1u);
    EXPECT_EQ(f.host.selectedFonts.front()->GetFaceName().ToUtf8String(), "Beta Serif");
    EXPECT_FALSE(f.Section().HasBlankEntry());
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "Beta Serif");
}

TEST(SectionText, AWidthOfNothingIsRefused)
{
    TextFixture f;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    for (const char* typed : {"0", "-20"}) {
        driver.ClearText(static_cast<int>(Item::Width));
        driver.Type(static_cast<int>(Item::Width), typed);
        driver.LeaveItem(static_cast<int>(Item::Width));
        EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().width, 1.0) << typed;
    }
    driver.ClearText(static_cast<int>(Item::Width));
    driver.Type(static_cast<int>(Item::Width), "80");
    driver.LeaveItem(static_cast<int>(Item::Width));
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().width, 0.8);
}


TEST(SectionText, AnAlignmentIsOneUndoStepAndATypedAngleAppliesToMixedAngles)
{
    TextFixture f;
    CQN_VeskObjectGroupText* raw = f.AddSelectedText(0.5, 0.25);
    f.Section().UpdateControls();
    f.Section().SetAlignment(static_cast<int>(Item::AlignCenter));
    EXPECT_EQ(raw->GetJustification(), TextJustification::Center);
    EXPECT_EQ(f.host.UndoNames(), (std::vector<std::string>{"Text alignment"}));

    ProcessGlyphAttributes().mixed[static_cast<int>(GlyphAttribute::Rotation)] = 1;
    ProcessGlyphAttributes().rotation = 5;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    driver.ClearText(static_cast<int>(Item::Angle));
    driver.Type(static_cast<int>(Item::Angle), "30");
    driver.LeaveItem(static_cast<int>(Item::Angle));
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().rotation, 30.0);
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().skew, 30.0); // Rotate also sets the Y-axis angle
}

#include "foundation/draw/DrawingContext.h"
#include "model/FontFixtures.h"
#include "panels/fonts/FontListRenderer.h"

TEST(FontListSample, LettersAFaceLacksAreLeftOutAndTheOthersDrawnInItsOwnOutlines)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    FontListRenderer renderer;
    ASSERT_TRUE(BuildFontListRendererItems(renderer, {&font}));
    // How many pixels right of the name carry ink, for a sample.
    const auto inkOfSample = [&](const char16_t* sample) {
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(400, 30, DrawingSurfaceKind::Image));
        EXPECT_TRUE(DrawFontListItem(renderer.items[0].get(), context, {0, 0, 400, 30}, 0, nullptr, sample));
        const CQN_DrawingPixels picture = context.CreateImage();
        int ink = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = renderer.widestName + 16; x < 400; ++x) {
                const std::uint8_t* p =
                    &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                ink += p[0] < 128 && p[1] < 128 && p[2] < 128;
            }
        return ink;
    };
    EXPECT_GT(inkOfSample(u"AaBb"), 20) << "the face's own letters";
    // Han characters are not in the face: no missing-glyph boxes stand in for them.
    EXPECT_EQ(inkOfSample(u"\u4E2D\u6587"), 0);
}

TEST(FontListSample, TheSampleIsSetAtTheListFontsHeightInAnyRow)
{
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    FontListRenderer renderer;
    ASSERT_TRUE(BuildFontListRendererItems(renderer, {&font}));
    // The rows and columns right of the name that carry ink.
    const auto inkBox = [&](int height) {
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(400, height, DrawingSurfaceKind::Image));
        EXPECT_TRUE(DrawFontListItem(renderer.items[0].get(), context, {0, 0, 400, height}, 0, nullptr));
        const CQN_DrawingPixels picture = context.CreateImage();
        int top = height, bottom = -1, right = -1;
        for (int y = 0; y < height; ++y)
            for (int x = renderer.widestName + 16; x < 400; ++x) {
                const std::uint8_t* p =
                    &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                if (p[0] < 128 && p[1] < 128 && p[2] < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    right = std::max(right, x);
                }
            }
        return std::pair(bottom - top + 1, right);
    };
    // "abcdeABCDE" has no descenders: at 12 pixels its ink is under 12 rows
    // high, and about 74 pixels wide (6.17 em of advances in this face).
    for (const int height : {22, 60}) {
        const auto [inkHeight, right] = inkBox(height);
        EXPECT_GT(inkHeight, 6) << height;
        EXPECT_LE(inkHeight, 12) << height;
        EXPECT_LE(right, renderer.widestName + 12 + 80) << height;
    }
}

// The closed Font box sets the sample 16 pixels after the name, not at the
// column of the widest name as the open list does: a list that holds a long
// name would push the sample out of the box.
TEST(SectionText, TheClosedFontBoxSetsTheSampleRightAfterTheName)
{
    TextFixture f;
    auto face = std::make_unique<FontRecord>();
    ASSERT_TRUE(face->LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    const CQN_WideString name = face->GetFaceName();
    f.fonts.AddInstalledFont(std::move(face));
    auto wide = std::make_unique<FontRecord>();
    wide->SetFaceName(CQN_WideString("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    f.fonts.AddInstalledFont(std::move(wide));
    f.Section().FillFontList(CQN_VeskPropertiesSectionUI4Text::View::All);
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    for (int row = 0; row < 5 && driver.Text(static_cast<int>(Item::Font)) != name; ++row)
        driver.Choose(static_cast<int>(Item::Font), row);
    ASSERT_EQ(driver.Text(static_cast<int>(Item::Font)), name);
    ASSERT_TRUE(f.Section().UnlistedFont() == nullptr);

    CQN_Image picture;
    ASSERT_TRUE(f.Section().CapturePicture(picture, static_cast<int>(Item::Font)));
    // Columns that carry dark ink: the name, then after a gap the sample.
    std::vector<bool> ink(static_cast<std::size_t>(picture.Width()), false);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t* p =
                picture.Pixels() + static_cast<std::size_t>(y) * picture.RowBytes() + 3 * x;
            if (p[0] < 110 && p[1] < 110 && p[2] < 110)
                ink[static_cast<std::size_t>(x)] = true;
        }
    const auto first = std::find(ink.begin(), ink.end(), true);
    ASSERT_NE(first, ink.end()) << "the name is drawn";
    // The end of the name: the first run of 8 blank columns (a space is narrower).
    auto blank = first;
    int run = 0;
    for (; blank != ink.end() && run < 8; ++blank)
        run = *blank ? 0 : run + 1;
    ASSERT_NE(blank, ink.end());
    const auto sample = std::find(blank, ink.end(), true);
    ASSERT_NE(sample, ink.end()) << "the sample is in the box";
    // 16 pixels from the name's advance to the sample's, less the side
    // bearings of "s" and "a".
    const auto gap = std::distance(blank - 8, sample);
    EXPECT_GE(gap, 10);
    EXPECT_LE(gap, 24);
}

TEST(SectionText, AFontTheListLacksIsNamedNotReplacedByTheFirstFace)
{
    TextFixture f;
    (void)ProcessGlyphAttributes().font.SetFaceName(CQN_WideString("Delta Dingbats"));
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "Delta Dingbats");
    ASSERT_NE(f.Section().UnlistedFont(), nullptr);
    EXPECT_TRUE(f.host.selectedFonts.empty()); // showing it changes no text

    // A listed font found later drops the entry; a mixed selection shows the blank one.
    (void)ProcessGlyphAttributes().font.SetFaceName(CQN_WideString("Gamma Mono"));
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "Gamma Mono");
    EXPECT_FALSE(f.Section().HasBlankEntry());
    ProcessGlyphAttributes().mixed[static_cast<int>(GlyphAttribute::Font)] = 1;
    f.Section().UpdateControls();
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "----------------");
    EXPECT_EQ(f.Section().UnlistedFont(), nullptr);
}

#include "panels/FontPackagePictures.h"

#include <cairo.h>

namespace {

using fontfixtures::HalfBlackPng;
using fontfixtures::PictureOnlyPackages;

} // namespace

TEST(FontListSample, APackageFontShowsItsPictureInTheItemsColours)
{
    // The record needs its package file to exist; the reader answers for it.
    const std::string packagePath = testing::TempDir() + "rose.veskfont";
    std::FILE* file = std::fopen(packagePath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    FontRecord font;
    FontPackageContents contents;
    contents.faceName = CQN_WideString("Rose Script");
    ASSERT_TRUE(font.SetPackageFont(CQN_FilePath(packagePath), contents));
    FontListRenderer renderer;
    ASSERT_TRUE(BuildFontListRendererItems(renderer, {&font}));
    const int pictureX = 4 + renderer.widestName + 8; // where the sample of every font starts

    // The grey level of a pixel of the drawn item (all three channels agree
    // for the picture), and whether it is the item's own fill.
    struct Drawn
    {
        CQN_DrawingPixels picture;
        [[nodiscard]] const std::uint8_t* At(int x, int y) const
        {
            return &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
        }
        [[nodiscard]] bool SameAs(int x, int y, int fx, int fy) const
        {
            return std::equal(At(x, y), At(x, y) + 3, At(fx, fy));
        }
    };
    const auto draw = [&](FontPackageReader* reader, unsigned flags, int height) {
        CQN_DrawingContext context;
        EXPECT_TRUE(context.CreateSurface(400, height, DrawingSurfaceKind::Image));
        EXPECT_TRUE(DrawFontListItem(renderer.items[0].get(), context, {0, 0, 400, height}, flags, reader));
        return Drawn{context.CreateImage()};
    };

    PictureOnlyPackages packages(HalfBlackPng(20));
    // Unselected: every pixel as its grey, the white of the picture included.
    Drawn plain = draw(&packages, 0, 20);
    EXPECT_EQ(plain.At(pictureX + 5, 10)[0], 0);
    EXPECT_EQ(plain.At(pictureX + 30, 10)[1], 255);
    // Selected: the dark strokes inverted to white, the white of the picture
    // left as the highlight that fills the rest of the row.
    Drawn selected = draw(&packages, FontItemSelected, 20);
    EXPECT_EQ(selected.At(pictureX + 5, 10)[2], 255);
    EXPECT_TRUE(selected.SameAs(pictureX + 30, 10, 395, 10));
    EXPECT_FALSE(selected.SameAs(pictureX + 5, 10, 395, 10));
    // A picture of another height is fitted to the row keeping its shape:
    // 40 x 20 becomes 20 x 10, black up to 10 pixels in.
    Drawn fitted = draw(&packages, 0, 10);
    EXPECT_EQ(fitted.At(pictureX + 3, 5)[0], 0);
    EXPECT_EQ(fitted.At(pictureX + 15, 5)[0], 255);
    EXPECT_TRUE(fitted.SameAs(pictureX + 25, 5, 395, 5)) << "nothing past the fitted picture";
    EXPECT_EQ(packages.reads, 3);

    // Without a reader (or a picture) no system font stands in for the
    // package's face: nothing is drawn after the name.
    PictureOnlyPackages none({});
    for (FontPackageReader* reader :
         {static_cast<FontPackageReader*>(nullptr), static_cast<FontPackageReader*>(&none)}) {
        Drawn bare = draw(reader, 0, 20);
        for (int x = pictureX; x < 400; x += 3)
            ASSERT_TRUE(bare.SameAs(x, 10, 395, 10)) << x;
    }

    // Only package fonts take the package path.
    FontRecord fileFont;
    ASSERT_TRUE(fileFont.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    FontListRenderer fileRenderer;
    ASSERT_TRUE(BuildFontListRendererItems(fileRenderer, {&fileFont}));
    CQN_DrawingContext context;
    ASSERT_TRUE(context.CreateSurface(400, 20, DrawingSurfaceKind::Image));
    EXPECT_FALSE(
        DrawFontPackageListItem(fileRenderer.items[0].get(), context, {0, 0, 400, 20}, 0, &packages));
}

// With a text and a rectangle selected nothing is applied, and only the size,
// sizing and alignment become the next text's values; the tracking, leading,
// offset, width, angles and rotate type stay as they were.
TEST(SectionText, ASelectionNotAllTextsLeavesTheSpacingAndAnglesAlone)
{
    TextFixture f;
    CQN_VeskObjectGroupText* raw = f.AddSelectedText(0.5, 0.25);
    f.AddSelectedRect(2, 2, 1, 1);
    GlyphAttributes before;
    before = ProcessGlyphAttributes();
    const double textSize = raw->GlyphAt(0)->font_size;
    const double textTracking = raw->GlyphAt(0)->font_tracking;
    f.Section().UpdateControls();
    CQN_DialogDriver driver(f.Section());
    const auto type = [&driver](Item item, const char* typed) {
        driver.ClearText(static_cast<int>(item));
        driver.Type(static_cast<int>(item), typed);
        driver.LeaveItem(static_cast<int>(item));
    };
    for (const Item item : {Item::Tracking, Item::Leading, Item::VOffset, Item::Width, Item::Angle})
        type(item, "40");
    ASSERT_TRUE(driver.Choose(static_cast<int>(Item::RotateType), 1)); // Skew
    type(Item::SkewAngle, "20");
    const GlyphAttributes& current = ProcessGlyphAttributes();
    EXPECT_DOUBLE_EQ(current.tracking, before.tracking);
    EXPECT_DOUBLE_EQ(current.lineSpacing, before.lineSpacing);
    EXPECT_DOUBLE_EQ(current.verticalOffset, before.verticalOffset);
    EXPECT_DOUBLE_EQ(current.width, before.width);
    EXPECT_DOUBLE_EQ(current.rotation, before.rotation);
    EXPECT_DOUBLE_EQ(current.skew, before.skew);
    EXPECT_EQ(current.rotateType, before.rotateType);
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Tracking)).ToUtf8String(), "100.00 %")
        << "the box shows the tracking that holds, not the one typed";
    // The size still becomes the next text's, without touching the text.
    type(Item::Size, "2");
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().size, 2.0);
    EXPECT_DOUBLE_EQ(raw->GlyphAt(0)->font_size, textSize);
    EXPECT_DOUBLE_EQ(raw->GlyphAt(0)->font_tracking, textTracking);
    EXPECT_TRUE(f.host.UndoNames().empty());
}

// The favourites change elsewhere too (the library's font view): the list on
// Favorites follows the font set at once and keeps no row of a record that
// left it, which the set frees.
TEST(SectionText, TheFavoritesViewFollowsFavouritesChangedOutsideTheSection)
{
    TextFixture f;
    using View = CQN_VeskPropertiesSectionUI4Text::View;
    CQN_DialogDriver driver(f.Section());
    CQN_ControlDropList list;
    ASSERT_TRUE(list.AttachToDialogItem(static_cast<int>(Item::Font), f.Section()));
    const auto fontRows = [&] { return list.GetCount() - (f.Section().HasBlankEntry() ? 1 : 0); };
    (void)ProcessGlyphAttributes().font.SetFaceName(CQN_WideString("Beta Serif"));
    ASSERT_GE(f.fonts.AddFavoriteFont(f.fonts.Installed()[1].get()), 0);
    ASSERT_TRUE(driver.Choose(static_cast<int>(Item::View), 1));
    ASSERT_EQ(f.Section().CurrentView(), View::Favorites);
    ASSERT_EQ(fontRows(), 1);

    // Added elsewhere: the new favourite is listed, in name order, and the
    // chosen font stays chosen.
    ASSERT_GE(f.fonts.AddFavoriteFont(f.fonts.Installed()[0].get()), 0);
    ASSERT_EQ(f.Section().Renderer().items.size(), 2u);
    EXPECT_EQ(f.Section().Renderer().items[0]->font, f.fonts.Favorites()[0].get());
    EXPECT_EQ(f.Section().Renderer().items[0]->font->GetFaceName().ToUtf8String(), "Alpha Sans");
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "Beta Serif");

    // Removed elsewhere, one after the other: no row is left behind.
    ASSERT_GE(f.fonts.RemoveFavoriteFont(f.fonts.Installed()[1].get()), 0);
    ASSERT_EQ(f.Section().Renderer().items.size(), 1u);
    EXPECT_EQ(f.Section().Renderer().items[0]->font, f.fonts.Favorites()[0].get());
    EXPECT_EQ(fontRows(), 1);
    ASSERT_GE(f.fonts.RemoveFavoriteFont(f.fonts.Installed()[0].get()), 0);
    EXPECT_TRUE(f.Section().Renderer().items.empty());
    EXPECT_EQ(fontRows(), 0);
}

// A favourite removed while it is the text's font leaves the Favorites view
// without it: the view lists favourites only, the first of them is shown,
// and with none left the list holds no row and shows nothing.
TEST(SectionText, AFavouriteRemovedWhileItIsTheTextsFontLeavesTheFavoritesView)
{
    TextFixture f;
    CQN_DialogDriver driver(f.Section());
    CQN_ControlDropList list;
    ASSERT_TRUE(list.AttachToDialogItem(static_cast<int>(Item::Font), f.Section()));
    (void)ProcessGlyphAttributes().font.SetFaceName(CQN_WideString("Beta Serif"));
    ASSERT_GE(f.fonts.AddFavoriteFont(f.fonts.Installed()[1].get()), 0);
    ASSERT_GE(f.fonts.AddFavoriteFont(f.fonts.Installed()[2].get()), 0);
    ASSERT_TRUE(driver.Choose(static_cast<int>(Item::View), 1));
    ASSERT_EQ(list.GetCount(), 2);
    ASSERT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "Beta Serif");

    ASSERT_GE(f.fonts.RemoveFavoriteFont(f.fonts.Installed()[1].get()), 0);
    EXPECT_EQ(list.GetCount(), 1) << "Gamma Mono alone";
    EXPECT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "Gamma Mono");
    EXPECT_TRUE(f.host.selectedFonts.empty()) << "refilling the list changes no text";

    (void)ProcessGlyphAttributes().font.SetFaceName(CQN_WideString("Gamma Mono"));
    ASSERT_GE(f.fonts.RemoveFavoriteFont(f.fonts.Installed()[2].get()), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(f.Section().UnlistedFont(), nullptr);
}

// Reload fills the list with every installed font, and the View list says so:
// the favourites button then adds, as it does for All.
TEST(SectionText, ReloadingFromTheFavoritesViewShowsAllAndTheViewListAgrees)
{
    TextFixture f;
    using View = CQN_VeskPropertiesSectionUI4Text::View;
    CQN_DialogDriver driver(f.Section());
    CQN_ControlDropList views;
    ASSERT_TRUE(views.AttachToDialogItem(static_cast<int>(Item::View), f.Section()));
    (void)ProcessGlyphAttributes().font.SetFaceName(CQN_WideString("Gamma Mono"));
    ASSERT_GE(f.fonts.AddFavoriteFont(f.fonts.Installed()[1].get()), 0);
    ASSERT_TRUE(driver.Choose(static_cast<int>(Item::View), 1));
    ASSERT_EQ(f.Section().Renderer().items.size(), 1u);

    ASSERT_TRUE(driver.Click(static_cast<int>(Item::Reload)));
    ASSERT_EQ(f.host.fontReloads, 1);
    EXPECT_EQ(f.Section().CurrentView(), View::All);
    EXPECT_EQ(views.GetCurSel(), 0);
    EXPECT_EQ(driver.Text(static_cast<int>(Item::View)).ToUtf8String(), "All");
    EXPECT_EQ(f.Section().Renderer().items.size(), 3u);

    // the favourites button now adds the text's font
    ASSERT_EQ(driver.Text(static_cast<int>(Item::Font)).ToUtf8String(), "Gamma Mono");
    ASSERT_TRUE(driver.Click(static_cast<int>(Item::Favorite)));
    EXPECT_EQ(f.fonts.Favorites().size(), 2u);
}

// The projects' fonts are made anew when another project is shown, also when
// both use the same faces: the This Project view lists the new records.
TEST(SectionText, TheProjectViewListsTheProjectsFontsAfterTheyAreMadeAnew)
{
    TextFixture f;
    ASSERT_GE(f.fonts.AddDocumentFont(f.fonts.Installed()[2].get()), 0);
    f.Section().FillFontList(CQN_VeskPropertiesSectionUI4Text::View::Project);
    ASSERT_EQ(f.Section().Renderer().items.size(), 1u);
    f.fonts.ClearDocumentFonts();
    EXPECT_TRUE(f.Section().Renderer().items.empty());
    ASSERT_GE(f.fonts.AddDocumentFont(f.fonts.Installed()[2].get()), 0);
    ASSERT_EQ(f.Section().Renderer().items.size(), 1u);
    EXPECT_EQ(f.Section().Renderer().items[0]->font, f.fonts.DocumentFonts()[0].get());
}
