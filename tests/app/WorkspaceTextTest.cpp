// Typing and pasting into texts, the text size as an undo step, placing new
// objects in a row, and the snapping switches.
#include "app/WorkspaceFixture.h"

#include "canvas/ControlMatUI.h"

#include "fxdialogs/objectops/TextJustificationDialog.h"
#include "imaging/codecs/Png.h"
#include "model/FontFixtures.h"
#include "model/font/FontSet.h"
#include "model/font/GlyphAttributes.h"
#include "model/gradient/Gradient.h"
#include "model/guides/SnapGuides.h"
#include "model/style/StyleRecord.h"
#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "options/AppOptions.h"
#include "options/KeptSettings.h"
#include "panels/fonts/FontDialogs.h"
#include "panels/sections/TextSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "pathops/ObjectCounters.h"
#include "ui/controls/Lists.h"
#include "ui/core/Clipboard.h"
#include "ui/core/Keys.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class TextTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        ASSERT_TRUE(ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
        ProcessGlyphAttributes().size = 1.0;
    }

    /// The Text section, shown for the selection as it now stands.
    CQN_VeskPropertiesSectionUI4Text& ShownTextSection()
    {
        window->OnSelectionChanged(false);
        CQN_VeskPropertiesSectionUI4Text& section = window->GetPropertiesPanel()->Text();
        section.UpdateControls();
        return section;
    }

    /// Types a size into the section's Size box and leaves it, as a user does.
    static bool TypeSize(CQN_DialogDriver& driver, const char* size)
    {
        const int item = static_cast<int>(CQN_VeskPropertiesSectionUI4Text::Item::Size);
        return driver.ClearText(item) && driver.Type(item, size) && driver.LeaveItem(item);
    }

    /// Types the characters as a new text, which stays selected.
    CQN_VeskObjectGroupText* Type(const std::u16string& characters)
    {
        for (const char16_t c : characters)
            EXPECT_TRUE(window->AddGlyph(c, 2));
        return Selection().GetSingleText();
    }

    /// A click, or a double click, of the selection tool in the middle of the box.
    void ArrowClickAtCentre(const CQN_VeskBounds& box, bool twice)
    {
        CQN_VeskControlMat& canvas = *window->GetMatCanvas();
        canvas.SelectTool(0, true);
        double dx = 0, dy = 0;
        canvas.MatToDevice((box.x0 + box.x1) / 192, (box.y0 + box.y1) / 192, dx, dy);
        const int x = static_cast<int>(dx), y = static_cast<int>(dy);
        (void)canvas.OnMouseMove(x, y, 0);
        (void)canvas.OnMouseDown(x, y, 0);
        (void)canvas.OnMouseUp(x, y, 0);
        if (twice) {
            (void)canvas.OnDoubleClick(x, y, 0);
            (void)canvas.OnMouseUp(x, y, 0);
        }
    }

    static std::string Characters(const CQN_VeskObjectGroupText& text)
    {
        std::u16string out;
        for (int i = 0; i < text.GlyphCount(); ++i)
            out.push_back(text.GlyphAt(i)->glyph_id);
        return CQN_WideString(out).ToUtf8String();
    }
};

/// Another program's text on the desktop clipboard.
class TextBoard : public CQN_Clipboard
{
public:
    explicit TextBoard(std::u16string text) : text_(std::move(text)) {}
    ClipboardContent FindAvailableFormat(int, std::string*) override { return ClipboardContent::Text; }
    bool IsAvailable(int kind) override { return kind == 1; }
    bool GetText(CQN_WideString& out) override
    {
        out = CQN_WideString(text_);
        return true;
    }

private:
    std::u16string text_;
};

} // namespace

// A text is named after its first eight characters, each code below 33 or
// above 125 written as "_", and the name follows typing and deleting.
TEST_F(TextTest, ATextIsNamedAfterItsFirstCharactersAsItIsTyped)
{
    Document().caret = {2.0, 2.0};
    CQN_VeskObjectGroupText* text = Type(u"Hello, World");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->name.ToUtf8String(), "Hello,_W");
    ASSERT_TRUE(window->DeleteTextGlyphs(true));
    EXPECT_EQ(text->name.ToUtf8String(), "Hello,_W"); // the ninth and later characters do not count
    text->MoveCursorToStart(true);
    ASSERT_TRUE(window->DeleteTextGlyphs(false));
    EXPECT_EQ(text->name.ToUtf8String(), "ello,_Wo");
    Type(u"\u00e9");
    EXPECT_EQ(text->name.ToUtf8String(), "_ello,_W");

    // Undo and Redo take the name along with the characters, and it goes on
    // following them.
    for (const char* expected : {"ello,_Wo", "Hello,_W"}) {
        ASSERT_TRUE(window->Undo());
        EXPECT_EQ(text->name.ToUtf8String(), expected) << "undone";
    }
    for (const char* expected : {"ello,_Wo", "_ello,_W"}) {
        ASSERT_TRUE(window->Redo());
        EXPECT_EQ(text->name.ToUtf8String(), expected) << "redone";
    }
    text->MoveCursorToStart(true);
    ASSERT_TRUE(window->DeleteTextGlyphs(false));
    EXPECT_EQ(text->name.ToUtf8String(), "ello,_Wo");

    // A name the user gave the text stays through later edits.
    text->name = CQN_WideString("Greeting");
    Type(u"!");
    ASSERT_TRUE(window->DeleteTextGlyphs(true));
    EXPECT_EQ(text->name.ToUtf8String(), "Greeting");
}

TEST_F(TextTest, TypedCharactersRunAlongOneBaselineAndEnterStartsALineBelow)
{
    // Liberation Sans "H", "i" and "x" all stand on the baseline, so the
    // bottoms of their outlines give the line they were placed on.
    Document().caret = {2.0, 2.0};
    CQN_VeskObjectGroupText* text = Type(u"Hi\nx");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(Characters(*text), "Hi\nx");
    const CQN_VeskBounds h = text->GlyphAt(0)->GetBounds();
    const CQN_VeskBounds i = text->GlyphAt(1)->GetBounds();
    const CQN_VeskBounds x = text->GlyphAt(3)->GetBounds();
    const double tolerance = 0.01 * 96; // a hundredth of an inch, for a 1 inch size

    EXPECT_NEAR(i.y1, h.y1, tolerance) << "the second glyph is on the first one's baseline";
    EXPECT_GE(i.x0, h.x1 - tolerance) << "the second glyph follows the first";
    EXPECT_GT(x.y0, h.y1) << "after Enter the next glyph is on a line below";
    EXPECT_LT(x.x0, i.x0) << "the new line starts again at the left";
}

TEST_F(TextTest, TheSelectedTextReadsTheNewTextAfterAnUpdate)
{
    struct Case
    {
        const char16_t* before;
        const char16_t* after;
    };
    for (const Case& c : std::initializer_list<Case>{
             {u"abc", u"aXYcbc" /* the longer text is the whole result */},
             {u"abc", u"abXc"},
             {u"abcd", u"abd"},
             {u"abc", u"xyz"},
             {u"abc", u""}}) {
        Selection().Clear();
        CQN_VeskObjectGroupText* text = Type(c.before);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(window->UpdateGlyphs(CQN_WideString(std::u16string(c.after))));
        EXPECT_EQ(Characters(*text), CQN_WideString(std::u16string(c.after)).ToUtf8String());
    }
}

TEST_F(TextTest, PastedTextReplacesTheSelectedCharactersAsOneStep)
{
    CQN_VeskObjectGroupText* text = Type(u"abc");
    ASSERT_NE(text, nullptr);
    text->SetSelection(1, 2); // the "b"
    window->GetObjectClipboard().objects.clear();
    window->SetClipboard(std::make_unique<TextBoard>(u"XY"));
    const std::size_t steps = UndoCount();
    Run(Command::Paste);
    EXPECT_EQ(Characters(*text), "aXYc");
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(UndoText(), "Undo (Paste)");
    Run(Command::Undo);
    EXPECT_EQ(Characters(*text), "abc");
    Run(Command::Redo);
    EXPECT_EQ(Characters(*text), "aXYc");
}

TEST_F(TextTest, PastingAThousandCharactersIsOneUndoStepAndRedrawsTheCanvasOnce)
{
    std::u16string pasted;
    for (int i = 0; i < 1000; ++i)
        pasted.push_back(char16_t(u'c' + i % 20));
    window->SetClipboard(std::make_unique<TextBoard>(pasted));
    window->GetObjectClipboard().objects.clear();

    // As a new text with nothing selected, and into the text being edited.
    for (const bool intoText : {false, true}) {
        SCOPED_TRACE(intoText ? "into a text" : "as a new text");
        Selection().Clear();
        CQN_VeskObjectGroupText* text = nullptr;
        if (intoText) {
            text = Type(u"ab");
            ASSERT_NE(text, nullptr);
            text->SetSelection(1, 1); // the caret between "a" and "b"
        }
        const std::size_t objects = Page().GetRoot()->GetChildCount();
        const std::size_t steps = UndoCount();
        const std::uint64_t before = window->GetMatCanvas()->RedrawCount();
        Run(Command::Paste);
        EXPECT_EQ(window->GetMatCanvas()->RedrawCount() - before, 1u);
        EXPECT_EQ(UndoCount(), steps + 1) << "older steps stay within the undo limit";
        if (text == nullptr)
            text = Selection().GetSingleText();
        ASSERT_NE(text, nullptr);
        std::string expected = intoText ? "a" : "";
        expected += CQN_WideString(pasted).ToUtf8String();
        expected += intoText ? "b" : "";
        EXPECT_EQ(Characters(*text), expected);

        Run(Command::Undo);
        if (intoText) {
            EXPECT_EQ(Characters(*text), "ab");
        }
        EXPECT_EQ(Page().GetRoot()->GetChildCount(), objects) << "one Undo takes the whole paste away";
    }
}

TEST_F(TextTest, SelectedTextAsANameKeepsOnlyPlainCharacters)
{
    Type(u"a b/\u00e9~}");
    CQN_WideString name;
    ASSERT_TRUE(window->GetSelectedTextAsName(name));
    EXPECT_EQ(name.ToUtf8String(), "a_b/__}");
    Selection().Clear();
    EXPECT_FALSE(window->GetSelectedTextAsName(name));
}

TEST_F(TextTest, TheTextSectionOpensJustificationForAFullyJustifiedTextAndOkIsOneStep)
{
    CQN_VeskObjectGroupText* text = Type(u"Hi");
    ASSERT_NE(text, nullptr);
    using Section = CQN_VeskPropertiesSectionUI4Text;
    using J = CQN_VeskTextJustificationDialog;
    Section& section = window->GetPropertiesPanel()->Text();
    CQN_DialogDriver driver(section);
    driver.Click(static_cast<int>(Section::Item::Justify));
    ASSERT_EQ(Selection().GetSingleText()->GetJustification(), TextJustification::Full);
    const int options = static_cast<int>(Section::Item::JustifyOptions);
    ASSERT_TRUE(driver.IsShown(options));
    ASSERT_TRUE(driver.IsEnabled(options)) << "the window's host offers the dialog";
    std::string title;
    PostToInterfaceThread([&title] {
        CQN_Dialog* dialog = GetActiveModalDialog();
        if (dialog == nullptr)
            return;
        title = dialog->GetTitle().ToUtf8();
        CQN_DialogDriver justification(*dialog);
        justification.Choose(J::AdjustList, 0); // between characters too: "Hi" is one word
        justification.Choose(J::WidthList, 0);
        justification.ClearText(J::WidthBox);
        justification.Type(J::WidthBox, "3");
        justification.Click(J::Ok);
    });
    driver.Click(options);
    EXPECT_EQ(title, "Justification");
    EXPECT_EQ(UndoText(), "Undo (Justification)");
    EXPECT_NEAR(Selection().GetSingleText()->GetWidth(), 3.0, 0.05) << "the text fills the custom width (inches)";
}

TEST_F(TextTest, TextSizeIsOneStepThatUndoGivesBack)
{
    CQN_VeskObjectGroupText* text = Type(u"Hi");
    ASSERT_NE(text, nullptr);
    Document().tool_id = 0; // the arrow tool sizes the whole text
    const std::size_t steps = UndoCount();
    double w1 = 0, h1 = 0;
    text->GetSize(w1, h1);
    ASSERT_TRUE(window->SetSelectedTextSize(2.0));
    EXPECT_EQ(UndoText(), "Undo (Font size)");
    EXPECT_EQ(UndoCount(), steps + 1);
    double w2 = 0, h2 = 0;
    text->GetSize(w2, h2);
    EXPECT_NEAR(w2, 2 * w1, 0.05 * w1);
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().size, 2.0);

    Run(Command::Undo);
    double w3 = 0, h3 = 0;
    Selection().GetSingleText()->GetSize(w3, h3);
    EXPECT_NEAR(w3, w1, 1e-6);

    // A shape among the texts: only the default size changes.
    AddSquare(5, 5);
    Selection().Add(Page().GetRoot()->children.front().get());
    const std::size_t before = UndoCount();
    EXPECT_FALSE(window->SetSelectedTextSize(12));
    EXPECT_EQ(UndoCount(), before);
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().size, 12.0);
}

// A size typed into the Text section is one edit: one step, which one Undo
// takes back and one Redo puts back, and the box shows the size in force.
TEST_F(TextTest, ASizeTypedInTheTextSectionIsOneStepThatOneUndoTakesBack)
{
    CQN_VeskObjectGroupText* text = Type(u"Hi");
    ASSERT_NE(text, nullptr);
    window->SetTool(0, 0);
    Document().tool_id = 0;
    using Section = CQN_VeskPropertiesSectionUI4Text;
    CQN_DialogDriver driver(ShownTextSection());
    const int size = static_cast<int>(Section::Item::Size);
    double w1 = 0, h1 = 0;
    text->GetSize(w1, h1);
    const std::size_t steps = UndoCount();
    ASSERT_TRUE(TypeSize(driver, "2"));
    double w2 = 0, h2 = 0;
    text->GetSize(w2, h2);
    ASSERT_GT(w2, 1.5 * w1);
    // Tab takes the focus on to the Width box; leaving that box untouched
    // (for the menu or the canvas) changes nothing and makes no step.
    ASSERT_TRUE(driver.LeaveItem(static_cast<int>(Section::Item::Width)));
    EXPECT_EQ(UndoCount(), steps + 1) << UndoText();

    Run(Command::Undo);
    double w3 = 0, h3 = 0;
    Selection().GetSingleText()->GetSize(w3, h3);
    EXPECT_NEAR(w3, w1, 1e-6) << "one Undo leaves the text at the typed size";
    EXPECT_EQ(driver.Text(size).ToUtf8(), "1.00 in");
    Run(Command::Redo);
    EXPECT_EQ(driver.Text(size).ToUtf8(), "2.00 in");

    // A size from the Text > Size menu is the same: one step, and the box
    // follows it there and back.
    window->DispatchCommand(kFirstTextSizeCommand + 2, {CommandCode::Accelerator, nullptr}); // 3 in
    EXPECT_EQ(UndoCount(), steps + 2) << UndoText();
    EXPECT_EQ(driver.Text(size).ToUtf8(), "3.00 in");
    Run(Command::Undo);
    EXPECT_EQ(driver.Text(size).ToUtf8(), "2.00 in");
}

// With nothing selected, a size typed in the Text section is the size of
// the next text: its caret and its glyphs are half as tall as those of a
// 1 inch text.
TEST_F(TextTest, ASizeTypedWithNothingSelectedSizesTheNextText)
{
    Document().caret = {2.0, 2.0};
    CQN_VeskObjectGroupText* first = Type(u"H");
    ASSERT_NE(first, nullptr);
    const CQN_VeskBounds inch = first->GlyphAt(0)->GetBounds();
    Selection().Clear();
    CQN_DialogDriver driver(ShownTextSection());
    ASSERT_TRUE(TypeSize(driver, "0.5"));
    ASSERT_DOUBLE_EQ(ProcessGlyphAttributes().size, 0.5);
    EXPECT_DOUBLE_EQ(window->GetDefaultFontSize(), 0.5) << "the caret of a new text is as tall as its size";

    Document().caret = {2.0, 6.0};
    CQN_VeskObjectGroupText* next = Type(u"H");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first);
    const CQN_VeskBounds half = next->GlyphAt(0)->GetBounds();
    EXPECT_DOUBLE_EQ(next->GlyphAt(0)->font_size, 0.5);
    EXPECT_NEAR(half.y1 - half.y0, (inch.y1 - inch.y0) / 2, 0.01 * 96);
}

TEST_F(TextTest, ObjectsPlacedInARowStartAtTheRightEdgeOfTheRowSoFar)
{
    using W = CQN_VeskWorkspaceUI;
    ASSERT_TRUE(window->AddObject(documentfixtures::MakeRect(0, 0, 1, 2), W::AddStartRow, 3, 4));
    ASSERT_TRUE(window->AddObject(documentfixtures::MakeRect(0, 0, 2, 1), W::AddContinueRow));
    ASSERT_TRUE(window->AddObject(documentfixtures::MakeRect(0, 0, 1, 1), W::AddContinueRow));
    std::vector<std::pair<double, double>> at;
    for (const auto& child : Page().GetRoot()->children)
        at.push_back(Position(*child));
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{3, 4}, {4, 4}, {6, 4}}));
    EXPECT_EQ(UndoText(), "Undo (Add shape)");
}

TEST_F(TextTest, SnapSwitchesAndLengths)
{
    GetAppOptions().snap_obj = true;
    GetAppOptions().snap_objc = true;
    Run(Command::SnapToObjectBounds);
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::SnapToObjectCenter)));
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::SnapToSubLayers)));
    EXPECT_TRUE(GetAppOptions().snap_objc); // greyed, not changed

    Run(Command::SnapLengthEighthIn);
    EXPECT_DOUBLE_EQ(GetAppOptions().snap_step, 0.125);
    for (const Command item : {Command::SnapLengthNone, Command::SnapLength1In, Command::SnapLengthEighthIn,
                               Command::SnapLength5Mm})
        EXPECT_EQ(window->IsCommandChecked(Id(item)), item == Command::SnapLengthEighthIn) << Id(item);
}

TEST_F(TextTest, StoredSnapSwitchesAndTheShownGridReachTheSnapSettings)
{
    CQN_VeskAppOptions& o = GetAppOptions();
    o.snap_grid = true; // as read from the stored options
    o.snap_guide = false;
    o.user_grid_hdistance = 1;
    o.user_grid_hsubdivisions = 4;
    window->ApplyOptions(true);
    EXPECT_TRUE(SnapSettings().toGrid);
    EXPECT_FALSE(SnapSettings().toGuides);
    EXPECT_DOUBLE_EQ(SnapSettings().gridSpacing, 0.25);
    Run(Command::SnapToGuidelines);
    EXPECT_TRUE(SnapSettings().toGuides);
    Run(Command::SnapToGrid);
    EXPECT_FALSE(SnapSettings().toGrid);
    SnapSettings() = CQN_VeskSnapSettings{};
}

TEST_F(TextTest, ASelectedEmptyTextGoesAsOneStepUnlessATypeToolIsOn)
{
    for (const auto& [tool, kept] : {std::pair{0, false}, std::pair{2, true}}) {
        Document().tool_id = tool;
        auto owned = std::make_unique<CQN_VeskObjectGroupText>();
        CQN_VeskObjectGroupText* empty = owned.get();
        ASSERT_TRUE(Page().AddObject(std::move(owned), 0, nullptr));
        Selection().Clear();
        Selection().Add(empty);
        const std::size_t steps = UndoCount();
        window->OnSelectionChanged();
        EXPECT_EQ(Page().IsEmpty(), !kept) << tool;
        EXPECT_EQ(UndoCount(), steps + (kept ? 0 : 1)) << tool;
        if (!kept) {
            EXPECT_EQ(UndoText(), "Undo (Delete text)");
            ASSERT_TRUE(window->Undo());
            EXPECT_FALSE(Page().IsEmpty()) << "Undo brings the text back";
        }
        Page().SelectAll(true);
        (void)Page().DeleteSelection();
    }
}

TEST_F(TextTest, SelectingATextMakesItsSizeTheNextTextsSize)
{
    CQN_VeskObjectGroupText* text = Type(u"Hi");
    ASSERT_NE(text, nullptr);
    ProcessGlyphAttributes().size = 3.0;
    Selection().Clear();
    Selection().Add(text);
    window->OnSelectionChanged();
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().size, 1.0);
    EXPECT_TRUE(ProcessGlyphAttributes().glyphs.empty());
}

namespace {

TEST_F(TextTest, SplitBySpacesMakesOneTextPerWordInATextFolderAndUndoGivesTheTextBack)
{
    CQN_VeskObjectGroupText* text = Type(u"ab cd");
    ASSERT_NE(text, nullptr);
    Selection().Clear();
    Selection().Add(text);
    Run(Command::SplitTextBySpaces);
    EXPECT_EQ(UndoText(), "Undo (Ungroup)");
    std::vector<std::string> words;
    std::function<void(const CQN_VeskObject&, bool)> walk = [&](const CQN_VeskObject& object, bool inFolder) {
        if (auto* t = dynamic_cast<const CQN_VeskObjectGroupText*>(&object); t != nullptr && inFolder)
            words.push_back(Characters(*t));
        for (const auto& child : object.Children())
            walk(*child, inFolder || object.name == "<Text Folder>");
    };
    walk(*Page().GetRoot(), false);
    EXPECT_EQ(words, (std::vector<std::string>{"ab", "cd"}));
    Run(Command::Undo);
    EXPECT_EQ(UndoText(), "Undo (Add text)");
}

} // namespace

TEST(TextFontTest, NewTextNamesTheFaceItIsDrawnInWhereArialIsMissing)
{
    ASSERT_TRUE(EnsureInterface());
    ProgramFonts program;
    const FontSet& fonts = program.fonts;
    if (fonts.FindFontByName(CQN_WideString("Arial")) != nullptr)
        GTEST_SKIP() << "Arial is installed here";
    ASSERT_NE(fonts.FindFontByName(CQN_WideString("Liberation Sans")), nullptr);
    program.Use(); // the stock "Arial"
    auto window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    ASSERT_TRUE(window->NewDefaultProject());
    EXPECT_EQ(ProcessGlyphAttributes().font.GetFaceName().ToUtf8(), "Liberation Sans");
    ASSERT_TRUE(window->AddGlyph(u'a', 2));
    using Section = CQN_VeskPropertiesSectionUI4Text;
    Section& section = window->GetPropertiesPanel()->Text();
    section.FillFontList(Section::View::All);
    EXPECT_EQ(CQN_DialogDriver(section).Text(static_cast<int>(Section::Item::Font)).ToUtf8(), "Liberation Sans")
        << "the section names the face the text is drawn in, not the first of the list";
    window.reset();
    SetProcessFontSet(nullptr);
    ProcessGlyphAttributes().SetDefaults();
}

/// A main window with a new project over the program's own fonts, and its
/// Text section.
class TextFontWindow : public ::testing::Test
{
protected:
    using Section = CQN_VeskPropertiesSectionUI4Text;

    void SetUp() override
    {
        ASSERT_TRUE(EnsureInterface());
        program.Use();
        window = MakeMainWindow();
        ASSERT_TRUE(window->CreateMainWindow());
        ASSERT_TRUE(window->NewDefaultProject());
    }
    void TearDown() override { window.reset(); }

    Section& TextSection() { return window->GetPropertiesPanel()->Text(); }

    ProgramFonts program;
    const FontSet& fonts = program.fonts;
    std::unique_ptr<CQN_VeskWorkspaceUI> window;
};

TEST_F(TextFontWindow, TheChosenFontIsNamedByTheSectionAndProjectInfoAlsoAfterSaveAndOpen)
{
    ASSERT_GE(fonts.Installed().size(), 3u);
    Section& section = TextSection();
    section.FillFontList(Section::View::All);
    const int font = static_cast<int>(Section::Item::Font);
    CQN_DialogDriver driver(section);
    const int row = section.HasBlankEntry() ? 3 : 2; // the third font of the list
    driver.Choose(font, row);
    const std::string chosen = driver.Text(font).ToUtf8();
    ASSERT_EQ(chosen, fonts.Installed()[2]->GetFaceName().ToUtf8());
    ASSERT_TRUE(window->AddGlyph(u'a', 2));
    const auto usedFonts = [&] {
        FontCountMap counts; // what Project Info lists
        CountObjectFonts(window->GetCurrentPage()->GetRoot(), counts);
        std::vector<std::string> names;
        for (const auto& [name, characters] : counts.counts)
            names.push_back(name.ToUtf8());
        return names;
    };
    EXPECT_EQ(usedFonts(), std::vector<std::string>{chosen});

    const std::string path = (std::filesystem::temp_directory_path() / "chosen-font.vdn6").string();
    ASSERT_TRUE(window->SaveDocumentToPath(CQN_FilePath(path)));
    ASSERT_TRUE(window->CloseAllProjects());
    ProcessGlyphAttributes().SetDefaults(); // the next text would take another font
    ASSERT_TRUE(window->OpenProjectFile(CQN_FilePath(path)));
    EXPECT_EQ(usedFonts(), std::vector<std::string>{chosen}) << "the text keeps its font";
    window->GetCurrentPage()->SelectAll(true);
    window->OnSelectionChanged();
    section.UpdateControls();
    EXPECT_EQ(driver.Text(font).ToUtf8(), chosen) << "the section names the opened text's font";
    std::filesystem::remove(path);
}

// Picking a font for selected texts shows it in the Font box at once, both
// for the whole text (selection tool) and for the characters being typed.
TEST_F(TextFontWindow, AFontPickedForSelectedTextIsShownInTheFontBoxAtOnce)
{
    ASSERT_GE(fonts.Installed().size(), 4u);
    Section& section = TextSection();
    const int font = static_cast<int>(Section::Item::Font);
    CQN_DialogDriver driver(section);
    ASSERT_TRUE(window->AddGlyph(u'a', 2));
    ASSERT_TRUE(window->AddGlyph(u'b', 2));
    CQN_VeskObjectGroupText* text = window->GetCurrentPage()->GetSelection().GetSingleText();
    ASSERT_NE(text, nullptr);
    for (const int tool : {0, 2}) {
        SCOPED_TRACE(tool == 0 ? "selection tool" : "typing");
        window->SetTool(tool, 0);
        window->GetCurrentDocument()->tool_id = tool;
        window->GetCurrentPage()->GetSelection().Clear();
        window->GetCurrentPage()->GetSelection().Add(text);
        window->OnSelectionChanged();
        section.UpdateControls();
        const std::size_t pick = tool == 0 ? 2 : 3; // the third, then the fourth font of the list
        const std::string expected = fonts.Installed()[pick]->GetFaceName().ToUtf8();
        ASSERT_NE(driver.Text(font).ToUtf8(), expected);
        ASSERT_TRUE(driver.Choose(font, static_cast<int>(pick) + (section.HasBlankEntry() ? 1 : 0)));
        EXPECT_EQ(driver.Text(font).ToUtf8(), expected) << "the box names the font just picked";
        EXPECT_EQ(ProcessGlyphAttributes().font.GetFaceName().ToUtf8(), expected);
        if (tool == 0) {
            EXPECT_EQ(text->GlyphAt(0)->Font().GetFaceName().ToUtf8(), expected) << "the text takes it";
        }
    }
}

// A font file put into "My Fonts" while the program runs is offered after the
// Text section's reload button: in the font set, the Text > Font menu and the
// section's list. The file is the program's Liberation Sans with its names
// changed to "Reloadable"; fc-query reads its family and style as
// "Reloadable Sans" and "Regular", which name a font file's face here.
TEST_F(TextFontWindow, ReloadingTheFontsOffersAFontFilePutIntoMyFontsSinceTheStart)
{
    KeptSettings kept;
    const CQN_FilePath folder = fontfixtures::MakeTempFolder("reload-my-fonts");
    GetAppFolders().Set(AppFolder::Fonts, folder);
    GetAppFolders().Set(AppFolder::FontDownloads, CQN_FilePath());
    const CQN_WideString family("Reloadable Sans Regular");
    ASSERT_EQ(fonts.FindFontByName(family), nullptr);
    const CQN_Menu* menu = window->RebuildFontMenu(); // the menu the menu bar shows
    const auto inMenu = [&] {
        for (int i = 0; i < menu->GetItemCount(); ++i)
            if (CQN_WideString text; menu->GetItemText(text, i) && text == family)
                return true;
        return false;
    };
    ASSERT_FALSE(inMenu());

    {
        std::ifstream in(fontfixtures::LiberationFont("LiberationSans-Regular").GetPathUtf8(),
                         std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The names are held once in ASCII and once in UTF-16 (big-endian).
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"Liberation", "Reloadable"},
                                       {std::string("\0L\0i\0b\0e\0r\0a\0t\0i\0o\0n", 20),
                                        std::string("\0R\0e\0l\0o\0a\0d\0a\0b\0l\0e", 20)}})
            for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at))
                bytes.replace(at, from.size(), to);
        std::ofstream(folder.GetPathUtf8() + "/Reloadable.ttf", std::ios::binary) << bytes;
    }
    Section& section = TextSection();
    section.FillFontList(Section::View::All);
    CQN_DialogDriver(section).Click(static_cast<int>(Section::Item::Reload));

    EXPECT_NE(fonts.FindFontByName(family), nullptr) << "the font set";
    EXPECT_TRUE(inMenu()) << "Text > Font";
    CQN_ControlDropList list;
    ASSERT_TRUE(list.AttachToDialogItem(static_cast<int>(Section::Item::Font), section));
    EXPECT_GE(list.FindStringExact(family), 0) << "the section's list";
    EXPECT_NE(fonts.FindFontByName(CQN_WideString("Liberation Serif")), nullptr)
        << "the program's own fonts stay";
}

TEST_F(TextTest, TheProjectsFontListFollowsTheFontsTheTextsUse)
{
    using Section = CQN_VeskPropertiesSectionUI4Text;
    Section& section = window->GetPropertiesPanel()->Text();
    section.FillFontList(Section::View::Project);
    CQN_ControlDropList list;
    ASSERT_TRUE(list.AttachToDialogItem(static_cast<int>(Section::Item::Font), section));
    // The rows of the projects' fonts, without the entry above them that names
    // a current font the list lacks.
    const auto listed = [&] { return list.GetCount() - (section.HasBlankEntry() ? 1 : 0); };
    const int before = listed();
    CQN_VeskControlMat* canvas = window->GetMatCanvas();
    ASSERT_NE(canvas, nullptr);

    // Edit > Delete, and the Delete key on the mat with the selection tool.
    for (const bool key : {false, true}) {
        // The first glyph in a font brings that font into the projects' list.
        window->SetTool(2, 0);
        Type(u"a");
        EXPECT_EQ(listed(), before + 1) << key;
        // Deleting the text takes it out again.
        window->SetTool(0, 0);
        Page().SelectAll(true);
        if (key)
            EXPECT_TRUE(canvas->HandleKeyDown(kKeyDelete));
        else
            ASSERT_TRUE(window->DeleteSelectedObjects());
        EXPECT_TRUE(Selection().IsEmpty()) << key;
        EXPECT_EQ(listed(), before) << key;
    }
}

TEST_F(TextTest, CopyInATypeToolCopiesTheSelectedCharactersAndNoObjects)
{
    /// The desktop clipboard, keeping the text put on it.
    class Board : public CQN_Clipboard
    {
    public:
        bool SetText(const CQN_WideString& value) override
        {
            text = value.ToUtf8String();
            return true;
        }
        std::string text = "(nothing)";
    };
    auto owned = std::make_unique<Board>();
    Board& board = *owned;
    window->SetClipboard(std::move(owned));

    CQN_VeskObjectGroupText* text = Type(u"Hello");
    ASSERT_NE(text, nullptr);
    window->SetTool(2, 0);
    // Caret and selection end both at the start: the whole text.
    text->MoveCursorToStart(true);
    ASSERT_TRUE(window->Copy());
    EXPECT_EQ(board.text, "Hello");
    EXPECT_TRUE(window->GetObjectClipboard().Objects().empty()) << "no objects were copied";
}

TEST_F(TextTest, TextSizeItemsSizeTheSelectedTextInInches)
{
    CQN_VeskObjectGroupText* text = Type(u"Hi");
    ASSERT_NE(text, nullptr);
    Run(static_cast<Command>(kFirstTextSizeCommand + 5)); // "6"
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().size, 6.0);
    EXPECT_EQ(UndoText(), "Undo (Font size)");

    // Other... asks; OK keeps the size it shows.
    ScriptDialogs();
    scripts[CQN_VeskFontSizeDialog::kTemplate].push_back([](CQN_Dialog&, CQN_DialogDriver& d) {
        d.ClearText(static_cast<int>(CQN_VeskFontSizeDialog::Item::Size));
        d.Type(static_cast<int>(CQN_VeskFontSizeDialog::Item::Size), "2.5");
        d.Click(kIdOk);
    });
    Run(Command::TextSizeOther);
    EXPECT_EQ(shown, std::vector<int>{CQN_VeskFontSizeDialog::kTemplate});
    EXPECT_DOUBLE_EQ(ProcessGlyphAttributes().size, 2.5);
}

TEST_F(TextTest, FontPreviewIsOfferedForATextSelection)
{
    const int preview = Id(Command::ShowFontPreview);
    CQN_VeskObjectGroupText* text = Type(u"Hi");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(window->IsCommandEnabled(preview));
    std::vector<std::pair<int, int>> runs; // template, dialog number
    window->dialogRunner = [&runs](CQN_Dialog&, int templateNumber, int dialogNumber) {
        runs.emplace_back(templateNumber, dialogNumber);
        return kIdCancel;
    };
    Run(Command::ShowFontPreview);
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{866, 2995}}));
    CQN_VeskObject* square = AddSquare(4, 4); // text and shape
    EXPECT_FALSE(window->IsCommandEnabled(preview));
    Selection().Clear();
    Selection().Add(square);
    EXPECT_FALSE(window->IsCommandEnabled(preview));
    Selection().Clear();
    EXPECT_FALSE(window->IsCommandEnabled(preview));
}

TEST_F(TextTest, TypedTextTakesTheFillAndStrokeOfNewShapes)
{
    StyleRecord& style = DefaultStyle();
    const CQN_Color fill = style.fill_color, stroke = style.stroke_color;
    const FillType fillType = style.fill_type;
    const StrokeType strokeType = style.stroke_type;
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), blue = CQN_Color::FromRgb(0, 0, 1);
    style.fill_type = FillType::Color;
    style.fill_color = red;
    style.stroke_type = StrokeType::Color;
    style.stroke_color = blue;
    CQN_VeskObjectGroupText* text = Type(u"ab");
    ASSERT_NE(text, nullptr);
    for (CQN_VeskObject* object :
         {static_cast<CQN_VeskObject*>(text), static_cast<CQN_VeskObject*>(text->GlyphAt(1))}) {
        CQN_Color color;
        object->GetFillColor(color);
        EXPECT_EQ(color, red);
        object->GetStrokeColor(color);
        EXPECT_EQ(color, blue);
        FillType type = FillType::None;
        object->GetFillType(type);
        EXPECT_EQ(type, FillType::Color);
    }
    style.fill_color = fill;
    style.stroke_color = stroke;
    style.fill_type = fillType;
    style.stroke_type = strokeType;
}

// A character typed into a text takes that text's looks; the rest of the text
// keeps its own, whatever new shapes would take now, and Undo gives back the
// text exactly as it was: its characters, its colours and its name.
TEST_F(TextTest, TypingIntoATextKeepsItsColoursAndUndoGivesBackTheTextAsItWas)
{
    StyleRecord& style = DefaultStyle();
    const CQN_Color fill = style.fill_color, stroke = style.stroke_color;
    const FillType fillType = style.fill_type;
    const StrokeType strokeType = style.stroke_type;
    const CQN_Color black = CQN_Color::FromRgb(0, 0, 0), green = CQN_Color::FromRgb(0, 1, 0),
                    red = CQN_Color::FromRgb(1, 0, 0), blue = CQN_Color::FromRgb(0, 0, 1);
    constexpr std::uint32_t kBlack = 0x000000, kGreen = 0x00ff00; // 0x00BBGGRR
    const auto ref = [](CQN_Color color) { return color.ToColorRef(); };
    style.fill_type = FillType::Color;
    style.stroke_type = StrokeType::Color;
    for (const std::int32_t tool : {2, 29}) { // plain and arched
        SCOPED_TRACE(tool);
        Page().SelectAll(true);
        (void)Page().DeleteSelection();
        Selection().Clear();
        Document().caret = {3.0, 3.0};
        style.fill_color = black;
        style.stroke_color = green;
        ASSERT_TRUE(window->AddGlyph(u'A', tool));
        ASSERT_TRUE(window->AddGlyph(u'B', tool));
        CQN_VeskObjectGroupText* text = Selection().GetSingleText();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->name.ToUtf8String(), "AB");
        // New shapes have since taken other colours.
        style.fill_color = red;
        style.stroke_color = blue;
        const auto expectLooks = [&](const char* when) {
            EXPECT_EQ(ref(text->fill_color), kBlack) << when;
            EXPECT_EQ(ref(text->stroke_color), kGreen) << when;
            for (int i = 0; i < text->GlyphCount(); ++i) {
                EXPECT_EQ(ref(text->GlyphAt(i)->fill_color), kBlack) << when << " glyph " << i;
                EXPECT_EQ(ref(text->GlyphAt(i)->stroke_color), kGreen) << when << " glyph " << i;
            }
        };
        ASSERT_TRUE(window->AddGlyph(u'C', tool));
        ASSERT_EQ(Characters(*text), "ABC");
        EXPECT_EQ(text->name.ToUtf8String(), "ABC");
        expectLooks("typed");
        ASSERT_TRUE(window->Undo());
        text = Selection().GetSingleText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Characters(*text), "AB");
        EXPECT_EQ(text->name.ToUtf8String(), "AB");
        expectLooks("undone");
    }

    // A gradient is fitted again across the text a glyph joins; Undo gives
    // the earlier glyphs the gradient they had.
    Page().SelectAll(true);
    (void)Page().DeleteSelection();
    Selection().Clear();
    style.fill_type = FillType::Gradient;
    Document().caret = {3.0, 3.0};
    ASSERT_TRUE(window->AddGlyph(u'H', 2));
    CQN_VeskObjectGroupText* text = Selection().GetSingleText();
    ASSERT_NE(text, nullptr);
    const auto line = [&] {
        const auto& gradient = text->GlyphAt(0)->side.Get().gradient_fill;
        return gradient ? gradient->Displayed() : GradientPoints{};
    };
    const GradientPoints before = line();
    ASSERT_TRUE(window->AddGlyph(u'i', 2));
    EXPECT_GT(line().end.x, before.end.x + 1.0) << "the gradient spans both glyphs";
    ASSERT_TRUE(window->Undo());
    EXPECT_EQ(line().start.x, before.start.x);
    EXPECT_EQ(line().end.x, before.end.x);
    EXPECT_EQ(line().start.y, before.start.y);
    style.fill_color = fill;
    style.stroke_color = stroke;
    style.fill_type = fillType;
    style.stroke_type = strokeType;
}

TEST_F(TextTest, TypingIntoATextTheSelectionToolPickedContinuesItsLine)
{
    Document().caret = {3.0, 3.0};
    CQN_VeskObjectGroupText* text = Type(u"q");
    ASSERT_NE(text, nullptr);
    const CQN_VeskBounds before = text->GetBounds();
    ASSERT_GT(before.x0, 2.5 * 96) << "the text stands at the caret";

    // A click on the text with the selection tool, as a user picks it.
    ArrowClickAtCentre(before, false);
    ASSERT_EQ(Selection().GetSingleText(), text);

    // Then a character typed at its end: the line goes on right of the "q".
    text->SetCursor(text->GlyphCount());
    ASSERT_TRUE(window->AddGlyph(u'r', 2));
    const CQN_VeskBounds after = text->GetBounds();
    EXPECT_NEAR(after.x0, before.x0, 0.01 * 96);
    EXPECT_LT(after.x1 - after.x0, 96.0) << "\"qr\" at 1 inch is narrower than an inch";
    EXPECT_GT(after.y0, 2.0 * 96) << "no glyph above the text's line";
    EXPECT_GE(text->GlyphAt(1)->GetBounds().x0, before.x0 + 0.3 * 96) << "\"r\" stands after the \"q\"";
}

TEST_F(TextTest, TypingAfterASelectionToolDoubleClickReplacesTheTextWhereItStands)
{
    Document().caret = {3.0, 3.0};
    CQN_VeskObjectGroupText* text = Type(u"q");
    ASSERT_NE(text, nullptr);
    const CQN_VeskBounds before = text->GetBounds();

    // The double click hands the text to the Type tool with every character
    // selected; what is typed then replaces them on the same line.
    ArrowClickAtCentre(before, true);
    ASSERT_EQ(Document().tool_id, 2);
    ASSERT_EQ(Selection().GetSingleText(), text);
    ASSERT_TRUE(window->GetMatCanvas()->OnCharInput(U'r'));
    EXPECT_EQ(Characters(*text), "r");
    const CQN_VeskBounds after = text->GetBounds();
    // "q" and "r" of Liberation Sans both start within 0.1 em of the origin
    // and both reach the x-height.
    EXPECT_NEAR(after.x0, before.x0, 0.1 * 96);
    EXPECT_NEAR(after.y0, before.y0, 0.05 * 96);
}

// A placed picture's frame has neither fill nor stroke. Selecting it and
// then typing on the empty mat must still give a text that draws: the
// letters (and shapes drawn after) do not take the picture's "none".
TEST_F(TextTest, TextTypedAfterAPictureWasSelectedStaysVisible)
{
    // The style the user had: black letters without an outline.
    DefaultStyle().fill_type = FillType::Color;
    DefaultStyle().fill_color = CQN_Color::FromRgb(0, 0, 0);
    DefaultStyle().stroke_type = StrokeType::None;
    const std::filesystem::path file = std::filesystem::path(std::getenv("TMPDIR")) / "typed-after.png";
    std::vector<std::uint8_t> pixels(30 * 20 * 3, 200);
    ASSERT_TRUE(PngWriteToFile(30, 20, 24, pixels.data(), file.string()));
    ASSERT_TRUE(window->ImportFile(CQN_FilePath(file.string())));
    ASSERT_FALSE(Selection().IsEmpty()) << "the picture placed is selected";
    window->UpdateWorkspacePanels();
    Selection().Clear();
    window->UpdateWorkspacePanels();
    CQN_VeskObjectGroupText* text = Type(u"A");
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->Children().empty());
    const CQN_VeskObject& glyph = *text->Children().front();
    EXPECT_TRUE(glyph.fill_type != FillType::None || glyph.stroke_type != StrokeType::None)
        << "the typed letter has neither fill nor stroke";
    EXPECT_EQ(glyph.fill_type, FillType::Color) << "the letter keeps the style from before the picture";
}

// Two selected texts of different sizes: the Text section shows an empty size
// box only while the current attributes mark the size mixed; what the texts
// share stays unmarked.
TEST_F(TextTest, SelectingTextsOfDifferentSizesMarksTheSizeMixed)
{
    CQN_VeskObjectGroupText* first = Type(u"Hi");
    ASSERT_NE(first, nullptr);
    Selection().Clear();
    CQN_VeskObjectGroupText* second = Type(u"Yo");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    Selection().SetTextSize(2.0, true, nullptr);
    ASSERT_NE(first->GlyphAt(0)->font_size, second->GlyphAt(0)->font_size);
    Selection().Clear();
    Selection().Add(first);
    Selection().Add(second);
    window->OnSelectionChanged();
    EXPECT_TRUE(ProcessGlyphAttributes().IsMixed(GlyphAttribute::Size));
    EXPECT_FALSE(ProcessGlyphAttributes().IsMixed(GlyphAttribute::Font));
    EXPECT_FALSE(ProcessGlyphAttributes().IsMixed(GlyphAttribute::Tracking));
    using Section = CQN_VeskPropertiesSectionUI4Text;
    Section& section = window->GetPropertiesPanel()->Text();
    section.UpdateControls();
    CQN_DialogDriver driver(section);
    EXPECT_EQ(driver.Text(static_cast<int>(Section::Item::Size)).ToUtf8String(), "");
    EXPECT_EQ(driver.Text(static_cast<int>(Section::Item::Tracking)).ToUtf8String(), "100.00 %");
}

// With the text tool current, a font chosen for the selected characters of
// the text being typed goes to those characters only.
TEST_F(TextTest, AFontChosenWhileTypingGoesToTheSelectedCharactersOnly)
{
    CQN_VeskObjectGroupText* text = Type(u"ABCD");
    ASSERT_NE(text, nullptr);
    window->GetCurrentDocument()->tool_id = 2; // the text tool
    text->SetSelection(2, 3);                   // "C"
    FontRecord serif;
    ASSERT_TRUE(serif.LoadFromFile(fontfixtures::LiberationFont("LiberationSerif-Regular")));
    const std::string sansFace = text->GlyphAt(0)->Font().GetFaceName().ToUtf8String();
    const std::string serifFace = serif.GetFaceName().ToUtf8String();
    ASSERT_NE(sansFace, serifFace);

    window->GetPanelHost()->SelectFont(&serif, 0, CQN_VeskPanelHost::kSelectFontUndo | 1);
    std::vector<std::string> faces;
    for (int i = 0; i < text->GlyphCount(); ++i)
        faces.push_back(text->GlyphAt(i)->Font().GetFaceName().ToUtf8String());
    EXPECT_EQ(faces, (std::vector<std::string>{sansFace, sansFace, serifFace, sansFace}));
}

// A font chosen from the Text section while typing stays shown at the caret
// (the caret does not take the font of the character it lands on); one chosen
// from the menus, or with the arrow tool, does not hold the caret.
TEST_F(TextTest, AFontChosenWhileTypingHoldsTheCaretFontOnlyFromTheTextSection)
{
    CQN_VeskObjectGroupText* text = Type(u"AB");
    ASSERT_NE(text, nullptr);
    FontRecord serif;
    ASSERT_TRUE(serif.LoadFromFile(fontfixtures::LiberationFont("LiberationSerif-Regular")));
    CQN_VeskControlMat* canvas = window->GetMatCanvas();
    ASSERT_NE(canvas, nullptr);
    struct Case {
        int tool;
        unsigned flags;
        bool held;
    };
    for (const Case& c : {Case{2, CQN_VeskPanelHost::kSelectFontUndo | 2, true}, Case{2, 4, true},
                          Case{2, CQN_VeskPanelHost::kSelectFontUndo | 1, false},
                          Case{2, CQN_VeskPanelHost::kSelectFontUndo | 0x10, false},
                          Case{0, CQN_VeskPanelHost::kSelectFontUndo | 2, false}}) {
        window->GetCurrentDocument()->tool_id = c.tool;
        canvas->fontJustChosen = !c.held;
        window->GetPanelHost()->SelectFont(&serif, 0, c.flags);
        EXPECT_EQ(canvas->fontJustChosen, c.held) << "tool " << c.tool << " flags " << c.flags;
    }
}

// A text whose characters were all deleted has no fill or stroke to show.
// Taken as the style, it would make every shape and text made after it
// invisible; the next rectangle keeps the style from before the text.
TEST_F(TextTest, ATextEmptiedWithBackspaceLeavesTheStyleOfNewShapes)
{
    const CQN_Color red = CQN_Color::FromRgb(1, 0, 0), black = CQN_Color::FromRgb(0, 0, 0);
    DefaultStyle().fill_type = FillType::Color;
    DefaultStyle().fill_color = red;
    DefaultStyle().stroke_type = StrokeType::Color;
    DefaultStyle().stroke_color = black;
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    StartTypingAt(3.0, 3.0);
    ASSERT_TRUE(canvas.OnCharInput(U'a'));
    ASSERT_TRUE(canvas.OnCharInput(U'b'));
    ASSERT_TRUE(canvas.OnBackspaceKey());
    ASSERT_TRUE(canvas.OnBackspaceKey());
    window->SetTool(0, 0);
    ASSERT_TRUE(Page().IsEmpty()) << "the emptied text is gone";
    EXPECT_EQ(DefaultStyle().fill_type, FillType::Color);
    EXPECT_EQ(DefaultStyle().stroke_type, StrokeType::Color);

    canvas.SelectTool(static_cast<int>(ToolId::ShapeRect), false);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    canvas.MatToDevice(4, 4, x0, y0);
    canvas.MatToDevice(5, 5, x1, y1);
    (void)canvas.OnMouseDown(static_cast<int>(x0), static_cast<int>(y0), 0);
    (void)canvas.OnMouseMove(static_cast<int>(x1), static_cast<int>(y1), 0);
    (void)canvas.OnMouseUp(static_cast<int>(x1), static_cast<int>(y1), 0);
    ASSERT_EQ(Selection().Count(), 1u);
    CQN_VeskObject& rectangle = *Selection().GetObject(0);
    EXPECT_EQ(rectangle.fill_type, FillType::Color);
    EXPECT_EQ(rectangle.fill_color, red);
    EXPECT_EQ(rectangle.stroke_type, StrokeType::Color);
    EXPECT_EQ(rectangle.stroke_color, black);
}

// Choosing Skew is one step "Text rotate", and the section shows Skew with
// its Y-axis angle box once the step is in.
TEST_F(TextTest, ChoosingSkewShowsSkewAndTheYAxisAngleBox)
{
    ASSERT_NE(Type(u"Hi"), nullptr);
    window->SetTool(0, 0);
    Document().tool_id = 0;
    using Section = CQN_VeskPropertiesSectionUI4Text;
    CQN_DialogDriver driver(ShownTextSection());
    const int rotate = static_cast<int>(Section::Item::RotateType);
    const int skewAngle = static_cast<int>(Section::Item::SkewAngle);
    ASSERT_EQ(driver.Text(rotate).ToUtf8(), "Rotate");
    ASSERT_FALSE(driver.IsShown(skewAngle));
    ASSERT_TRUE(driver.Choose(rotate, 1));
    EXPECT_EQ(UndoText(), "Undo (Text rotate)");
    EXPECT_EQ(driver.Text(rotate).ToUtf8(), "Skew");
    EXPECT_TRUE(driver.IsShown(skewAngle));
    EXPECT_EQ(Selection().GetSingleText()->GlyphAt(0)->rotate_type, RotateType::Skew);
}

// A text typed with a gradient fill keeps its gradient over its letters
// through a size change in the Text section, its Undo and its Redo: the
// gradient is fitted where the text stands, and no later layout moves it
// off by the text's own placement.
TEST_F(TextTest, AGradientTextKeepsItsGradientThroughASizeChangeUndoAndRedo)
{
    StyleRecord& style = DefaultStyle();
    const FillType fillType = style.fill_type;
    style.fill_type = FillType::Gradient;
    Document().caret = {2.0, 2.0}; // away from the page's corner
    CQN_VeskObjectGroupText* typed = Type(u"Hi");
    style.fill_type = fillType;
    ASSERT_NE(typed, nullptr);
    window->SetTool(0, 0);
    Document().tool_id = 0;
    // The gradient line of each glyph, as drawn.
    const auto lines = [&] {
        std::vector<GradientPoints> out;
        const CQN_VeskObjectGroupText* text = Selection().GetSingleText();
        for (int i = 0; i < text->GlyphCount(); ++i) {
            const auto& gradient = text->GlyphAt(i)->side.Get().gradient_fill;
            EXPECT_TRUE(gradient) << i;
            if (gradient)
                out.push_back(gradient->Displayed());
        }
        return out;
    };
    const CQN_VeskBounds box = typed->GetBounds();
    const std::vector<GradientPoints> typedLines = lines();
    ASSERT_EQ(typedLines.size(), 2u);
    // Fitted to the text: a horizontal line from its left edge to its right
    // edge, through its middle.
    EXPECT_NEAR(typedLines[0].start.x, box.x0, 1.0);
    EXPECT_NEAR(typedLines[0].end.x, box.x1, 1.0);
    EXPECT_NEAR(typedLines[0].start.y, (box.y0 + box.y1) / 2, 1.0);

    CQN_DialogDriver driver(ShownTextSection());
    ASSERT_TRUE(TypeSize(driver, "2"));
    const std::vector<GradientPoints> sizedLines = lines();
    ASSERT_EQ(sizedLines.size(), 2u);
    // The first letter grows from where it stood: its gradient stays there,
    // across the letters.
    EXPECT_NEAR(sizedLines[0].start.x, typedLines[0].start.x, 1e-6);
    EXPECT_NEAR(sizedLines[0].start.y, typedLines[0].start.y, 1e-6);
    const CQN_VeskBounds sized = Selection().GetSingleText()->GetBounds();
    EXPECT_GT(sizedLines[0].start.y, sized.y0);
    EXPECT_LT(sizedLines[0].start.y, sized.y1);

    Run(Command::Undo);
    EXPECT_EQ(lines(), typedLines);
    Run(Command::Redo);
    EXPECT_EQ(lines(), sizedLines);
}

TEST(TextFontTest, AFontFileLoadedByHandLeavesTheTextSectionOnTheFontItShowed)
{
    ASSERT_TRUE(EnsureInterface());
    const std::string resources = std::getenv("VARDENO_RESOURCES");
    // The set lacks the face about to be loaded, which sorts before the
    // face the next text takes. Faces are named by family and style, as
    // the files' name tables give them.
    FontSet fonts;
    for (const char* file :
         {"/fonts/outline/LiberationSerif-Regular.ttf", "/fonts/single-line/VardenoSingleLine.opf"}) {
        auto record = std::make_unique<FontRecord>();
        ASSERT_TRUE(record->LoadFromFile(CQN_FilePath(resources + file))) << file;
        fonts.AddInstalledFont(std::move(record));
    }
    ASSERT_TRUE(fonts.SortFonts());
    SetProcessFontSet(&fonts);
    ProcessGlyphAttributes().SetDefaults();
    ASSERT_TRUE(
        ProcessGlyphAttributes().font.LoadFromFile(fontfixtures::LiberationFont("LiberationSerif-Regular")));
    SetMessageBoxResponder([](const MessageBoxInfo&) { return kIdOk; });
    auto window = MakeMainWindow();
    ASSERT_TRUE(window->CreateMainWindow());
    ASSERT_TRUE(window->NewDefaultProject());
    using Section = CQN_VeskPropertiesSectionUI4Text;
    Section& section = window->GetPropertiesPanel()->Text();
    const int font = static_cast<int>(Section::Item::Font);
    CQN_DialogDriver driver(section);
    ASSERT_EQ(driver.Text(font).ToUtf8(), "Liberation Serif Regular");

    ASSERT_TRUE(
        window->LoadFontFileFromPath(CQN_FilePath(resources + "/fonts/outline/LiberationSans-Regular.ttf")));
    EXPECT_EQ(driver.Text(font).ToUtf8(), "Liberation Serif Regular");
    // The rows are the set's as it is now: the first is the face just loaded,
    // and choosing it makes that face current.
    ASSERT_TRUE(driver.Choose(font, section.HasBlankEntry() ? 1 : 0));
    EXPECT_EQ(driver.Text(font).ToUtf8(), "Liberation Sans Regular");
    EXPECT_EQ(ProcessGlyphAttributes().font.GetFaceName().ToUtf8(), "Liberation Sans Regular");
    window.reset();
    SetMessageBoxResponder({});
    SetProcessFontSet(nullptr);
    ProcessGlyphAttributes().SetDefaults();
}
