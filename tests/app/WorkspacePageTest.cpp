// The Page menu and the lists of the menu bar: pages, open projects and
// recent projects, rebuilt whenever they change.
#include "app/WorkspaceFixture.h"

#include "app/WorkspaceBars.h"
#include "app/dialogs/MatSizeDialogs.h"
#include "canvas/tools/Tool.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "document/Document.h"
#include "document/mat/MatSizes.h"
#include "options/AppOptions.h"
#include "options/InstallConfig.h"
#include "options/RecentFileList.h"
#include "panels/bars/TabBars.h"
#include "panels/layers/LayersUI.h"
#include "panels/sections/PosSizeSection.h"
#include "panels/sidebar/PropertiesSection.h"
#include "ui/core/MenuBar.h"
#include "ui/qt/QtSupport.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include <fmt/format.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

class PageTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // Earlier tests may have named the file of another start.
        savedFile = GetAppOptions().recentProjectsFile;
        GetAppOptions().recentProjectsFile = CQN_FilePath();
        GetAppOptions().recentProjects.Clear();
        ASSERT_TRUE(window->ReloadRecentProjects());
    }
    void TearDown() override
    {
        GetAppOptions().recentProjectsFile = savedFile;
        WorkspaceFixture::TearDown();
    }
    CQN_FilePath savedFile;

    /// The items of the bar's menu that holds the command, after its last
    /// separator: their ids, with a "*" for a check mark, and their texts.
    std::vector<std::string> ListAfterSeparator(Command holder)
    {
        const std::vector<CQN_MenuItemSpec> bar = GetDialogMenuBar(*window);
        for (const CQN_MenuItemSpec& menu : bar) {
            bool holds = false;
            for (const CQN_MenuItemSpec& item : menu.submenu)
                holds = holds || item.command == Id(holder);
            if (!holds)
                continue;
            std::vector<std::string> out;
            for (const CQN_MenuItemSpec& item : menu.submenu) {
                if (item.separator) {
                    out.clear();
                    continue;
                }
                out.push_back(std::to_string(item.command) + (item.checked ? "*" : "") + " " + item.text.utf8);
            }
            return out;
        }
        return {};
    }

    std::vector<std::string> PageNames()
    {
        std::vector<std::string> names;
        for (const auto& page : Document().Pages())
            names.push_back(page->name.ToUtf8String());
        return names;
    }
};

} // namespace

TEST_F(PageTest, DeletingTheOnlyPageLeavesAnEmptyOneAndUndoBringsItBack)
{
    AddSquare(1, 1);
    boxAnswer = kIdNo;
    Run(Command::DeletePage);
    EXPECT_EQ(boxes, std::vector<std::string>{"Are you sure you want to delete the page \"Page 1\"?"});
    EXPECT_FALSE(Page().IsEmpty());

    boxAnswer = kIdYes;
    Run(Command::DeletePage);
    ASSERT_EQ(Document().PageCount(), 1u);
    EXPECT_TRUE(Page().IsEmpty());
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(UndoText(), "Undo (Delete Page)");
    Run(Command::Undo);
    ASSERT_EQ(Document().PageCount(), 1u);
    EXPECT_FALSE(Page().IsEmpty());
}

TEST_F(PageTest, DuplicateAndMoveHaveNoStepButChangeTheProjectAndTheMenu)
{
    Document().MarkSaved();
    Run(Command::DuplicatePage);
    Run(Command::AddPage); // the copy took the name "Page 2" of the counter
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Page 1", "Page 1 (Copy)", "Page 3"}));
    EXPECT_EQ(UndoCount(), 1u); // only Add Page is a step
    EXPECT_TRUE(Document().IsModified());
    EXPECT_EQ(ListAfterSeparator(Command::AddPage),
              (std::vector<std::string>{"6500 Page 1", "6501 Page 1 (Copy)", "6502* Page 3"}));

    ASSERT_TRUE(window->MovePage(0, 2));
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Page 1 (Copy)", "Page 1", "Page 3"}));
    EXPECT_EQ(ListAfterSeparator(Command::AddPage),
              (std::vector<std::string>{"6500 Page 1 (Copy)", "6501 Page 1", "6502* Page 3"}));

    // Choosing a page item makes it current; an index outside keeps it.
    window->DispatchCommand(kFirstPageCommand, {CommandCode::Clicked, nullptr});
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1 (Copy)");
    window->SelectPage(-1);
    window->SelectPage(3);
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1 (Copy)");
    EXPECT_EQ(UndoCount(), 1u);
}

// The Position and size section shows the selection of the page made
// current, by a Page menu item, by an index outside the pages (which keeps
// the page) and by Duplicate Page (whose copy has nothing selected).
TEST_F(PageTest, ThePositionSectionShowsTheSelectionOfThePageMadeCurrent)
{
    using Item = CQN_VeskPropertiesSectionUI4PosSize::Item;
    GetAppOptions().ReferencePoint = 0; // the top left corner
    CQN_DialogDriver section(window->GetPropertiesPanel()->PosSize());
    // X, Y, W and H to the thousandth, and whether they can be typed into.
    const auto shown = [&section] {
        std::string out;
        for (const Item item : {Item::X, Item::Y, Item::W, Item::H})
            out += section.Text(static_cast<int>(item)).ToUtf8String().substr(0, 5) + " ";
        return out + (section.IsEnabled(static_cast<int>(Item::X)) ? "on" : "off");
    };
    const std::string square = "1.000 2.000 3.000 3.000 on", none = "    off";
    CQN_VeskObject* selected = AddSquare(1, 2, 3); // on Page 1
    Run(Command::AddPage);                         // Page 2, nothing selected
    for (const auto& [index, expected] : {std::pair{0, square}, {1, none}, {0, square}}) {
        window->DispatchCommand(kFirstPageCommand + index, {CommandCode::Clicked, nullptr});
        EXPECT_EQ(shown(), expected) << "page index " << index;
    }

    // The selection changed without the section knowing; an index outside
    // the pages keeps Page 1 and shows its selection as it now is.
    Selection().Clear();
    window->SelectPage(-1);
    EXPECT_EQ(shown(), none) << "page index -1";
    Selection().Add(selected);
    window->SelectPage(2);
    EXPECT_EQ(shown(), square) << "page index 2 of 2";

    window->OnSelectionChanged(false);
    ASSERT_EQ(shown(), square);
    Run(Command::DuplicatePage);
    ASSERT_EQ(Page().name.ToUtf8String(), "Page 1 (Copy)");
    EXPECT_EQ(shown(), none) << "the copy";
}

// A tool's run still open on the page being deleted ends first, as its own
// step on that page: Undo brings the page back as the run left it, and the
// next Undo takes the run back.
TEST_F(PageTest, DeletingAPageEndsTheToolRunOnItFirst)
{
    Run(Command::AddPage);
    AddSquare(1, 1);
    // The distort tool drags the square's bottom right corner from (2, 2) to
    // (3, 3): the frame spans 2 x 2 inches, and the run stays open.
    CQN_VeskControlMat& canvas = *window->GetMatCanvas();
    DragDistortCorner(*window, canvas);
    ASSERT_NE(window->OpenToolStep(), nullptr);

    boxAnswer = kIdYes;
    Run(Command::DeletePage);
    EXPECT_EQ(window->OpenToolStep(), nullptr) << "no run is left open over the page that went";
    EXPECT_EQ(PageNames(), std::vector<std::string>{"Page 1"});
    EXPECT_TRUE(Page().IsEmpty());

    // The width of Page 2's only object, inches.
    const double pixel = 1 / (96 * canvas.GetZoom()); // the pointer lands on whole pixels
    const auto squareWidth = [this] {
        for (const auto& page : Document().Pages())
            if (page->name.ToUtf8String() == "Page 2" && page->GetRoot()->children.size() == 1) {
                double width = 0, height = 0;
                page->GetRoot()->children.front()->GetSize(width, height);
                return width;
            }
        return -1.0;
    };
    EXPECT_EQ(UndoText(), "Undo (Delete Page)");
    Run(Command::Undo);
    EXPECT_NEAR(squareWidth(), 2, 2 * pixel) << "the page as the run left it";
    EXPECT_EQ(UndoText(), "Undo (Distort)");
    Run(Command::Undo);
    EXPECT_NEAR(squareWidth(), 1, 2 * pixel) << "the run taken back";
}

TEST_F(PageTest, TheWindowMenuListsTheOpenProjectsWithTheCurrentOneChecked)
{
    Run(Command::NewProject);
    Run(Command::NewProject);
    EXPECT_EQ(ListAfterSeparator(Command::ShowProjectInfo),
              (std::vector<std::string>{"4000 Untitled-1", "4001 Untitled-2", "4002* Untitled-3"}));
    window->DispatchCommand(kFirstDocumentCommand + 1, {CommandCode::Clicked, nullptr});
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled-2");
    Run(Command::CloseProject);
    EXPECT_EQ(ListAfterSeparator(Command::ShowProjectInfo),
              (std::vector<std::string>{"4000* Untitled-1", "4001 Untitled-3"}));
}

TEST_F(PageTest, APageBecomesANewProjectBesideTheCurrentOne)
{
    AddSquare(2, 2);
    Document().zoom = 150; // out of range: the new project keeps its own
    Run(Command::MakeProjectFromPage);
    ASSERT_EQ(window->DocumentCount(), 2u);
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: Untitled-1");
    const CQN_VeskDocument& made = *window->GetDocumentList().Documents()[1];
    EXPECT_EQ(made.title.ToUtf8String(), "Untitled-2");
    EXPECT_EQ(made.zoom, 1.0);
    ASSERT_EQ(made.PageCount(), 1u);
    EXPECT_FALSE(made.GetPage(0)->IsEmpty());
    EXPECT_EQ(made.GetPage(0)->GetDocument(), &made);
}

TEST_F(PageTest, TheNewProjectFromAPageShowsItsTabAtOnce)
{
    window->Show(true);
    ProcessPendingEvents();
    const CQN_VeskControlProjectBar& bar = window->GetBars()->GetProjectBar();
    ASSERT_EQ(bar.TabEdges().size(), 1u);
    Run(Command::MakeProjectFromPage);
    ProcessPendingEvents();
    EXPECT_EQ(bar.TabEdges().size(), 2u) << "the project bar is drawn anew with the new project's tab";
}

TEST_F(PageTest, SavedProjectsJoinTheRecentListNewestFirst)
{
    for (const char* name : {"First.vdn6", "Second.vdn6"}) {
        fileAnswer = std::string(std::getenv("TMPDIR")) + "/" + name;
        Run(Command::SaveProjectAs);
    }
    ASSERT_EQ(window->GetRecentProjects().Count(), 2u);
    EXPECT_NE(window->GetRecentProjects().Entries()[0].GetPathUtf8().find("Second.vdn6"), std::string::npos);

    // Choosing an entry opens it.
    Run(Command::CloseProject);
    window->DispatchCommand(kFirstRecentCommand + 1, {CommandCode::Clicked, nullptr});
    ASSERT_EQ(window->DocumentCount(), 1u);
    EXPECT_EQ(window->WindowTitle().ToUtf8String(), "Vardeno 6: First");
}

TEST_F(PageTest, ARecentProjectThatIsGoneLeavesTheMenuAndTheRecentFile)
{
    const std::string folder = std::string(std::getenv("TMPDIR")) + "/";
    GetAppOptions().recentProjectsFile = CQN_FilePath(folder + "RecentGone.dat");
    for (const char* name : {"Kept.vdn6", "Gone.vdn6"}) {
        fileAnswer = folder + name;
        Run(Command::SaveProjectAs);
    }
    std::remove((folder + "Gone.vdn6").c_str());
    window->DispatchCommand(kFirstRecentCommand, {CommandCode::Clicked, nullptr}); // the newest, now gone
    ASSERT_EQ(window->GetRecentProjects().Count(), 1u);
    EXPECT_NE(window->GetRecentProjects().Entries()[0].GetPathUtf8().find("Kept.vdn6"), std::string::npos);
    // File > Recent Projects shows what is left, from the first command on.
    std::vector<std::pair<int, std::string>> shown;
    std::function<void(const std::vector<CQN_MenuItemSpec>&)> find = [&](const auto& items) {
        for (const CQN_MenuItemSpec& item : items) {
            if (item.command >= kFirstRecentCommand && item.command < kFirstRecentCommand + 100)
                shown.emplace_back(item.command, item.text.utf8);
            find(item.submenu);
        }
    };
    find(window->BuildMenuBar());
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{kFirstRecentCommand, folder + "Kept.vdn6"}}));

    // The next start reads the same list.
    CQN_RecentFileList read;
    ASSERT_TRUE(ReadRecentProjects(read, GetAppOptions().recentProjectsFile));
    ASSERT_EQ(read.Count(), 1u);
    EXPECT_NE(read.Entries()[0].GetPathUtf8().find("Kept.vdn6"), std::string::npos);
    std::remove(GetAppOptions().recentProjectsFile.GetPathUtf8().c_str());
}

TEST_F(PageTest, HiddenItemsStayOutOfTheMenus)
{
    std::vector<int> found;
    const std::function<void(const std::vector<CQN_MenuItemSpec>&)> walk = [&](const auto& items) {
        for (const CQN_MenuItemSpec& item : items) {
            found.push_back(item.command);
            walk(item.submenu);
        }
    };
    walk(GetDialogMenuBar(*window));
    for (const Command hidden : {Command::ShowPrintAndCut, Command::LoadMat, Command::ShowLibrary,
                                 Command::CheckForUpdates, Command::GetShapes})
        EXPECT_EQ(std::count(found.begin(), found.end(), Id(hidden)), 0) << Id(hidden);
    EXPECT_EQ(std::count(found.begin(), found.end(), Id(Command::PathUnion)), 1);
}

// Cutter > Tablet Connection... is the only way a user reaches the "Tablet
// Server" dialog, and so the only way to start the tablet server or set it
// to start with the program.
TEST_F(PageTest, TheCutterMenuOffersTheTabletConnection)
{
    // Each place of the command in the bar: the bar's menu and the item's text.
    std::vector<std::pair<std::string, std::string>> found;
    std::string menu;
    const std::function<void(const std::vector<CQN_MenuItemSpec>&)> walk = [&](const auto& items) {
        for (const CQN_MenuItemSpec& item : items) {
            if (item.command == Id(Command::ShowTabletConnection))
                found.emplace_back(menu, item.text.Resolve().ToUtf8String());
            walk(item.submenu);
        }
    };
    for (const CQN_MenuItemSpec& top : GetDialogMenuBar(*window)) {
        menu = top.text.Resolve().ToUtf8String();
        walk(top.submenu);
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().first, "Cutte&r");
    EXPECT_EQ(found.front().second, "Tablet Connection...");
}

/// The action of the menu item with the text, among a menu's actions.
QAction* ActionNamed(const QList<QAction*>& actions, const char* text)
{
    for (QAction* action : actions)
        if (action->text() == QString::fromUtf8(text))
            return action;
    return nullptr;
}

// The Custom Material Size dialog is reached through Cutter > Material Size
// > "Custom..." alone.
TEST_F(PageTest, CutterMaterialSizeCustomOpensTheCustomMaterialSizeDialog)
{
    std::vector<std::pair<int, std::string>> items;
    for (const CQN_MenuItemSpec& top : GetDialogMenuBar(*window)) {
        if (top.text.Resolve().ToUtf8String() != "Cutte&r")
            continue;
        for (const CQN_MenuItemSpec& sub : top.submenu) {
            if (sub.text.Resolve().ToUtf8String() != "Material Size")
                continue;
            for (const CQN_MenuItemSpec& item : sub.submenu)
                items.emplace_back(item.command, item.text.Resolve().ToUtf8String());
        }
    }
    ASSERT_FALSE(items.empty()) << "no Cutter > Material Size";
    EXPECT_EQ(items.back(), (std::pair<int, std::string>{33237, "Custom..."}));

    // Choosing the item in the window's bar runs the dialog.
    int opened = 0;
    ScriptDialogs();
    scripts[CQN_VeskCustomMaterialSizeDialog::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& d) {
        ++opened;
        d.Click(kIdCancel);
    });
    auto* bar = DialogWidgetOf(*window)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* cutter = ActionNamed(bar->actions(), "Cutte&r");
    ASSERT_NE(cutter, nullptr);
    cutter->hover();
    ASSERT_NE(cutter->menu(), nullptr);
    QAction* material = ActionNamed(cutter->menu()->actions(), "Material Size");
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->menu(), nullptr);
    QAction* custom = ActionNamed(material->menu()->actions(), "Custom...");
    ASSERT_NE(custom, nullptr);
    custom->trigger();
    ProcessPendingEvents(); // the command runs once the menu has closed
    EXPECT_EQ(opened, 1);
}

/// Every command of the bar, submenus included, in menu order.
std::vector<int> Commands(const std::vector<CQN_MenuItemSpec>& items)
{
    std::vector<int> found;
    for (const CQN_MenuItemSpec& item : items) {
        found.push_back(item.command);
        const std::vector<int> inner = Commands(item.submenu);
        found.insert(found.end(), inner.begin(), inner.end());
    }
    return found;
}

// Layer > "Send Layer to Page..." is the one road to the dialog that moves
// the selected objects to another page: the menus offer it once.
TEST_F(PageTest, SendLayerToPageIsOfferedSomewhere)
{
    std::vector<int> found = Commands(GetDialogMenuBar(*window));
    const std::vector<int> layers = Commands(LayersMenuTemplate());
    found.insert(found.end(), layers.begin(), layers.end());
    EXPECT_EQ(std::count(found.begin(), found.end(), Id(Command::SendLayerToPage)), 1);
}

/// The items of the submenu that holds the command: id and text.
std::vector<std::pair<int, std::string>> SubmenuHolding(const std::vector<CQN_MenuItemSpec>& items,
                                                        Command command)
{
    for (const CQN_MenuItemSpec& item : items) {
        if (std::any_of(item.submenu.begin(), item.submenu.end(),
                        [command](const CQN_MenuItemSpec& child) { return child.command == Id(command); })) {
            std::vector<std::pair<int, std::string>> list;
            for (const CQN_MenuItemSpec& child : item.submenu)
                list.emplace_back(child.command, child.text.Resolve().ToUtf8String());
            return list;
        }
        if (auto inner = SubmenuHolding(item.submenu, command); !inner.empty())
            return inner;
    }
    return {};
}

/// An installed edition for the length of a test.
struct EditionScope
{
    explicit EditionScope(Edition edition) { GetInstallConfig().edition = edition; }
    ~EditionScope() { GetInstallConfig().edition = saved; }
    Edition saved = GetInstallConfig().edition;
};

TEST_F(PageTest, TheMenusLeaveOutWhatThisProgramDoesNotOfferInEachEdition)
{
    using C = Command;
    // Print-2-Cut, the laser and origin set-ups and the mat commands leave
    // the Cutter menu. The Effects menu offers every effect that has a
    // dialog, in alphabetical order, and then the Image Filters submenu.
    const std::vector<CQN_MenuItemSpec> bar = window->BuildMenuBar();
    const std::vector<int> shown = Commands(bar);
    for (const Command hidden : {C::ShowPrintAndCut, C::ShowLaserCutPreview, C::ShowLaserCalibration,
                                 C::ShowOriginCalibration, C::LoadMat, C::UnloadMat})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), Id(hidden)), 0) << Id(hidden);
    for (const Command kept : {C::PreviewCut, C::CutWithCutter, C::ShowCutterSettings, C::ManageCutters,
                               C::MatOrientationPortrait, C::MaterialSize12x12, C::MaterialSizeCustom})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), Id(kept)), 1) << Id(kept);
    const CQN_MenuItemSpec& effects = bar[6];
    ASSERT_EQ(effects.text.Resolve().ToUtf8String(), "Effe&cts");
    ASSERT_FALSE(effects.submenu.empty());
    std::vector<std::pair<int, std::string>> effectItems;
    for (const CQN_MenuItemSpec& item : effects.submenu)
        if (!item.separator && item.submenu.empty())
            effectItems.emplace_back(item.command, item.text.Resolve().ToUtf8String());
    EXPECT_EQ(effectItems, (std::vector<std::pair<int, std::string>>{
                               {33343, "3D Extrude"},
                               {33446, "3D Rotate"},
                               {33448, "Arch"},
                               {33670, "Barcode Generator"},
                               {33477, "Barrel Distortion"},
                               {33574, "Bridge Warp"},
                               {33447, "Bulge"},
                               {33437, "Canned"},
                               {33577, "Cast Shadow"},
                               {33575, "Drop Shadow"},
                               {33513, "Knockout"},
                               {33152, "Lattice"},
                               {33482, "Line Fill"},
                               {33651, "Monogram"},
                               {33579, "Nest"},
                               {33515, "Object On Path"},
                               {33430, "Perspective"},
                               {33483, "Pierce"},
                               {33429, "Puzzle Generator"},
                               {33582, "QR Code"},
                               {33654, "Rays"},
                               {33131, "Rhinestones"},
                               {33649, "Rhinestone Scatter"},
                               {33209, "Shadow Layer (Contour Cut)"},
                               {33602, "Symmetrical Mirror"},
                               {33438, "Title Crawl"},
                               {33431, "Wave"},
                               {33439, "Wrapper"}}));
    const CQN_MenuItemSpec& filters = effects.submenu.back();
    EXPECT_EQ(filters.text.Resolve().ToUtf8String(), "Image Filters");
    std::vector<std::pair<int, std::string>> filterItems;
    for (const CQN_MenuItemSpec& item : filters.submenu)
        filterItems.emplace_back(item.command, item.text.Resolve().ToUtf8String());
    EXPECT_EQ(filterItems, (std::vector<std::pair<int, std::string>>{
                               {Id(C::ShowBlackWhiteDialog), "Black & White"},
                               {Id(C::ShowBrightnessContrastDialog), "Brightness/Contrast"},
                               {Id(C::ShowGrayscaleDialog), "Grayscale"},
                               {Id(C::ShowHalftoneDialog), "Halftone"}}));

    // FCM Batch Convert stays only in the editions that convert.
    const struct
    {
        Edition edition;
        bool batchConvert;
    } editions[] = {{Edition::Standard, true}, {Edition::Dorsk, false},  {Edition::Parvel, true},
                    {Edition::Tavisk, false},  {Edition::Brondel, true}, {Edition::Kaspel, false},
                    {Edition::Vimmer, false}};
    for (const auto& row : editions) {
        EditionScope edition(row.edition);
        const std::vector<int> items = Commands(window->BuildMenuBar());
        EXPECT_EQ(std::count(items.begin(), items.end(), Id(C::FcmBatchConvert)), row.batchConvert ? 1 : 0)
            << static_cast<int>(row.edition);
    }
}

TEST_F(PageTest, TheEffectsMenuOpensExtrudeArchAndPerspective)
{
    // Each item, picked from the menu with a square selected, is enabled and
    // opens its own dialog; Cancel leaves the page as it was.
    (void)AddSquare(1, 1);
    const auto leaves = [this] {
        std::vector<std::array<long, 4>> found; // bounds in thousandths of an inch
        const std::function<void(CQN_VeskObject&)> walk = [&](CQN_VeskObject& o) {
            if (!o.HasChildren()) {
                const CQN_VeskBounds b = o.GetBounds();
                const auto mil = [](double units) { return std::lround(units / UnitsPerInch * 1000); };
                found.push_back({mil(b.x0), mil(b.y0), mil(b.x1), mil(b.y1)});
            }
            for (const auto& child : o.Children())
                walk(*child);
        };
        walk(*Page().root);
        return found;
    };
    ASSERT_EQ(leaves(), (std::vector<std::array<long, 4>>{{1000, 1000, 2000, 2000}}));
    ScriptDialogs();
    const struct
    {
        int command;
        int templateNumber; ///< the dialog's own
    } rows[] = {{33343, 497}, {33448, 819}, {33430, 805}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        bool found = false, disabled = true;
        const std::function<void(const std::vector<CQN_MenuItemSpec>&)> walk = [&](const auto& items) {
            for (const CQN_MenuItemSpec& item : items) {
                if (item.submenu.empty() && item.command == row.command) {
                    found = true;
                    disabled = item.disabled;
                }
                walk(item.submenu);
            }
        };
        walk(GetDialogMenuBar(*window));
        EXPECT_TRUE(found);
        EXPECT_FALSE(disabled);
        scripts[row.templateNumber].push_back(
            [](CQN_Dialog&, CQN_DialogDriver& driver) { driver.Click(kIdCancel); });
        shown.clear();
        window->DispatchCommand(row.command, {CommandCode::Clicked, nullptr});
        EXPECT_EQ(shown, std::vector<int>{row.templateNumber});
        EXPECT_TRUE(scripts[row.templateNumber].empty()) << "its script ran";
        EXPECT_EQ(leaves(), (std::vector<std::array<long, 4>>{{1000, 1000, 2000, 2000}}));
        EXPECT_EQ(Selection().Count(), 1u);
    }
}

// The rebuilt Cutter > Mat Size list: the saved mats after the fixed ones,
// then the custom item under its full name, as the mat list of the panel has it.
TEST_F(PageTest, TheRebuiltMatSizeListEndsWithTheSavedMatsAndCustomSize)
{
    CQN_VeskMatSizeSet& set = *EnsureActiveMatSizeSet();
    auto entry = std::make_unique<CQN_VeskMatSizeEntry>();
    entry->name = CQN_WideString("Poster");
    entry->width = 10000;
    entry->height = 12000;
    AddMatSize(set, std::move(entry));
    const std::vector<std::pair<int, std::string>> items =
        SubmenuHolding(window->BuildMenuBar(), Command::MatSizeCustom);
    ClearMatSizeSet(set);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[items.size() - 2].first, 6900) << "the saved mat";
    EXPECT_EQ(items.back(), (std::pair<int, std::string>{Id(Command::MatSizeCustom), "Custom Size..."}));
}

/// A brand of the user's cutter list with the id and model index the test sets.
class MatBrand : public CQN_VeskCutter
{
public:
    MatBrand(std::uint32_t brand, int model) : settings_(this, "model")
    {
        brandId_ = brand;
        modelIndex_ = model;
    }
    int GetOriginCorner() override { return 0; }
    CQN_VeskCutterSettings* GetCurrentSettings() override { return &settings_; }
    DriverKind GetDriverKind() override { return DriverKind::PlotterGeneric; }

private:
    CQN_VeskCutterSettings settings_;
};

TEST_F(PageTest, TheEditionWithItsOwnMatsOffersThemForTheCurrentCutter)
{
    using C = Command;
    const auto sizes = [this] {
        std::vector<std::pair<int, std::string>> fixed;
        for (const auto& item : SubmenuHolding(window->BuildMenuBar(), C::MatSizeCustom))
            if (item.first != Id(C::MatSizeCustom))
                fixed.push_back(item);
        return fixed;
    };
    const std::pair<int, std::string> eight{33677, "8\"x10\""}, sevenHalf{33678, "7.5\"x10.5\""};
    EXPECT_EQ(sizes(), (std::vector<std::pair<int, std::string>>{{32795, "12\"x6\""},
                                                                 {32796, "12\"x12\""},
                                                                 {32797, "12\"x24\""},
                                                                 {33631, "24\"x24\""},
                                                                 {33199, "8.5\"x11\""},
                                                                 {33444, "A3 (29.7x42 cm)"},
                                                                 {33445, "A4 (21x29.7 cm)"}}));

    EditionScope edition(Edition::Tavisk);
    CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    if (mine == nullptr)
        mine = CreateCutterList(kUserCutterList);
    ASSERT_NE(mine, nullptr);
    CQN_VeskCutter* before = mine->Current();
    CQN_VeskCutterList earlier(-1); // the brands the list held, kept afterwards
    for (CQN_VeskCutter* brand : mine->Brands())
        (void)earlier.AddUnique(brand);
    (void)mine->SetCurrent(nullptr);
    EXPECT_EQ(sizes(), (std::vector<std::pair<int, std::string>>{eight, sevenHalf})) << "no cutter: both";
    const struct
    {
        std::uint32_t brand;
        int model;
        std::vector<std::pair<int, std::string>> expected;
    } rows[] = {
        {71, 0, {eight}}, {71, 1, {sevenHalf}}, {71, 2, {eight, sevenHalf}}, {72, 1, {eight, sevenHalf}}};
    for (const auto& row : rows) {
        MatBrand brand(row.brand, row.model);
        ASSERT_TRUE(mine->AddUnique(&brand));
        ASSERT_TRUE(mine->SetCurrent(&brand));
        EXPECT_EQ(sizes(), row.expected) << row.brand << " model " << row.model;
        (void)mine->SetCurrent(nullptr);
        (void)mine->RetainOnly(earlier);
    }
    (void)mine->SetCurrent(before);

    // The edition's mat is set like any other: 10 by 8 inches.
    window->DispatchCommand(33677, {CommandCode::Clicked, nullptr});
    EXPECT_EQ(window->GetCurrentDocument()->mat_wu, 10000);
    EXPECT_EQ(window->GetCurrentDocument()->mat_hu, 8000);
    EXPECT_TRUE(window->IsCommandChecked(33677));
}

TEST_F(PageTest, TheLanguageMenuListsItsThirteenItemsInOrder)
{
    const std::vector<CQN_MenuItemSpec> bar = GetDialogMenuBar(*window);
    const CQN_MenuItemSpec* languages = nullptr;
    for (const CQN_MenuItemSpec& item : bar.back().submenu)
        if (item.text.utf8 == "Language")
            languages = &item;
    ASSERT_NE(languages, nullptr);
    std::vector<int> ids;
    for (const CQN_MenuItemSpec& item : languages->submenu)
        ids.push_back(item.command);
    EXPECT_EQ(ids, (std::vector<int>{33400, 33397, 33529, 33633, 33549, 33424, 33425, 33626, 33708, 33632, 33399,
                                     33666, 33398}));
    EXPECT_EQ(languages->submenu[2].text.utf8, "Chinese Simplified (zh-hans)");
}

TEST_F(PageTest, ThePageButtonsMenuAddsDeletesAndChoosesPages)
{
    Run(Command::AddPage);
    ASSERT_EQ(PageNames(), (std::vector<std::string>{"Page 1", "Page 2"}));
    CQN_VeskWorkspaceBars& bars = *window->GetBars();
    const auto items = [&bars] {
        const CQN_Menu& menu = bars.RebuildPageMenu();
        std::vector<std::string> out;
        for (int i = 0; i < menu.GetItemCount(); ++i) {
            const CQN_Menu::Item* item = menu.GetItem(i);
            out.push_back(item->separator ? "-" : fmt::format("{} {}", item->command, item->text.ToUtf8String()));
        }
        return out;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"32863 Add Page", "32864 Delete Page", "-", "6500 Page 1",
                                                 "6501 Page 2"}));

    bars.OnPageMenuCommand(kFirstPageCommand);
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1");
    bars.OnPageMenuCommand(0); // dismissed: the page stays
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1");
    bars.OnPageMenuCommand(Id(Command::AddPage));
    EXPECT_EQ(PageNames().size(), 3u);
    boxAnswer = kIdYes; // the question before a page goes
    bars.OnPageMenuCommand(Id(Command::DeletePage));
    EXPECT_EQ(PageNames().size(), 2u);
}

TEST_F(PageTest, ThePageBarChoosesAndReordersPagesAsThePageMenuDoes)
{
    Run(Command::AddPage);
    Run(Command::AddPage);
    ASSERT_EQ(PageNames(), (std::vector<std::string>{"Page 1", "Page 2", "Page 3"}));
    const std::size_t steps = UndoCount();
    CQN_VeskControlPageBar& bar = window->GetBars()->GetPageBar();
    bar.LayOut();
    ASSERT_EQ(bar.TabEdges().size(), 3u);

    // A click on the first tab makes it current, and the Page menu marks it.
    bar.OnMouseDown(5, 5, 0);
    bar.OnMouseUp(5, 5, 0);
    EXPECT_EQ(Page().name.ToUtf8String(), "Page 1");
    EXPECT_EQ(ListAfterSeparator(Command::AddPage),
              (std::vector<std::string>{"6500* Page 1", "6501 Page 2", "6502 Page 3"}));

    // The first tab dropped on the right half of the second goes after it;
    // dropped right of every tab it goes last.
    struct Drop
    {
        int tab;    // whose right edge the pointer is measured from
        int offset; // pixels right of that edge
        std::vector<std::string> pages;
    };
    for (const Drop& drop :
         {Drop{1, -3, {"Page 2", "Page 1", "Page 3"}}, Drop{2, 10, {"Page 1", "Page 3", "Page 2"}}}) {
        bar.LayOut();
        const int x = bar.TabEdges()[static_cast<std::size_t>(drop.tab)] + drop.offset;
        bar.OnMouseDown(5, 5, 0);
        bar.OnMouseMove(x, 5, 0);
        bar.OnMouseUp(x, 5, 0);
        EXPECT_EQ(PageNames(), drop.pages) << drop.tab << " " << drop.offset;
    }
    EXPECT_EQ(UndoCount(), steps) << "pages move without an undo step";
    EXPECT_TRUE(Document().IsModified());
}

// With the guidelines hidden, the options applied again (as at the next
// start or after Preferences) give new pages no guidelines either: new pages
// follow the stored choice.
TEST_F(WorkspaceFixture, APageAddedAfterHidingTheGuidelinesHidesThemToo)
{
    const bool stored = GetAppOptions().show_guidelines;
    Run(Command::HideGuidelines);
    ASSERT_FALSE(GetAppOptions().show_guidelines);
    ASSERT_FALSE(Page().show_guidelines);
    window->ApplyOptions(false);
    Run(Command::AddPage);
    EXPECT_FALSE(Page().show_guidelines) << "the new page";
    ASSERT_TRUE(window->NewProject());
    EXPECT_FALSE(Page().show_guidelines) << "the page of a new project";
    GetAppOptions().show_guidelines = stored;
    window->ApplyOptions(false); // later tests start with the stored choice
    EXPECT_EQ(NewPagesShowGuidelines, stored);
}
