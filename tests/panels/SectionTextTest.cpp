// The Text section: sizes, mixed fonts and the font steps.
#include <gtest/gtest.h>

#include "SidebarFixture.h"
#include "model/font/FontRecord.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "panels/sections/TextSection.h"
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
    EXPECT_EQ(f.host.textSizes, (std::vector<double>{0.05}));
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

#include "model/text/ObjectGroupText.h"
#include "model/TextFixtures.h"

TEST(SectionText, AnAlignmentIsOneUndoStepAndATypedAngleAppliesToMixedAngles)
{
    TextFixture f;
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeBoxText(*text, "ab", 0.5, 0.25);
    CQN_VeskObjectGroupText* raw = text.get();
    f.Page().AddObject(std::move(text));
    f.Selection().Add(raw);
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
                const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                ink += p[0] < 128 && p[1] < 128 && p[2] < 128;
            }
        return ink;
    };
    EXPECT_GT(inkOfSample(u"AaBb"), 20) << "the face's own letters";
    // Han characters are not in the face: no missing-glyph boxes stand in for them.
    EXPECT_EQ(inkOfSample(u"\u4E2D\u6587"), 0);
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
