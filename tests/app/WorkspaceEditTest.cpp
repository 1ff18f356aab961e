// The Edit menu: undo steps and their captions, copy, cut and the pastes,
// and what a paste takes from the desktop clipboard.
#include "app/Commands.h"
#include "app/WorkspaceBars.h"
#include "app/WorkspaceFixture.h"
#include "canvas/tools/Tool.h"
#include "model/object/ObjectTypes.h"
#include "model/pattern/PatternFill.h"
#include "model/pen/Pen.h"
#include "panels/bars/QuickbarUI.h"
#include "ui/core/Keys.h"

#include "document/undo/UndoAction.h"
#include "imaging/Image.h"
#include "model/TextFixtures.h"
#include "model/image/ObjectImage.h"
#include "model/text/ObjectGroupTextArch.h"
#include "ui/core/Clipboard.h"

#include <fstream>

namespace {

/// A desktop clipboard that holds what the test puts there.
class FakeClipboard : public CQN_Clipboard
{
public:
    ClipboardContent content = ClipboardContent::None;
    CQN_WideString text;
    CQN_FilePath bitmapFile;

    bool Clear() override
    {
        content = ClipboardContent::None;
        return true;
    }
    bool SetText(const CQN_WideString& value) override
    {
        text = value;
        content = ClipboardContent::Text;
        return true;
    }
    bool GetText(CQN_WideString& out) override
    {
        out = text;
        return content == ClipboardContent::Text;
    }
    bool GetBitmapAsFile(CQN_FilePath& path) override
    {
        path = bitmapFile;
        return content == ClipboardContent::Bitmap && !bitmapFile.IsEmpty();
    }
    ClipboardContent FindAvailableFormat(int, std::string*) override { return content; }
    bool ProbeText() override { return readable; }
    bool readable = true; ///< false: the desktop's clipboard cannot be read at all
    bool IsAvailable(int kind) override
    {
        return (kind == 1 && content == ClipboardContent::Text) || (kind == 2 && content == ClipboardContent::Bitmap);
    }
};

class EditTest : public WorkspaceFixture
{
};

} // namespace

TEST_F(EditTest, EachPasteLandsAQuarterInchFurtherAndInPlacePastesOnTheCopy)
{
    CQN_VeskObject* square = AddSquare(2, 3);
    square->name = CQN_WideString("Square"); // an unnamed object is pasted unnamed
    Run(Command::Copy);
    ASSERT_TRUE(window->IsCommandEnabled(Id(Command::Paste)));
    for (const double offset : {0.25, 0.5, 0.75}) {
        Run(Command::Paste);
        ASSERT_EQ(Selection().Count(), 1u);
        const auto [x, y] = Position(*Selection().GetObject(0));
        EXPECT_NEAR(x, 2 + offset, 1e-9);
        EXPECT_NEAR(y, 3 + offset, 1e-9);
    }
    EXPECT_EQ(Page().GetRoot()->children.size(), 4u);
    EXPECT_EQ(UndoText(), "Undo (Paste)");
    EXPECT_EQ(Selection().GetObject(0)->name.ToUtf8String(), square->name.ToUtf8String() + " (3)");

    Run(Command::PasteInPlace);
    const auto [x, y] = Position(*Selection().GetObject(0));
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 3, 1e-9);
    EXPECT_EQ(UndoText(), "Undo (Paste in Place)");

    // Each paste is its own step.
    Run(Command::Undo);
    Run(Command::Undo);
    EXPECT_EQ(Page().GetRoot()->children.size(), 3u);
}

TEST_F(EditTest, RedoLastsUntilTheNextStep)
{
    AddSquare(1, 1);
    Run(Command::Copy);
    Run(Command::Paste);
    Run(Command::Paste);
    Run(Command::Undo);
    Run(Command::Undo);
    Run(Command::Redo);
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::Redo)));
    EXPECT_EQ(window->CommandText(Id(Command::Redo), CQN_WideString("Redo")).ToUtf8String(),
              "Redo (Paste)");
    Run(Command::PasteInPlace);
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Redo)));
    EXPECT_EQ(UndoCount(), 2u);
}

TEST_F(EditTest, APastedArchedTextKeepsItsArchThroughUndoAndRedo)
{
    const double keptRadius = LastArchRadius;
    const int keptPosition = LastArchTextPosition;
    auto text = std::make_unique<CQN_VeskObjectGroupTextArch>(5.0, ArchType::Inside);
    ASSERT_TRUE(text->InsertGlyph(textfixtures::MakeBoxGlyph(u'C', 0.5)));
    CQN_VeskObject* source = text.get();
    ASSERT_TRUE(Page().AddObject(std::move(text), 0, nullptr));
    Selection().Add(source);
    Run(Command::Copy);
    // The arch section last showed another arch.
    LastArchRadius = 2.0;
    LastArchTextPosition = 0;
    Run(Command::Paste);
    ASSERT_EQ(Selection().Count(), 1u);
    auto* pasted = dynamic_cast<CQN_VeskObjectGroupTextArch*>(Selection().GetObject(0));
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted, source);
    const auto arch = [&] {
        auto* last = dynamic_cast<CQN_VeskObjectGroupTextArch*>(Page().GetRoot()->children.back().get());
        return last ? std::pair(last->GetArchRadius(), last->GetArchType()) : std::pair(0.0, ArchType::Other);
    };
    EXPECT_EQ(arch(), std::pair(5.0, ArchType::Inside));
    Run(Command::Undo);
    EXPECT_EQ(Page().GetRoot()->children.size(), 1u);
    Run(Command::Redo);
    ASSERT_EQ(Page().GetRoot()->children.size(), 2u);
    EXPECT_EQ(arch(), std::pair(5.0, ArchType::Inside));
    LastArchRadius = keptRadius;
    LastArchTextPosition = keptPosition;
}

TEST_F(EditTest, CutTakesTheSelectionAndACutOfNothingLeavesNoStep)
{
    AddSquare(1, 1);
    Run(Command::Cut);
    EXPECT_TRUE(Page().IsEmpty());
    EXPECT_EQ(UndoText(), "Undo (Cut)");
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::Paste)));

    // Nothing selected: Cut is off, and run anyway it adds no step.
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Cut)));
    EXPECT_FALSE(window->Cut());
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoText(), "Undo (Cut)");

    Run(Command::Undo);
    EXPECT_EQ(Page().GetRoot()->children.size(), 1u);
}

TEST_F(EditTest, CopiedObjectsPasteIntoAnotherProject)
{
    AddSquare(4, 5);
    Run(Command::Copy);
    Run(Command::NewProject);
    ASSERT_EQ(window->DocumentCount(), 2u);
    ASSERT_TRUE(Page().IsEmpty());
    Run(Command::PasteInPlace);
    ASSERT_EQ(Page().GetRoot()->children.size(), 1u);
    const auto [x, y] = Position(*Page().GetRoot()->children.front());
    EXPECT_NEAR(x, 4, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
}

TEST_F(EditTest, PasteTakesWhatTheDesktopClipboardHoldsFirst)
{
    auto owned = std::make_unique<FakeClipboard>();
    FakeClipboard& board = *owned;
    window->SetClipboard(std::move(owned));

    // Nothing copied and nothing on the clipboard: Paste is off.
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Paste)));

    // A picture of another program enables Paste.
    const std::string bmp = std::string(std::getenv("TMPDIR")) + "/cb1.bmp";
    board.content = ClipboardContent::Bitmap;
    board.bitmapFile = CQN_FilePath(bmp);
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::Paste)));
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::PasteInPlace)));

    // Copied objects, then another program's text: Paste in Place still
    // takes the objects.
    AddSquare(1, 1);
    Run(Command::Copy);
    board.SetText(CQN_WideString("x"));
    Run(Command::PasteInPlace);
    EXPECT_EQ(Page().GetRoot()->children.size(), 2u);

    // An empty or unreadable clipboard pastes nothing at all, not even the
    // objects copied last, and Paste is greyed.
    board.content = ClipboardContent::None;
    const std::size_t before = UndoCount();
    for (const bool readable : {true, false}) {
        board.readable = readable;
        EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Paste))) << "readable " << readable;
        Run(Command::Paste);
        EXPECT_EQ(UndoCount(), before) << "readable " << readable;
        EXPECT_EQ(Page().GetRoot()->children.size(), 2u);
    }
}

// Another program's picture arrives as a BMP file; Paste places it as one
// picture object, pixel for pixel, in one undo step.
TEST_F(EditTest, PasteOfAnotherProgramsPicturePlacesItsPixels)
{
    auto owned = std::make_unique<FakeClipboard>();
    FakeClipboard& board = *owned;
    window->SetClipboard(std::move(owned));

    // A 2 x 2 BMP written by hand: red, green over blue, white. Rows are
    // stored bottom up as blue, green, red and padded to four bytes.
    const std::string bmp = std::string(std::getenv("TMPDIR")) + "/cb7.bmp";
    const unsigned char bytes[] = {
        'B',  'M', 70,   0,    0,    0,    0, 0, 0, 0, 54, 0, 0, 0,                    // file header
        40,   0,   0,    0,    2,    0,    0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, // size, planes, depth
        16,   0,   0,    0,    0,    0,    0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, // image size ...
        0xFF, 0,   0,    0xFF, 0xFF, 0xFF, 0, 0,                                       // bottom: blue, white
        0,    0,   0xFF, 0,    0xFF, 0,    0, 0};                                      // top: red, green
    std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    board.content = ClipboardContent::Bitmap;
    board.bitmapFile = CQN_FilePath(bmp);

    const std::size_t steps = UndoCount();
    Run(Command::Paste);
    EXPECT_EQ(UndoCount(), steps + 1);
    std::vector<const CQN_VeskObjectImage*> pictures;
    for (const auto& layer : Page().GetRoot()->Children()) {
        if (auto* image = dynamic_cast<const CQN_VeskObjectImage*>(layer.get()))
            pictures.push_back(image);
        for (const auto& object : layer->Children())
            if (auto* image = dynamic_cast<const CQN_VeskObjectImage*>(object.get()))
                pictures.push_back(image);
    }
    ASSERT_EQ(pictures.size(), 1u);
    const CQN_Image* picture = pictures[0]->GetPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 2);
    ASSERT_EQ(picture->Height(), 2);
    ASSERT_GE(picture->BytesPerPixel(), 3);
    using RGB = std::array<int, 3>;
    const auto pixel = [picture](int x, int y) {
        const std::uint8_t* p = picture->Pixels() + y * picture->RowBytes() + x * picture->BytesPerPixel();
        return RGB{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (RGB{255, 0, 0}));
    EXPECT_EQ(pixel(1, 0), (RGB{0, 255, 0}));
    EXPECT_EQ(pixel(0, 1), (RGB{0, 0, 255}));
    EXPECT_EQ(pixel(1, 1), (RGB{255, 255, 255}));
}

TEST_F(EditTest, SelectAllGoesThroughTheCurrentTool)
{
    AddSquare(1, 1);
    AddSquare(3, 1);
    Selection().Clear();
    Run(Command::SelectAll);
    EXPECT_EQ(Selection().Count(), 2u);
    EXPECT_TRUE(Selection().GetNodeSelection().IsEmpty());

    // The node tool takes every node of the page's objects: a rectangle's
    // four corners, its closing node being its first corner.
    Run(Command::DeselectAll);
    ASSERT_EQ(Selection().Count(), 0u);
    window->SetTool(static_cast<int>(ToolId::ArrowNode), 0);
    Run(Command::SelectAll);
    EXPECT_EQ(Selection().Count(), 2u);
    EXPECT_EQ(Selection().GetNodeSelection().Count(), 8u);
}

TEST_F(EditTest, SelectAllOfTheSameFillOrStrokeFromTheAppearanceMenus)
{
    const CQN_Color red = CQN_Color::FromRgb(255, 0, 0), blue = CQN_Color::FromRgb(0, 0, 255);
    CQN_VeskObject* a = AddSquare(1, 1);
    CQN_VeskObject* b = AddSquare(3, 1);
    CQN_VeskObject* c = AddSquare(5, 1);
    for (CQN_VeskObject* o : {a, b, c}) {
        o->SetFillType(FillType::Color);
        o->SetStrokeType(StrokeType::Color);
    }
    a->SetFillColor(red), b->SetFillColor(blue), c->SetFillColor(red);
    a->SetStrokeColor(blue), b->SetStrokeColor(blue), c->SetStrokeColor(red);

    Selection().Clear();
    Selection().Add(a);
    ASSERT_TRUE(window->IsCommandEnabled(Id(Command::SelectSameFill)));
    Run(Command::SelectSameFill);
    EXPECT_EQ(Selection().Count(), 2u);
    EXPECT_TRUE(!b->IsSelected() && c->IsSelected());

    Selection().Clear();
    Selection().Add(a);
    Run(Command::SelectSameStroke);
    EXPECT_EQ(Selection().Count(), 2u);
    EXPECT_TRUE(b->IsSelected() && !c->IsSelected());
}

TEST_F(EditTest, SelectSameFillAndStrokeFindThePatternAndThePenOfTheClickedObject)
{
    Pen red;
    red.color = CQN_Color::FromRgb(255, 0, 0);
    red.name = CQN_WideString("Red");
    red.setName = CQN_WideString("Markers");
    Pen blue = red;
    blue.color = CQN_Color::FromRgb(0, 0, 255);
    blue.name = CQN_WideString("Blue");
    PatternFill dots, stripes;
    dots.data_id = 11;
    stripes.data_id = 12;

    struct Case
    {
        const char* what;
        Command command;
        std::function<void(CQN_VeskObject&, bool)> give; // true: as the clicked object
    };
    for (const auto& [what, command, give] :
         std::initializer_list<Case>{{"pen", Command::SelectSameStroke,
                                      [&](CQN_VeskObject&o, bool same) {
                                          // The order the Appearance section sets them in.
                                          o.SetStrokeType(StrokeType::Pen);
                                          o.SetStrokePen(same ? &red : &blue);
                                      }},
                                     {"pattern", Command::SelectSameFill, [&](CQN_VeskObject&o, bool same) {
                                          ASSERT_TRUE(o.SetPatternFill(same ? &dots : &stripes));
                                          o.SetFillType(FillType::Pattern);
                                      }}}) {
        CQN_VeskObject* a = AddSquare(1, 1);
        CQN_VeskObject* b = AddSquare(3, 1);
        CQN_VeskObject* c = AddSquare(5, 1);
        give(*a, true), give(*b, false), give(*c, true);
        Selection().Clear();
        Selection().Add(a);
        Run(command);
        EXPECT_EQ(Selection().Count(), 2u) << what;
        EXPECT_TRUE(a->IsSelected() && !b->IsSelected() && c->IsSelected()) << what;
        Selection().Clear();
        for (CQN_VeskObject* o : {a, b, c})
            (void)Page().DeleteObject(o);
    }
}

TEST_F(EditTest, AStepThatChangesNothingIsDropped)
{
    AddSquare(1, 1);
    const bool pushed = window->RunUndoStep("Nothing", CQN_VeskWorkspaceUI::StepKind::Snapshot,
                                            [](CQN_VeskPage&, CQN_UndoAction_Vesk*) { return true; });
    EXPECT_FALSE(pushed);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Undo)));

    // A failing change is put back as it was.
    CQN_VeskObject* square = Selection().GetObject(0);
    const bool failed = window->RunUndoStep("Half", CQN_VeskWorkspaceUI::StepKind::Snapshot,
                                            [square](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
                                                page.GetSelection().Clear();
                                                page.DeleteObject(square);
                                                return false;
                                            });
    EXPECT_FALSE(failed);
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(Page().GetRoot()->children.size(), 1u);
}

TEST_F(EditTest, TheUndoCaptionIsCutToTheMenusLength)
{
    AddSquare(1, 1);
    const std::string name(200, 'n');
    ASSERT_TRUE(window->RunUndoStep(name.c_str(), CQN_VeskWorkspaceUI::StepKind::Snapshot,
                                    [](CQN_VeskPage& page, CQN_UndoAction_Vesk*) {
                                        page.GetSelection().GetObject(0)->MoveTo(3, 3);
                                        return true;
                                    }));
    const std::string caption = UndoText();
    EXPECT_EQ(caption.size(), 127u);
    EXPECT_EQ(caption.substr(0, 8), "Undo (nn");
    // The shortcuts stay after the step's name, and Ctrl+Y redoes as Ctrl+Shift+Z does.
    EXPECT_EQ(window->CommandText(Id(Command::Undo), CQN_WideString("Undo\tCtrl+Z")).ToUtf8String(),
              caption + "\tCtrl+Z");
    constexpr unsigned kCtrl = static_cast<unsigned>(KeyFlags::Control);
    for (const auto& [key, modifiers] : {std::pair<int, unsigned>{'Z', kCtrl | static_cast<unsigned>(KeyFlags::Shift)},
                                         std::pair<int, unsigned>{'Y', kCtrl}}) {
        bool found = false;
        for (const CQN_Accelerator& accelerator : MainAccelerators())
            found |= accelerator.key == key && accelerator.modifiers == modifiers &&
                     accelerator.command == Id(Command::Redo);
        EXPECT_TRUE(found) << char(key);
    }
}

// The main window listens to the clipboard: what another program copies or
// clears switches the quick bar's Paste at once, also after some other
// listener of the clipboard has stopped listening.
TEST_F(EditTest, PasteFollowsWhatOtherProgramsPutOnTheClipboard)
{
    const auto& rows = CQN_VeskQuickbarUI::Rows();
    const auto paste = std::find_if(rows.begin(), rows.end(),
                                    [](const CQN_VeskQuickbarUI::ButtonRow& row) { return row.command == Id(Command::Paste); });
    ASSERT_NE(paste, rows.end());
    CQN_VeskQuickbarButton& button = window->GetBars()->GetQuickbar().GetButton(static_cast<int>(paste - rows.begin()));

    CQN_Clipboard other; // another program's view of the same clipboard
    ASSERT_TRUE(other.Clear());
    ProcessPendingEvents();
    EXPECT_FALSE(button.IsEnabled());

    ASSERT_TRUE(other.StartListening([] {}));
    ASSERT_TRUE(other.StopListening());
    ASSERT_TRUE(other.SetText(CQN_WideString("from elsewhere")));
    ProcessPendingEvents();
    EXPECT_TRUE(button.IsEnabled());

    ASSERT_TRUE(other.Clear());
    ProcessPendingEvents();
    EXPECT_FALSE(button.IsEnabled());
}

// A marker that another instance put on the clipboard names that instance's
// copied objects: Paste is greyed and adds nothing, not this window's older
// copy; Paste in Place still takes that copy.
TEST_F(EditTest, AMarkerOfAnotherInstancePastesNothing)
{
    AddSquare(1, 1);
    Run(Command::Copy);
    CQN_Clipboard other; // the other instance's view of the same clipboard
    ASSERT_TRUE(other.RegisterFormat(kObjectClipboardFormat));
    ASSERT_TRUE(other.SetObjectMarker(kObjectClipboardMarker));
    ProcessPendingEvents();
    EXPECT_FALSE(window->IsCommandEnabled(Id(Command::Paste)));
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::PasteInPlace)));
    const std::size_t steps = UndoCount();
    Run(Command::Paste);
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(Page().GetRoot()->Children().size(), 1u);

    // A copy here takes the clipboard back, and Paste takes the objects again.
    Run(Command::Copy);
    EXPECT_TRUE(window->IsCommandEnabled(Id(Command::Paste)));
    Run(Command::Paste);
    EXPECT_EQ(UndoCount(), steps + 1);
    EXPECT_EQ(Page().GetRoot()->Children().size(), 2u);
}

// The canvas's menus on the mat and on objects offer Paste and Paste in
// Place exactly when the Edit menu does.
TEST_F(EditTest, TheCanvasMenusOfferThePastesAsTheEditMenuDoes)
{
    CQN_Clipboard desktop;
    ASSERT_TRUE(desktop.Clear());
    ProcessPendingEvents();
    std::map<int, bool> offered;
    SetPopupMenuResponder([&offered](const CQN_Menu& menu) -> unsigned long {
        for (const Command command : {Command::Paste, Command::PasteInPlace})
            if (const CQN_Menu::Item* item = menu.FindCommand(Id(command)))
                offered[Id(command)] = item->enabled;
        return 0;
    });
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    for (const bool copied : {false, true}) {
        if (copied)
            Run(Command::Copy);
        ASSERT_EQ(window->IsCommandEnabled(Id(Command::Paste)), copied);
        for (const bool onObject : {false, true}) {
            if (onObject)
                AddSquare(1, 1);
            else
                Selection().Clear();
            offered.clear();
            onObject ? canvas.ShowObjectMenu(0, 0) : canvas.ShowDocumentMenu(0, 0);
            const std::map<int, bool> expected{{Id(Command::Paste), copied},
                                               {Id(Command::PasteInPlace), copied}};
            EXPECT_EQ(offered, expected) << "copied " << copied << ", on an object " << onObject;
        }
    }
    SetPopupMenuResponder({});
}
