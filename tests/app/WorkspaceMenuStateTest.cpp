// Which commands of the main menu are offered for the document, page and
// selection in hand.
#include "WorkspaceFixture.h"

#include "document/Document.h"
#include "model/FontFixtures.h"
#include "model/TextFixtures.h"
#include "model/text/ObjectGroupText.h"
#include "panels/layers/LayersUI.h"
#include "ui/core/Menu.h"
#include "ui/core/MenuBar.h"

#include <map>

namespace {

using MenuStateTest = WorkspaceFixture;

// The fixture starts with a project open, so the test closes it first. It then asks the window for
// each command's enabled state and dispatches none of the listed ones, so nothing here opens a
// dialog or changes a file.
TEST_F(MenuStateTest, WithoutADocumentOnlyNewOpenRecentAndExitRemainOfFileAndEdit)
{
    Run(Command::CloseProject);
    // An assert and not an expectation: with a document still open, the lists below would be asked
    // about the wrong state.
    ASSERT_EQ(window->GetCurrentDocument(), nullptr);
    using C = Command;
    for (Command greyed : {C::CloseProject,  C::CloseAllProjects,
                           C::SaveProject,   C::SaveProjectAs,
                           C::RevertProject, C::Import,
                           C::PlaceImage,    C::Export,
                           C::TraceImage,    C::ScanToCut,
                           C::PrintSetup,    C::Print,
                           C::Undo,          C::Redo,
                           C::Cut,           C::Copy,
                           C::Paste,         C::PasteInPlace,
                           C::PasteAutoFill, C::SelectAll,
                           C::DeselectAll})
        EXPECT_FALSE(window->IsCommandEnabled(Id(greyed))) << Id(greyed);
    // These commands need no document to work on. Without them a user who has closed the last
    // project could neither start another nor leave.
    for (Command offered : {C::NewProject, C::OpenProject, C::ExitApplication})
        EXPECT_TRUE(window->IsCommandEnabled(Id(offered))) << Id(offered);
}

// With no project open the Page, Text, View, Cutter and Window menus are
// greyed whole, their submenu headings too; the Help menu's Language
// submenu stays open.
TEST_F(MenuStateTest, WithoutADocumentTheTextViewCutterAndWindowMenusAreGreyed)
{
    Run(Command::CloseProject);
    ASSERT_EQ(window->GetCurrentDocument(), nullptr);
    using C = Command;
    for (Command greyed : {C::LoadFontFile, C::EditGuidelines, C::ShowCutterSettings, C::ManageCutters,
                           C::WorkspaceBasic, C::WorkspaceAdvanced, C::ManageWorkspaces, C::ToggleToolbar,
                           C::RulerInches, C::SnapLengthNone})
        EXPECT_FALSE(window->IsCommandEnabled(Id(greyed))) << Id(greyed);
    // Collects the submenu headings still enabled, as "menu > item". Items without a submenu are
    // passed over, since commands were asked about above. The ampersands that mark the access keys
    // stay in the text, so the Mat Size heading would read "Cutte&r > Mat Size".
    std::vector<std::string> offered;
    for (const CQN_MenuItemSpec& menu : GetDialogMenuBar(*window))
        for (const CQN_MenuItemSpec& item : menu.submenu)
            if (!item.submenu.empty() && !item.disabled)
                offered.push_back(menu.text.Resolve().ToUtf8String() + " > " + item.text.Resolve().ToUtf8String());
    // Catches a Text heading left enabled even if the list below doesn't name it, because it
    // searches for the menu's own name.
    for (const std::string& heading : offered)
        EXPECT_EQ(heading.find("&Text"), std::string::npos) << heading;
    // The names must match the menu's texts to the letter, ampersand included: a heading that goes
    // by another name also counts 0. Change them here whenever the menu's texts change.
    for (const char* greyed : {"&Text > Size", "&Text > Split Text", "&View > Snap To", "&View > Guidelines",
                               "&View > Ruler Units", "Cutte&r > Mat Size", "Cutte&r > My Cutter",
                               "&Window > Workspace"})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), greyed), 0) << greyed;
    // Exactly one means the heading is there, enabled and not listed twice. It also shows that the
    // loop above did collect headings, so the zero counts don't come from an empty list.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), "&Help > Language"), 1);

    // A project offers them again.
    ASSERT_TRUE(window->NewProject());
    ASSERT_NE(window->GetCurrentPage(), nullptr);
    for (Command back : {C::LoadFontFile, C::EditGuidelines, C::ManageCutters, C::WorkspaceBasic})
        EXPECT_TRUE(window->IsCommandEnabled(Id(back))) << Id(back);
    // Counts the headings still greyed over the whole menu bar, not just those named above. The
    // bar is asked for again, so it shows the state with the new project open.
    int headings = 0;
    for (const CQN_MenuItemSpec& menu : GetDialogMenuBar(*window))
        for (const CQN_MenuItemSpec& item : menu.submenu)
            headings += !item.submenu.empty() && item.disabled ? 1 : 0;
    EXPECT_EQ(headings, 0);
}

// Select All is offered even where there is nothing to select, so its state depends on the page
// and not on the page's objects.
TEST_F(MenuStateTest, TheEditMenuOffersSelectAllWithAnyPage)
{
    // A new project's empty page: the edit commands that need no objects
    // are there, those that need a selection or a clipboard are not.
    ASSERT_TRUE(window->GetCurrentPage()->IsEmpty());
    for (Command offered : {Command::SelectAll, Command::DeselectAll})
        EXPECT_TRUE(window->IsCommandEnabled(Id(offered))) << Id(offered);
    // Cut and Copy lack a selection here, and Undo lacks a step to take back.
    for (Command greyed : {Command::Cut, Command::Copy, Command::Undo})
        EXPECT_FALSE(window->IsCommandEnabled(Id(greyed))) << Id(greyed);
}

// The Layer menu arranges the selected layers and toggles every layer's
// visibility; each item acts when chosen from the menu bar.
TEST_F(MenuStateTest, TheLayerMenuArrangesAndTogglesTheLayers)
{
    // Maps each submenu heading of the Layer menu to its command numbers in menu order. The
    // comparisons below therefore check the order of the items too. A heading that isn't found
    // yields an empty list through operator[], which fails the comparison instead of stopping the
    // test.
    std::map<std::string, std::vector<int>> submenus;
    for (const CQN_MenuItemSpec& menu : GetDialogMenuBar(*window))
        if (menu.text.Resolve().ToUtf8String() == "&Layer")
            for (const CQN_MenuItemSpec& item : menu.submenu)
                for (const CQN_MenuItemSpec& leaf : item.submenu)
                    submenus[item.text.Resolve().ToUtf8String()].push_back(leaf.command);
    EXPECT_EQ(submenus["Arrange"], (std::vector<int>{33108, 33106, 33107, 33109}));
    EXPECT_EQ(submenus["Show/Hide"], (std::vector<int>{33110, 33111, 33112}));
    EXPECT_EQ(submenus["Lock/Unlock"], (std::vector<int>{33113, 33114, 33115}));

    CQN_VeskObject* lower = AddSquare(1, 1);
    CQN_VeskObject* upper = AddSquare(2, 1);
    // A reference, so that place reads the order as it is after each command. A higher index lies
    // further up: Layer to Top must raise it and Lower Layer must reduce it.
    const auto& layers = window->GetCurrentPage()->GetRoot()->children;
    const auto place = [&layers](const CQN_VeskObject* o) {
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (layers[i].get() == o)
                return static_cast<int>(i);
        // The object is no longer a direct child of the page's root.
        return -1;
    };
    // The starting order the moves rely on: a square added later lies above the earlier one. With
    // just these two, lower goes from index 0 to 1 on Layer to Top and back to 0 on Lower Layer.
    ASSERT_LT(place(lower), place(upper));
    // Adding squares leaves them selected, so the selection is emptied first. Otherwise the
    // arrange commands would move both squares and their relative order would prove nothing.
    Selection().Clear();
    Selection().Add(lower);
    window->DispatchCommand(33108, {}); // Layer to Top
    EXPECT_GT(place(lower), place(upper));
    window->DispatchCommand(33107, {}); // Lower Layer
    EXPECT_LT(place(lower), place(upper));

    // The selection was set to lower alone, yet upper has to change as well: the toggles work on
    // the page's layers whatever is selected.
    window->DispatchCommand(33112, {}); // Toggle All Layers (Show/Hide)
    EXPECT_FALSE(lower->IsVisible());
    EXPECT_FALSE(upper->IsVisible());
    window->DispatchCommand(33112, {});
    EXPECT_TRUE(lower->IsVisible());
    window->DispatchCommand(33115, {}); // Toggle All Layers (Lock/Unlock)
    EXPECT_TRUE(lower->locked);
    EXPECT_TRUE(upper->locked);
}

// Sorts the layer commands by what they need: a page, a selection, or something neither of the two
// states tried here provides. The page holds a square throughout, so the difference between the
// two rounds comes from the selection alone.
TEST_F(MenuStateTest, LayerCommandsFollowTheSelection)
{
    using L = LayerCommand;
    const auto enabled = [this](L command) { return window->IsCommandEnabled(static_cast<int>(command)); };
    const std::initializer_list<L> withPage{L::AddLayerFolder,   L::ShowAll,   L::HideAll,
                                            L::ToggleAllVisible, L::LockAll,   L::UnlockAll,
                                            L::ToggleAllLocked,  L::ExpandAll, L::CollapseAll};
    const std::initializer_list<L> withSelection{L::DeleteCurrentLayer, L::DuplicateLayers, L::RaiseLayer,
                                                 L::LowerLayer,         L::LayerToTop,      L::LayerToBottom,
                                                 L::LayerProperties};
    // Greyed both with nothing selected and with one plain square selected, which is why this list
    // is asked in both rounds.
    const std::initializer_list<L> never{L::ExpandSelected, L::CollapseSelected};

    CQN_VeskObject* square = AddSquare(1, 1);
    // AddSquare leaves the new square selected, and the first round needs an empty selection.
    Selection().Clear();
    for (L command : withPage)
        EXPECT_TRUE(enabled(command)) << static_cast<int>(command);
    for (L command : withSelection)
        EXPECT_FALSE(enabled(command)) << "nothing selected: " << static_cast<int>(command);
    for (L command : never)
        EXPECT_FALSE(enabled(command)) << static_cast<int>(command);

    Selection().Add(square);
    for (L command : withSelection)
        EXPECT_TRUE(enabled(command)) << "one selected: " << static_cast<int>(command);
    for (L command : never)
        EXPECT_FALSE(enabled(command)) << static_cast<int>(command);
}

TEST_F(MenuStateTest, TheCanvasPathMenuOffersWhatTheSelectionAllows)
{
    // The Path submenu of the canvas's object menu, as it stands there.
    CQN_Menu menu;
    ASSERT_TRUE(menu.CreateSampleMenu());
    // The trailing underscore is needed because union is a C++ keyword.
    const int union_ = 32985, intersection = 32986, simplify = 32990, objectToPath = 33325;
    for (int command : {union_, intersection, simplify, objectToPath})
        ASSERT_TRUE(menu.AppendTextItem(command, CQN_WideString("item")));
    // The result of FindCommand is used without a null test, so ask only for commands appended
    // above.
    const auto enabled = [&menu](int command) { return menu.FindCommand(command)->enabled; };

    struct Case
    {
        int squares;
        bool union_, intersection, simplify;
    };
    // Union needs two or more shapes, Intersection exactly two, and Simplify and Object to Path at
    // least one. The same menu serves all cases, so Intersection has to go from off to on and off
    // again, which shows that each update sets the flag both ways.
    for (const Case& c : {Case{1, false, false, true}, Case{2, true, true, true}, Case{3, true, false, true}}) {
        // Empties the selection but leaves the page alone. By the third case six squares lie on
        // the page with three selected, so the menu must go by the selection and not by the page.
        // AddSquare adds each new square to the selection.
        Selection().Clear();
        for (int i = 0; i < c.squares; ++i)
            AddSquare(1 + 2 * i, 1);
        window->UpdatePathMenu(menu);
        EXPECT_EQ(enabled(union_), c.union_) << c.squares;
        EXPECT_EQ(enabled(intersection), c.intersection) << c.squares;
        EXPECT_EQ(enabled(simplify), c.simplify) << c.squares;
        EXPECT_TRUE(enabled(objectToPath)) << c.squares;
    }

    Run(Command::CloseProject);
    ASSERT_EQ(window->GetCurrentPage(), nullptr);
    // The menu belongs to the test and outlives the project. Its items still carry the flags of
    // the last case, where Object to Path was on, so this update has to turn them off.
    window->UpdatePathMenu(menu);
    for (int command : {union_, intersection, simplify, objectToPath})
        EXPECT_FALSE(enabled(command)) << "no page: " << command;
}

TEST_F(MenuStateTest, FlattenAndDivideBelowWaitForWhatTheyCanCut)
{
    // Flatten cuts a leaf by the leaves above it, Divide Below the other
    // selected objects by the first: with less they could only answer
    // "Nothing to flatten" or "Nothing to divide".
    const auto enabled = [this](Command command) { return window->IsCommandEnabled(Id(command)); };
    struct Case
    {
        const char* selected;
        int squares;
        bool grouped;
        bool flatten, divideBelow;
    };
    // The group tells the two commands apart: it is one selected object with two leaves, so there
    // is a leaf to flatten but no second object to divide.
    for (const Case& c :
         {Case{"nothing", 0, false, false, false}, Case{"one square", 1, false, false, false},
          Case{"a group of two squares", 2, true, true, false}, Case{"two squares", 2, false, true, true}}) {
        // A fresh project for each case, so that squares from the case before can't count as
        // leaves or as selected objects.
        ASSERT_TRUE(window->NewProject());
        for (int i = 0; i < c.squares; ++i)
            AddSquare(1 + 0.5 * i, 1);
        if (c.grouped)
            Run(Command::Group);
        EXPECT_EQ(enabled(Command::FlattenPaths), c.flatten) << c.selected;
        EXPECT_EQ(enabled(Command::DivideBelow), c.divideBelow) << c.selected;
        // Divide needs two separate selected objects. The group case has squares equal to 2 but is
        // one object, hence the second condition; only the last case expects true.
        EXPECT_EQ(enabled(Command::DividePaths), c.squares >= 2 && !c.grouped) << c.selected;
    }
}

TEST_F(MenuStateTest, TheCanvasObjectMenusOwnItemsAct)
{
    const CQN_CommandInfo fromMenu{}; // as the canvas forwards its menus
    AddSquare(1, 1);
    window->DispatchCommand(33325, fromMenu); // Object to Path
    EXPECT_EQ(UndoText(), "Undo (Object to Path)");

    AddSquare(4, 1);
    // Taken after the square is added, since adding may itself be an undo step. The difference
    // below then belongs to Delete alone.
    const std::size_t steps = UndoCount();
    // Delete works on the selection, so the empty selection afterwards means something only if a
    // square was selected before.
    ASSERT_EQ(Selection().Count(), 1u);
    window->DispatchCommand(33379, fromMenu); // Delete
    EXPECT_EQ(Selection().Count(), 0u);
    EXPECT_EQ(UndoCount(), steps + 1);
}

TEST_F(MenuStateTest, EffectAndPathDialogsWaitForTheSelectionTheyWorkOn)
{
    using C = Command;
    const std::initializer_list<Command> oneOrMore{
        C::ShowLatticeDialog,     C::ShowRhinestoneDialog, C::ShowRhinestoneScatterDialog,
        C::ShowShadowLayerDialog, C::ShowLineFillDialog,   C::ShowPierceDialog,
        C::Show3dRotateDialog,    C::ShowWaveDialog,       C::ShowBulgeDialog,
        C::ShowTunaCanDialog,     C::ShowDropShadowDialog, C::ShowRaysDialog,
        C::ShowSimplifyDialog,    C::ShowPathOffsetDialog, C::RoundCorners};
    const std::initializer_list<Command> twoOrMore{C::ShowKnockoutDialog, C::ShowObjectOnPathDialog};
    // Perspective and 3D Extrude are not among the items the selection
    // enables: they open on an empty selection too, and then change nothing
    // (Extrude's OK then adds no shape).
    const std::initializer_list<Command> withPage{C::ShowPuzzleGenerator,   C::ShowMonogramDialog,
                                                  C::ShowQrCodeGenerator,   C::ShowBarcodeGenerator,
                                                  C::ShowPerspectiveDialog, C::Show3dExtrudeDialog};
    const auto enabled = [this](Command command) { return window->IsCommandEnabled(Id(command)); };

    // Both squares stay on the page for all three cases and just the selection changes, so a
    // command that merely looked for objects on the page would fail the empty case.
    CQN_VeskObject* first = AddSquare(1, 1);
    CQN_VeskObject* second = AddSquare(3, 1);
    struct Case
    {
        std::vector<CQN_VeskObject*> selected;
        bool one, two;
    };
    // The flag one is the state expected of the commands that need at least one object, two of
    // those that need a pair. With first alone selected, the first list is on and the second still
    // off.
    for (const Case& c : {Case{{}, false, false}, Case{{first}, true, false}, Case{{first, second}, true, true}}) {
        Selection().Clear();
        for (CQN_VeskObject* object : c.selected)
            Selection().Add(object);
        for (Command command : oneOrMore)
            EXPECT_EQ(enabled(command), c.one) << c.selected.size() << " selected: " << Id(command);
        for (Command command : twoOrMore)
            EXPECT_EQ(enabled(command), c.two) << c.selected.size() << " selected: " << Id(command);
        for (Command command : withPage)
            EXPECT_TRUE(enabled(command)) << c.selected.size() << " selected: " << Id(command);
    }
}

TEST_F(MenuStateTest, ConvertTextToOutlinesWaitsForATextWhereObjectToPathTakesAnyShape)
{
    // One command, two menus: the Text menu's item only for texts.
    const auto offered = [this](const char* menu, const char* text) {
        // Both items carry the same command number, so asking the window about the command
        // couldn't tell them apart. The state is read from the menu bar, by menu, command and text
        // together.
        for (const CQN_MenuItemSpec& bar : GetDialogMenuBar(*window))
            if (bar.text.Resolve().ToUtf8String() == menu)
                for (const CQN_MenuItemSpec& item : bar.submenu)
                    if (item.command == Id(Command::ObjectToPath) &&
                        item.text.Resolve().ToUtf8String() == text)
                        return std::optional<bool>(!item.disabled);
        // An empty result means that the menu has no such item. It equals neither true nor false,
        // so a missing item fails the test instead of passing for a greyed one.
        return std::optional<bool>();
    };
    FontRecord font;
    ASSERT_TRUE(font.LoadFromFile(fontfixtures::LiberationFont("LiberationSans-Regular")));
    CQN_VeskObject* square = AddSquare(1, 1);
    auto owned = std::make_unique<CQN_VeskObjectGroupText>();
    textfixtures::TypeText(*owned, font, "Ab");
    // Taken before the move below, which hands the text to the page and leaves owned null.
    CQN_VeskObject* text = owned.get();
    ASSERT_TRUE(Page().AddObject(std::move(owned), 0, nullptr));
    struct Case
    {
        CQN_VeskObject* selected;
        bool outlines, toPath;
    };
    // The null case stands for an empty selection. The square is what separates the two items: it
    // can become a path, but it has no text to convert.
    for (const Case& c : {Case{nullptr, false, false}, Case{square, false, true}, Case{text, true, true}}) {
        Selection().Clear();
        if (c.selected != nullptr)
            Selection().Add(c.selected);
        EXPECT_EQ(offered("&Text", "Convert Text to Outlines"), std::optional<bool>(c.outlines))
            << Selection().Count();
        EXPECT_EQ(offered("&Path", "Object to Path"), std::optional<bool>(c.toPath)) << Selection().Count();
    }
}

TEST_F(MenuStateTest, TheCanvasMatSizeAndRulerUnitMenusMarkWhatTheDocumentHas)
{
    const int size12x12 = 32796, size12x24 = 32797, custom = 33200;
    const int inches = 33244, centimetres = 33245, millimetres = 33246;
    CQN_Menu sizes, units;
    ASSERT_TRUE(sizes.CreateSampleMenu() && units.CreateSampleMenu());
    for (int command : {size12x12, size12x24, custom})
        ASSERT_TRUE(sizes.AppendTextItem(command, CQN_WideString("size")));
    for (int command : {inches, centimetres, millimetres})
        ASSERT_TRUE(units.AppendTextItem(command, CQN_WideString("unit")));
    const auto checked = [](const CQN_Menu& menu, int command) { return menu.FindCommand(command)->checked; };

    // Mat sizes are in thousandths of an inch, so this is the 12 x 12 inch mat. The fields are set
    // directly, and the menus take up the change only when the update calls below run.
    Document().mat_wu = 12000;
    Document().mat_hu = 12000;
    Document().units = DocumentUnit::Millimetre;
    window->UpdateMatSizeMenu(sizes);
    window->UpdateUnitsMenu(units);
    EXPECT_TRUE(checked(sizes, size12x12));
    EXPECT_FALSE(checked(sizes, size12x24));
    EXPECT_FALSE(checked(sizes, custom));
    EXPECT_FALSE(checked(units, inches));
    EXPECT_FALSE(checked(units, centimetres));
    EXPECT_TRUE(checked(units, millimetres));

    // A size of no item marks Custom; the marks move, none stays behind.
    Document().mat_wu = 15000;
    // The mat is now 15 x 12 inches, which matches neither size item. The same two menus are
    // updated again, so the earlier marks on 12 x 12 and millimetres have to be cleared, not just
    // new ones set.
    Document().units = DocumentUnit::Inch;
    window->UpdateMatSizeMenu(sizes);
    window->UpdateUnitsMenu(units);
    EXPECT_FALSE(checked(sizes, size12x12));
    EXPECT_TRUE(checked(sizes, custom));
    EXPECT_TRUE(checked(units, inches));
    EXPECT_FALSE(checked(units, millimetres));
}

} // namespace
