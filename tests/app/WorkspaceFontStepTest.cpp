// A font chosen in the side bar for the selected texts.
#include "app/Commands.h"
#include "app/WorkspaceBars.h"
#include "app/WorkspaceFixture.h"

#include "libraryui/LibraryControls.h"
#include "libraryui/browser/LibraryBrowser.h"

#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "model/font/FontCache.h"
#include "model/font/FontSet.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "panels/PanelHost.h"
#include "panels/bars/QuickbarUI.h"
#include "panels/sections/TextSection.h"
#include "panels/sidebar/PropertiesSection.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Changes fonts through the panel host and the library's Fonts view, then compares the glyphs on
// the page, the undo list and the controls that name the font. Texts go straight onto the page and
// into the selection, so the undo count moves only with the font change under test. The faces are
// read back glyph by glyph, which lets one comparison cover several texts. The Fonts view lists
// what its last reload found, so each test installs its fonts first, reloads, and only then looks
// up a row.
class FontStepTest : public WorkspaceFixture
{
protected:
    /// A text of the characters in the font, added to the page and selected.
    CQN_VeskObjectGroupText* AddText(FontRecord& font, const std::string& characters)
    {
        auto text = std::make_unique<CQN_VeskObjectGroupText>();
        textfixtures::TypeText(*text, font, characters);
        // Taken before the move, since the page owns the text afterwards and the selection and the
        // caller still need to reach it.
        CQN_VeskObjectGroupText* added = text.get();
        EXPECT_TRUE(Page().AddObject(std::move(text), 0, nullptr));
        // Adds to what is selected already: two calls leave both texts selected, which the test
        // with two fonts relies on.
        Selection().Add(added);
        return added;
    }

    /// The library browser's Fonts view, or none.
    CQN_VeskMyLibraryView_Fonts* FontsView()
    {
        // The cast checks no type, but a null pointer stays null through it, so a window without a
        // browser gives no view.
        auto* browser = static_cast<CQN_VeskMyLibraryDialog*>(window->GetLibraryBrowser());
        return browser != nullptr ? browser->GetFontView() : nullptr;
    }

    /// The face of every glyph of the page's texts, text by text.
    std::vector<std::string> Faces()
    {
        std::vector<std::string> faces;
        // Only direct children of the root are visited, so a text inside a group would not be
        // counted. "Ab" in sans and "Cd" in serif give sans, sans, serif, serif.
        for (const auto& child : Page().GetRoot()->children)
            if (const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(child.get()))
                for (int i = 0; i < text->GlyphCount(); ++i)
                    faces.push_back(text->GlyphAt(i)->Font().GetFaceName().ToUtf8String());
        return faces;
    }
};

} // namespace

TEST_F(FontStepTest, ChoosingAFontForTextsInTwoFontsChangesBothAsOneStep)
{
    FontRecord sans, serif;
    ASSERT_TRUE(sans.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    ASSERT_TRUE(serif.LoadFromFile(fontfixtures::LiberationFont("LiberationSerif-Regular")));
    const std::string sansFace = sans.GetFaceName().ToUtf8String(), serifFace = serif.GetFaceName().ToUtf8String();
    // With equal names the comparison after the change would hold even if nothing had happened.
    ASSERT_NE(sansFace, serifFace);
    AddText(sans, "Ab");
    AddText(serif, "Cd");
    const std::vector<std::string> before = Faces();
    ASSERT_EQ(before.size(), 4u);
    // Counted after both texts are in place, so the difference measures the font change alone.
    const std::size_t steps = UndoCount();

    window->GetPanelHost()->SelectFont(&sans, 0, CQN_VeskPanelHost::kSelectFontUndo);
    // Four entries, one for each glyph of the two texts. A change that reached only one text would
    // leave two serif entries.
    EXPECT_EQ(Faces(), std::vector<std::string>(4, sansFace));
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoText(), "Undo (Select font)");

    Run(Command::Undo);
    // One Undo has to bring back two different faces, so the step must remember the font of each
    // text and not a single earlier font.
    EXPECT_EQ(Faces(), before);
}

TEST_F(FontStepTest, TheLibraryFontListMarksTheFontTheTextSectionChose)
{
    CQN_VeskMyLibraryView_Fonts* view = FontsView();
    ASSERT_NE(view, nullptr);
    FontSet* fonts = window->GetPanelHost()->GetFonts();
    ASSERT_NE(fonts, nullptr);
    // The test needs at least one listed font; any font already installed will do, so one is added
    // only when there are none.
    if (fonts->Installed().empty()) {
        auto installed = std::make_unique<FontRecord>();
        ASSERT_TRUE(installed->LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
        fonts->AddInstalledFont(std::move(installed));
    }
    view->Reload();
    ASSERT_FALSE(view->GetListedFonts().empty());
    const FontRecord* listed = view->GetListedFonts().back();
    // A copy has an address of its own, so the list cannot find the font by comparing pointers
    // with this record.
    FontRecord chosen; // the Text section's own record of the font
    chosen.CopyFrom(*listed);
    struct Case
    {
        unsigned flags;
        bool marked;
    };
    // Without flags the list must stay unmarked; the other two values must each mark the font.
    for (const Case& c :
         {Case{0, false}, Case{CQN_VeskPanelHost::kSelectFontUndo | 2, true}, Case{0x10, true}}) {
        (void)view->SelectFontInList(nullptr);
        // Together with the emptied selection, this keeps a mark set in one case from letting the
        // next one pass.
        view->Reload();
        window->GetPanelHost()->SelectFont(&chosen, 0, c.flags);
        // Compares addresses: the character grid must hold the list's own record, not the copy
        // that was passed in. The last row is read again because the list has just been reloaded.
        EXPECT_EQ(view->GetCharacters().GetFont() == view->GetListedFonts().back(), c.marked) << c.flags;
    }
}

// A font picked in the library's Fonts view goes to the selected text as one
// step, the Text section names it at once, as after a font chosen from the
// Text menu, and the quick bar's Undo offers the step.
TEST_F(FontStepTest, AFontPickedInTheLibraryIsNamedInTheTextSectionAtOnce)
{
    CQN_VeskMyLibraryView_Fonts* view = FontsView();
    ASSERT_NE(view, nullptr);
    FontSet* fonts = window->GetPanelHost()->GetFonts();
    ASSERT_NE(fonts, nullptr);
    for (const char* name : {"LiberationSans-Regular", "LiberationSerif-Regular"}) {
        auto installed = std::make_unique<FontRecord>();
        ASSERT_TRUE(installed->LoadFromFile(fontfixtures::LiberationFont(name)));
        // Looked up by face name first, so a font the program already has is not installed twice.
        if (fonts->FindFontByName(installed->GetFaceName()) == nullptr)
            fonts->AddInstalledFont(std::move(installed));
    }
    FontRecord sans;
    ASSERT_TRUE(sans.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    AddText(sans, "Ab");
    using Section = CQN_VeskPropertiesSectionUI4Text;
    Section& section = window->GetPropertiesPanel()->Text();
    section.FillFontList(Section::View::All);
    // The section is brought up to date by hand only here, before the pick. No such call follows
    // the pick, so the new name can reach the box only through the pick itself.
    window->OnSelectionChanged(false);
    section.UpdateControls();
    const int fontBox = static_cast<int>(Section::Item::Font);
    const std::string before = CQN_DialogDriver(section).Text(fontBox).ToUtf8();
    ASSERT_NE(before.find("Sans"), std::string::npos) << before;

    view->Reload();
    int serifRow = -1;
    // The loop runs to the end, so the last face with "Serif" in its name wins. It need not be
    // Liberation Serif, which is why the expected name is read from the row.
    for (std::size_t row = 0; row < view->GetListedFonts().size(); ++row)
        if (view->GetListedFonts()[row]->GetFaceName().ToUtf8String().find("Serif") != std::string::npos)
            serifRow = static_cast<int>(row);
    ASSERT_GE(serifRow, 0);
    const std::string serif =
        view->GetListedFonts()[static_cast<std::size_t>(serifRow)]->GetFaceName().ToUtf8String();
    const auto& rows = CQN_VeskQuickbarUI::Rows();
    const auto undoRow = std::find_if(rows.begin(), rows.end(), [](const CQN_VeskQuickbarUI::ButtonRow& row) {
        return row.command == Id(Command::Undo);
    });
    ASSERT_NE(undoRow, rows.end());
    // Buttons are numbered as the rows are, so the row's distance from the start is the button's
    // index.
    const CQN_VeskQuickbarButton& undo =
        window->GetBars()->GetQuickbar().GetButton(static_cast<int>(undoRow - rows.begin()));
    const std::size_t steps = UndoCount();
    ASSERT_EQ(steps, 0u) << "the text was added without a step";
    ASSERT_FALSE(undo.IsEnabled());
    view->OnFontPicked(serifRow);
    EXPECT_EQ(Faces(), std::vector<std::string>(2, serif));
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_TRUE(undo.IsEnabled()) << "the quick bar's Undo offers the font step";
    const std::string after = CQN_DialogDriver(section).Text(fontBox).ToUtf8();
    EXPECT_NE(after.find("Serif"), std::string::npos) << "the Text section still names " << after;
}

// A character clicked in the library's grid of a font that comes in a font
// package is placed in that font, though the face has left the font cache
// since the grid showed it (the samples of other fonts push faces out).
TEST_F(FontStepTest, ACharacterOfAPackageFontClickedInTheLibraryIsPlacedInThatFont)
{
    CQN_VeskMyLibraryView_Fonts* view = FontsView();
    ASSERT_NE(view, nullptr);
    FontSet* fonts = window->GetPanelHost()->GetFonts();
    ASSERT_NE(fonts, nullptr);
    /// Packages that hold Liberation Sans.
    struct Packages : FontPackageReader
    {
        bool ReadFontPackage(const CQN_FilePath&, bool withBytes, FontPackageContents& contents) override
        {
            // Differs from the name inside the Liberation Sans bytes, so a glyph placed in the
            // plain font would show up by its face name.
            contents.faceName = CQN_WideString("Packaged Sans");
            // The last expectation of the test looks for this same number, so the two must change
            // together.
            contents.packageId = 4242;
            if (withBytes) {
                const auto data = fontfixtures::LiberationFont("LiberationSans-Regular").ReadData();
                if (!data)
                    return false;
                contents.bytes.assign(data->begin(), data->end());
            }
            return true;
        }
    } packages;
    FontPackageReader* const kept = GetProcessFontPackageReader();
    SetProcessFontPackageReader(&packages);
    const std::string path = std::string(std::getenv("TMPDIR")) + "/packaged.veskfont";
    // An empty file is enough: the reader above ignores the path and supplies the contents itself.
    std::ofstream(path, std::ios::binary).flush();
    auto packaged = std::make_unique<FontRecord>();
    FontPackageContents contents;
    // Asked without bytes, the reader fills in only the name and the number, so the record starts
    // without font data.
    ASSERT_TRUE(packages.ReadFontPackage(CQN_FilePath(path), false, contents));
    ASSERT_TRUE(packaged->SetPackageFont(CQN_FilePath(path), contents));
    fonts->AddInstalledFont(std::move(packaged));
    view->Reload();
    const std::vector<const FontRecord*>& listed = view->GetListedFonts();
    const auto row = std::find_if(listed.begin(), listed.end(), [](const FontRecord* font) {
        return font->GetFaceName() == CQN_WideString("Packaged Sans");
    });
    ASSERT_NE(row, listed.end());
    // Nothing is selected here, so the pick serves to show the font's characters in the grid.
    view->OnFontPicked(static_cast<int>(row - listed.begin()));
    CQN_VeskControlMyLibraryThumbnails_Fonts& characters = view->GetCharacters();
    ASSERT_EQ(characters.CharacterAt(5, 5), u'!') << "the grid reads the package";

    // Drops the face the grid has just loaded, so the click below cannot rely on a cached one.
    FontCache::Instance().Clear();
    const std::size_t before = Page().GetRoot()->children.size();
    ASSERT_TRUE(characters.OnMouseDown(5, 5, 0));
    SetProcessFontPackageReader(kept);
    ASSERT_EQ(Page().GetRoot()->children.size(), before + 1);
    // The new text is expected as the root's last child, after whatever was there before.
    const auto* text = dynamic_cast<const CQN_VeskObjectGroupText*>(Page().GetRoot()->children.back().get());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GlyphCount(), 1);
    const CQN_VeskObjectGlyph* glyph = text->GlyphAt(0);
    EXPECT_EQ(glyph->glyph_id, u'!');
    EXPECT_EQ(glyph->Font().GetFaceName().ToUtf8String(), "Packaged Sans");
    EXPECT_EQ(glyph->z, std::vector<std::uint32_t>{4242}) << "drawn from the package's face";
}
