// The Cutter menu of the main window: the cutter manager that a first cut
// opens, the cut settings that follow once a cutter is chosen, and the
// messages of the cut's result codes.
#include "app/WorkspaceCut.h"
#include "app/Application.h"
#include "app/Commands.h"
#include "app/WindowMessages.h"
#include "app/WorkspaceBars.h"
#include "app/WorkspaceUI.h"
#include "canvas/ControlMatUI.h"
#include "cutters/CutMaterialPreset.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "cutters/CutterSettingsToolData.h"
#include "cutui/controls/GeneralControls.h"
#include "cutui/dialogs/CutSettingsDialog.h"
#include "cutui/dialogs/CutterDialogs.h"
#include "cutui/flow/CutUI.h"
#include "cutui/flow/WindowlessCutHost.h"
#include "cutui/settings/CutterSettingsDialog.h"
#include "document/Document.h"
#include "document/page/Page.h"
#include "drivers/Drivers.h"
#include "drivers/SimulatedHpglMachine.h"
#include "drivers/SimulatedLineMachines.h"
#include "foundation/files/AppFolders.h"
#include "foundation/prefs/PrefsManager.h"
#include "foundation/system/SystemInfo.h"
#include "options/AppOptions.h"
#include "options/InstallConfig.h"
#include "panels/bars/StatusBarUI.h"
#include "panels/sections/StyleSection.h"
#include "platform/time/Clock.h"
#include "project/VskfFront.h"
#include "regmarks/MarkSetBase.h"
#include "support/platform/MessageClient.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/core/MenuBar.h"
#include "ui/core/MessageBox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

class WorkspaceCutTest : public ::testing::Test
{
protected:
    using Script = std::function<void(CQN_Dialog&, CQN_DialogDriver&)>;

    void SetUp() override
    {
        ASSERT_TRUE(EnsureInterface());
        ForgetStoredCutters();
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            boxes.push_back(info.text.ToUtf8String());
            return kIdOk;
        });
        MakeWindow();
    }
    /// A main window as the program makes it, its dialogs run by the test.
    void MakeWindow()
    {
        CQN_ImporterRegistry importers;
        CQN_VeskProjectFiles files;
        RegisterAppServices(importers, files);
        window = std::make_unique<CQN_VeskWorkspaceUI>(std::move(files), std::move(importers));
        ASSERT_TRUE(window->CreateMainWindow());
        window->dialogRunner = [](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            PostToInterfaceThread([&dialog] { CQN_DialogDriver(dialog).Click(kIdOk); }); // New Project
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
        ownRun = window->GetCut().runDialog;
        window->GetCut().runDialog = [this](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            shown.push_back(templateNumber);
            auto& queue = scripts[templateNumber];
            if (queue.empty())
                return -1; // a dialog the test did not expect is not run
            Script script = queue.front();
            queue.erase(queue.begin());
            PostToInterfaceThread([&dialog, script] {
                CQN_DialogDriver driver(dialog);
                script(dialog, driver);
            });
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
    }
    void TearDown() override
    {
        ProcessPendingEvents();
        window.reset();
        DeleteAllCutterLists();
        SetMessageBoxResponder({});
    }
    void Command(::Command command)
    {
        window->DispatchCommand(Id(command), {CommandCode::Accelerator, nullptr});
    }
    /// Runs Manage My Cutters, adding the companies' first models.
    void AddCuttersInManager(std::vector<std::string> companies);

    /// Each test starts as a first run does, without the cutters that an
    /// earlier test chose and the cutter manager stored in the settings.
    static void ForgetStoredCutters()
    {
        CQN_PrefsManager prefs;
        ASSERT_TRUE(prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Write));
        (void)prefs.WriteDword("total_cutters", 0);
        (void)prefs.DeleteValue(CQN_WideString("cutter_current"));
        ASSERT_TRUE(prefs.Close());
    }
    /// The settings of a run whose list holds Plotter Generic alone, current.
    static void StorePlotterGenericAsTheOnlyCutter()
    {
        CQN_PrefsManager prefs;
        ASSERT_TRUE(prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Write));
        (void)prefs.WriteDword("total_cutters", 1);
        (void)prefs.WriteString("cutter0_company", CQN_WideString("plottergeneric"));
        (void)prefs.WriteString("cutter_current", CQN_WideString("plottergeneric"));
        ASSERT_TRUE(prefs.Close());
    }

    std::unique_ptr<CQN_VeskWorkspaceUI> window;
    std::function<int(CQN_Dialog&, int, int)> ownRun; ///< how the window runs its cut dialogs
    std::map<int, std::vector<Script>> scripts;
    std::vector<int> shown;
    std::vector<std::string> boxes;
};

using M = CQN_VeskCutterManagerDialog;

/// Manage My Cutters as a user runs it: each company picked and
/// "<-- Add to list" pressed, then Done.
void WorkspaceCutTest::AddCuttersInManager(std::vector<std::string> companies)
{
    scripts[M::kTemplate].push_back([companies](CQN_Dialog&, CQN_DialogDriver& driver) {
        const CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
        ASSERT_NE(catalogue, nullptr);
        for (const std::string& company : companies)
            for (std::size_t i = 0; i < catalogue->Brands().size(); ++i)
                if (catalogue->Brands()[i]->GetCompanyName().ToUtf8() == company) {
                    EXPECT_TRUE(driver.Choose(M::Company, static_cast<int>(i) + 1));
                    EXPECT_TRUE(driver.Click(M::Add));
                    break;
                }
        EXPECT_TRUE(driver.Click(M::Done));
    });
    Command(Command::ManageCutters);
}

TEST_F(WorkspaceCutTest, AFirstCutOpensTheCutterManagerAndTheChosenCutterThenCuts)
{
    Command(Command::NewProject);
    ASSERT_TRUE(window->IsCommandEnabled(Id(Command::CutWithCutter)));
    std::size_t companies = 0;
    std::string first;
    scripts[M::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& driver) {
        const CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
        ASSERT_NE(catalogue, nullptr);
        int generic = -1;
        for (std::size_t i = 0; i < catalogue->Brands().size(); ++i)
            if (catalogue->Brands()[i]->GetCompanyName().ToUtf8() == "Redsail")
                generic = static_cast<int>(i) + 1;
        companies = catalogue->Brands().size();
        first = driver.Text(M::Company).ToUtf8String();
        EXPECT_FALSE(driver.IsEnabled(M::Add)) << "nothing to add while no company is chosen";
        ASSERT_GT(generic, 0);
        EXPECT_TRUE(driver.Choose(M::Company, generic));
        EXPECT_TRUE(driver.Click(M::Add));
        EXPECT_TRUE(driver.Click(M::Done));
    });
    Command(Command::CutWithCutter);
    EXPECT_EQ(shown, std::vector<int>{M::kTemplate});
    EXPECT_EQ(first, "<Unspecified>");
    EXPECT_GT(companies, 50u);
    CQN_VeskCutter* cutter = GetCurrentCutter();
    ASSERT_NE(cutter, nullptr);
    EXPECT_EQ(cutter->GetCompanyName().ToUtf8(), "Redsail");

    // With a cutter the command shows the cut settings; an empty page has
    // nothing to cut and Cancel ends the session.
    shown.clear();
    scripts[CQN_VeskCutSettings2Dialog::kTemplate].push_back(
        [](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            driver.Click(static_cast<int>(CutSettingsItem::Cut));
            EXPECT_FALSE(dialog.HasEnded());
            driver.Click(kIdCancel);
        });
    Command(Command::CutWithCutter);
    EXPECT_EQ(shown, std::vector<int>{CQN_VeskCutSettings2Dialog::kTemplate});
    EXPECT_EQ(boxes, std::vector<std::string>{"There are no shapes to Cut"});
    EXPECT_FALSE(window->GetCut().Flow().IsSessionOpen());
}

TEST_F(WorkspaceCutTest, TheCutDialogsKeepTheirButtonsOnASmallScreen)
{
    // 1366 x 768 at scale 1, and 1920 x 1080 at scale 2 in logical pixels.
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource({});
    for (const CQN_ScreenRect work : {CQN_ScreenRect{0, 0, 1366, 768}, CQN_ScreenRect{0, 0, 960, 540}}) {
        SetMonitorWorkAreaSource([work](const void*, CQN_ScreenRect& out) {
            out = work;
            return true;
        });
        const auto fits = [work](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            EXPECT_EQ(driver.CheckFitsWorkArea(), std::vector<std::string>{})
                << dialog.GetTitle().ToUtf8() << " on " << work.Width() << "x" << work.Height();
            if (const char* pictures = std::getenv("VARDENO_DIALOG_PICTURES"))
                driver.SavePicture(std::string(pictures) + "/" + dialog.GetTitle().ToUtf8() + " " +
                                   std::to_string(work.Width()) + ".png");
        };
        scripts[M::kTemplate].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
            fits(dialog, driver);
            const CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
            ASSERT_NE(catalogue, nullptr);
            for (std::size_t i = 0; i < catalogue->Brands().size(); ++i) {
                if (catalogue->Brands()[i]->GetCompanyName().ToUtf8() == "Redsail") {
                    EXPECT_TRUE(driver.Choose(M::Company, static_cast<int>(i) + 1));
                }
            }
            EXPECT_TRUE(driver.Click(M::Add));
            EXPECT_TRUE(driver.Click(M::Done));
        });
        if (window->DocumentCount() == 0)
            Command(Command::NewProject);
        if (GetCurrentCutter() == nullptr)
            Command(Command::CutWithCutter);
        ASSERT_NE(GetCurrentCutter(), nullptr);
        scripts[CQN_VeskCutSettings2Dialog::kTemplate].push_back(
            [&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
                fits(dialog, driver);
                driver.Click(kIdCancel);
            });
        Command(Command::CutWithCutter);
        for (const int number :
             {CQN_VeskCutterSettingsDialog::kTemplate, CQN_VeskCutterSettingsDialog::kDorskTemplate})
            scripts[number].push_back([&](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
                fits(dialog, driver);
                driver.Click(kIdCancel);
            });
        shown.clear();
        Command(Command::ShowCutterSettings);
        EXPECT_FALSE(shown.empty()) << "Cutter Settings opened";
        scripts.clear();
    }
    (void)SetMonitorWorkAreaSource(screen);
}

TEST_F(WorkspaceCutTest, CutSettingsOpensWithAllItsSettingsInSightOnASmallLaptop)
{
    // Opened where there is room, each family's Cut Settings at its own
    // size, frame included, fits 1366 x 768 less a 32-pixel panel at the top
    // or a 40-pixel taskbar at the bottom, without scrolling: the families
    // with the most settings in their General pane.
    Command(Command::NewProject); // the Cutter menu needs a project
    AddCuttersInManager({"KNK Force", "Gerber", "Silhouette CAMEO (1/2)", "Graphtec/CraftROBO"});
    CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->Brands().size(), 4u);
    const MonitorWorkAreaSource screen = SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
        out = {0, 0, 2560, 1440};
        return true;
    });
    for (CQN_VeskCutter* brand : mine->Brands()) {
        ASSERT_TRUE(mine->SetCurrent(brand));
        const std::string company = brand->GetCompanyName().ToUtf8();
        scripts[CQN_VeskCutSettings2Dialog::kTemplate].push_back([&](CQN_Dialog& dialog,
                                                                     CQN_DialogDriver& driver) {
            const auto fits = [&](const char* state) {
                for (const CQN_ScreenRect laptop :
                     {CQN_ScreenRect{0, 32, 1366, 768}, CQN_ScreenRect{0, 0, 1366, 728}}) {
                    SetMonitorWorkAreaSource([laptop](const void*, CQN_ScreenRect& out) {
                        out = laptop;
                        return true;
                    });
                    EXPECT_EQ(driver.CheckFitsWorkArea(), std::vector<std::string>{})
                        << company << state << " on " << laptop.Width() << "x" << laptop.Height();
                }
            };
            fits("");
            // More than one pass shows the depth of the last pass too.
            CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
            if (pane.IsShown(static_cast<int>(MaterialItem::MultiCutList)) &&
                pane.IsShown(static_cast<int>(MaterialItem::StartDepthList))) {
                EXPECT_TRUE(pane.Choose(static_cast<int>(MaterialItem::MultiCutList), 1));
                EXPECT_TRUE(pane.IsShown(static_cast<int>(MaterialItem::EndDepthList)));
                fits(" with two passes");
            }
            SetMonitorWorkAreaSource([](const void*, CQN_ScreenRect& out) {
                out = {0, 0, 2560, 1440};
                return true;
            });
            driver.Click(kIdCancel);
        });
        shown.clear();
        Command(Command::CutWithCutter);
        EXPECT_EQ(shown, std::vector<int>{CQN_VeskCutSettings2Dialog::kTemplate}) << company;
    }
    (void)SetMonitorWorkAreaSource(screen);
}

TEST_F(WorkspaceCutTest, ACutterAddedAgainKeepsWhatEarlierRunsSavedOfIt)
{
    // The settings of a cutter that an earlier run knew: its serial port, and
    // DMPL as the model last used.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vardeno-cutprefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Plotter Generic.dat";
    std::ofstream(file) << R"(<xml version="1.0" encoding="UTF-8">
<cutter_prefs c="plottergeneric" m="PlotterGenericDmpl">
<model n="PlotterGenericHpgl" ><settings><connection baud="9600" last="serial" >
<conn_serial><devport t="serial" p="99" path="/dev/pts/7" n="kept" />
</conn_serial></connection></settings></model>
</cutter_prefs>
</xml>)";
    const CQN_FilePath before = GetAppFolders().Get(AppFolder::Preferences);
    GetAppFolders().Set(AppFolder::Preferences, CQN_FilePath(folder.string()));

    Command(Command::NewProject);
    scripts[M::kTemplate].push_back([&](CQN_Dialog&, CQN_DialogDriver& driver) {
        const CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
        ASSERT_NE(catalogue, nullptr);
        for (std::size_t i = 0; i < catalogue->Brands().size(); ++i)
            if (catalogue->Brands()[i]->GetCompanyName().ToUtf8() == "Plotter Generic") {
                EXPECT_TRUE(driver.Choose(M::Company, static_cast<int>(i) + 1));
            }
        EXPECT_TRUE(driver.Choose(M::Model, 0)); // HPGL
        EXPECT_TRUE(driver.Click(M::Add));
        EXPECT_TRUE(driver.Click(M::Done));
    });
    Command(Command::ManageCutters);
    GetAppFolders().Set(AppFolder::Preferences, before);

    CQN_VeskCutter* cutter = GetCurrentCutter();
    ASSERT_NE(cutter, nullptr);
    EXPECT_EQ(cutter->GetModelIndex(), 0) << "the model picked in the manager stays";
    CQN_VeskCutterSettings* model = cutter->GetCurrentSettings();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->PortFor(ConnKind::Serial).path.ToUtf8(), "/dev/pts/7");
    EXPECT_EQ(model->PortFor(ConnKind::Serial).number, 99);
    // What was read is written back with the list, not lost or left behind.
    std::ifstream in(file);
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(saved.find(R"(<cutter_prefs c="plottergeneric" m="PlotterGenericHpgl">)"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find(R"(path="/dev/pts/7")"), std::string::npos) << saved;
    std::filesystem::remove_all(folder);
}

// The holder values an earlier run kept of a cutter (three passes at speed
// 7) come back, whether the cutter is added again in Manage My Cutters or is
// in the list the program starts with.
TEST_F(WorkspaceCutTest, TheHolderValuesAnEarlierRunKeptComeBack)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vardeno-cuttools-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Plotter Generic.dat";
    const auto writePrefs = [&] {
        std::ofstream(file) << R"(<xml version="1.0" encoding="UTF-8">
<cutter_prefs c="plottergeneric" m="PlotterGenericHpgl">
<model n="PlotterGenericHpgl" ><settings><tool i="0" multic="3" spc="7" /></settings></model>
</cutter_prefs>
</xml>)";
    };
    const CQN_FilePath before = GetAppFolders().Get(AppFolder::Preferences);
    GetAppFolders().Set(AppFolder::Preferences, CQN_FilePath(folder.string()));
    const auto expectKept = [](const char* road) {
        CQN_VeskCutter* cutter = GetCurrentCutter();
        ASSERT_NE(cutter, nullptr) << road;
        ASSERT_EQ(cutter->GetKey().ToUtf8(), "plottergeneric") << road;
        CQN_VeskCutterSettingsToolData* tool = cutter->GetCurrentSettings()->GetCutToolData(0);
        ASSERT_NE(tool, nullptr) << road;
        EXPECT_EQ(tool->multic, 3) << road;
        EXPECT_EQ(tool->spc, 7) << road;
    };

    writePrefs();
    Command(Command::NewProject);
    AddCuttersInManager({"Plotter Generic"});
    expectKept("added in the manager");

    // The next start: the list in the settings, the file as the earlier run left it.
    writePrefs();
    window.reset();
    DeleteAllCutterLists();
    StorePlotterGenericAsTheOnlyCutter();
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    window = std::make_unique<CQN_VeskWorkspaceUI>(std::move(files), std::move(importers));
    ASSERT_TRUE(window->CreateMainWindow());
    (void)window->GetCut(); // the cutters come with the cut's host
    expectKept("listed at start-up");
    GetAppFolders().Set(AppFolder::Preferences, before);
    std::filesystem::remove_all(folder);
}

// A preset of the user's own whose blade offset is changed in Cut Settings
// keeps the new value past the end of the run, whether the user quits or the
// system ends the program, and the next start reads it back. Plotter
// Generic's HPGL model counts 40 steps to the millimetre: 0.30 mm is 12
// steps, 0.50 mm is 20 and 1.00 mm is 40.
TEST_F(WorkspaceCutTest, AnEditedPresetIsSavedWhenTheRunEnds)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vardeno-cutpresets-" + std::to_string(::getpid()));
    const std::filesystem::path file = folder / "Cut_PlotterGenericHpgl.xml";
    const CQN_FilePath before = GetAppFolders().Get(AppFolder::Presets);
    GetAppFolders().Set(AppFolder::Presets, CQN_FilePath(folder.string()));
    StorePlotterGenericAsTheOnlyCutter();
    const auto vinyl = [] {
        CQN_VeskCutter* cutter = GetCurrentCutter();
        CQN_VeskCutterSettings* model = cutter != nullptr ? cutter->GetCurrentSettings() : nullptr;
        return model != nullptr
                   ? model->GetMaterialPresetManager()->FindUserByName(CQN_WideString("Vinyl"), nullptr)
                   : nullptr;
    };
    struct Road
    {
        const char* name;
        std::function<void(CQN_VeskWorkspaceUI&)> quit;
    };
    for (const Road& road : std::initializer_list<Road>{
             {"Exit", [this](CQN_VeskWorkspaceUI&) { Command(Command::ExitApplication); }},
             {"the system's request to end", [](CQN_VeskWorkspaceUI& w) {
                  CQN_VeskWindowMessage quit;
                  quit.kind = CQN_VeskWindowMessage::Kind::Quit;
                  (void)DeliverWindowMessage(w, quit);
              }}}) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(file) << R"(<xml version="1.0" encoding="UTF-8">
<cut_material_presets name="" >
<preset name="Vinyl" speed="20" pressure="10" type="cut" h="Blade" bo="12" ov="40" mc="1" prssc="5" />
</cut_material_presets>
</xml>)";
        window.reset();
        DeleteAllCutterLists();
        MakeWindow();
        Command(Command::NewProject);
        ASSERT_NE(vinyl(), nullptr) << road.name;
        ASSERT_EQ(vinyl()->bo, 12) << road.name;
        const int index =
            GetCurrentCutter()->GetCurrentSettings()->GetMaterialPresetManager()->IndexOf(vinyl());
        scripts[CQN_VeskCutSettings2Dialog::kTemplate].push_back(
            [index](CQN_Dialog& dialog, CQN_DialogDriver& driver) {
                CQN_DialogDriver pane(*static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes().front());
                const int list = static_cast<int>(MaterialItem::PresetList),
                          edit = static_cast<int>(MaterialItem::BladeOffsetEdit);
                EXPECT_TRUE(pane.Choose(list, index));
                EXPECT_EQ(pane.Text(list).ToUtf8String(), "Vinyl");
                EXPECT_TRUE(pane.Retype(edit, "0.50 mm"));
                EXPECT_TRUE(pane.LeaveItem(edit));
                driver.Click(kIdCancel);
            });
        Command(Command::CutWithCutter);
        ASSERT_EQ(vinyl()->bo, 20) << road.name << ": the edit reached the preset";
        road.quit(*window);
        ASSERT_TRUE(window->HasQuit()) << road.name;
        EXPECT_EQ(RunInterfaceLoop(), 0);

        CQN_VeskCutMaterialPresetManager saved;
        (void)saved.ReadFile(file.string(), true);
        saved.SetTypeFilter(0); // all presets shown, as a model reads its file
        const CQN_VeskCutMaterialPreset* kept = saved.FindUserByName(CQN_WideString("Vinyl"), nullptr);
        ASSERT_NE(kept, nullptr) << road.name;
        EXPECT_EQ(kept->bo, 20) << road.name;
        EXPECT_EQ(kept->ov, 40) << road.name;

        window.reset();
        DeleteAllCutterLists();
        MakeWindow();
        (void)window->GetCut(); // the cutters come with the cut's host
        ASSERT_NE(vinyl(), nullptr) << road.name;
        EXPECT_EQ(vinyl()->bo, 20) << road.name << ": the next start reads it back";
    }
    GetAppFolders().Set(AppFolder::Presets, before);
    std::filesystem::remove_all(folder);
}

// Another program of the family asks that a cutter re-read its preference
// file by brand id (Plotter Generic is 84) and model index: the listed brand
// on that model takes the file's model and values; a brand id of 10000 or
// more, a brand not in the user's list or another model changes nothing.
TEST_F(WorkspaceCutTest, ACutterReloadsItsPreferencesOnRequest)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vardeno-cutreload-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Plotter Generic.dat";
    const auto writePrefs = [&](const char* model, int speed) {
        std::ofstream(file)
            << "<xml version=\"1.0\" encoding=\"UTF-8\">\n<cutter_prefs c=\"plottergeneric\" m=\"" << model
            << "\">\n<model n=\"" << model << "\" ><settings><tool i=\"0\" spc=\"" << speed
            << "\" /></settings></model>\n</cutter_prefs>\n</xml>\n";
    };
    const CQN_FilePath before = GetAppFolders().Get(AppFolder::Preferences);
    GetAppFolders().Set(AppFolder::Preferences, CQN_FilePath(folder.string()));
    StorePlotterGenericAsTheOnlyCutter();
    writePrefs("PlotterGenericHpgl", 7);
    window.reset();
    DeleteAllCutterLists();
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    window = std::make_unique<CQN_VeskWorkspaceUI>(std::move(files), std::move(importers));
    ASSERT_TRUE(window->CreateMainWindow());
    (void)window->GetCut(); // the cutters come with the cut's host
    CQN_VeskCutter* cutter = GetCurrentCutter();
    ASSERT_NE(cutter, nullptr);
    ASSERT_EQ(cutter->GetKey().ToUtf8(), "plottergeneric");
    ASSERT_EQ(cutter->GetModelIndex(), 0);
    ASSERT_EQ(cutter->GetCurrentSettings()->GetCutToolData(0)->spc, 7);

    // The file changes on disk: another model and speed.
    writePrefs("PlotterGenericDmpl", 9);
    struct Case
    {
        std::uint32_t brandId;
        int modelIndex;
        const char* what;
    };
    for (const auto& [brandId, modelIndex, what] :
         std::initializer_list<Case>{{10000, -1, "a brand id of 10000"},
                                     {43, -1, "a brand not in the user's list"},
                                     {84, 1, "a model the brand is not on"}}) {
        EXPECT_FALSE(window->ReloadCutterPrefs(brandId, modelIndex)) << what;
        EXPECT_EQ(cutter->GetModelIndex(), 0) << what;
        EXPECT_EQ(cutter->GetCurrentSettings()->GetCutToolData(0)->spc, 7) << what;
    }
    EXPECT_TRUE(window->ReloadCutterPrefs(84, 0));
    EXPECT_EQ(cutter->GetModelIndex(), 1) << "the file's model is current";
    EXPECT_EQ(cutter->GetCurrentSettings()->GetCutToolData(0)->spc, 9);
    writePrefs("PlotterGenericHpgl", 5);
    EXPECT_TRUE(window->ReloadCutterPrefs(84, -1)) << "any model";
    EXPECT_EQ(cutter->GetModelIndex(), 0);
    EXPECT_EQ(cutter->GetCurrentSettings()->GetCutToolData(0)->spc, 5);

    // The same request as another program sends it, through the port.
    writePrefs("PlotterGenericDmpl", 3);
    {
        CQN_VeskWindowMessages messages(*window);
        ASSERT_TRUE(messages.Listen(WindowMessagePortPath()));
        ASSERT_TRUE(SendToMessagePort(WindowMessagePortPath(), "reload-cutter-prefs 84 0\n"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cutter->GetCurrentSettings()->GetCutToolData(0)->spc != 3 &&
               std::chrono::steady_clock::now() < deadline)
            ProcessPendingEvents();
    }
    EXPECT_EQ(cutter->GetCurrentSettings()->GetCutToolData(0)->spc, 3);
    EXPECT_EQ(cutter->GetModelIndex(), 1);

    GetAppFolders().Set(AppFolder::Preferences, before);
    std::filesystem::remove_all(folder);
}

// The DORSK edition (installer bundle "dorsk") gives its machines the
// Layers and Cut By Color tabs, where the user turns colour and material
// groups on and off; the cut settings learn the edition from the host, the
// window's and the windowless one alike.
TEST_F(WorkspaceCutTest, TheCutSettingsHearTheInstalledEdition)
{
    const Edition saved = GetInstallConfig().edition;
    CQN_VeskAppOptions options;
    const CQN_VeskWindowlessCutHost windowless(nullptr, options);
    for (const auto& [edition, value] : std::initializer_list<std::pair<Edition, int>>{
             {Edition::Dorsk, 1}, {Edition::Vimmer, 9}, {Edition::Standard, 0}}) {
        GetInstallConfig().edition = edition;
        EXPECT_EQ(window->GetCut().GetEditionValue(), value);
        EXPECT_EQ(windowless.GetEditionValue(), value);
    }
    GetInstallConfig().edition = saved;
}

TEST_F(WorkspaceCutTest, ResultCodesShowTheirMessages)
{
    struct Case
    {
        int code;
        const char* text; // empty: no box
    };
    for (const auto& [code, text] : std::initializer_list<Case>{
             {0, ""},
             {1, "An error occurred while trying to cut"},
             // Texts of their own, not the labels that share their string ids.
             {2, "The cutter did not answer."},
             {7, "The cutter refused the data."},
             {8, "The cut could not be prepared."},
             {9, "The cutter reported an error."},
             {4, "Failed to cut (Error: 1100)"},
             {6, "Cutting session was cancelled"},
             {14, "Paper is jammed"},
             {22, "There are no shapes to Cut"},
             {25, "Too large size for current material. Decrease size or change material size."},
             {31, "Failed to cut (Error: 1100)"},
         }) {
        boxes.clear();
        window->GetCut().ShowCutError(50, code, nullptr);
        EXPECT_EQ(boxes, text[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{text})
            << code;
    }
    // Codes 18 and 19 show the not-found dialogs: the device one and the cutter one.
    scripts[CQN_VeskCutterNotFoundDialog::kUsbTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& driver) { driver.Click(kIdOk); });
    scripts[CQN_VeskCutterNotFoundDialog::kSilhouetteTemplate].push_back(
        [](CQN_Dialog&, CQN_DialogDriver& driver) { driver.Click(kIdOk); });
    window->GetCut().ShowCutError(102, 18, nullptr);
    window->GetCut().ShowCutError(102, 19, nullptr);
    EXPECT_EQ(shown, (std::vector<int>{CQN_VeskCutterNotFoundDialog::kUsbTemplate,
                                       CQN_VeskCutterNotFoundDialog::kSilhouetteTemplate}));

    // With Bluetooth chosen the tips speak of the Bluetooth link, for every
    // brand, and no cable is named.
    Command(Command::NewProject);
    AddCuttersInManager({"Plotter Generic"});
    CQN_VeskCutter* cutter = GetCurrentCutter();
    ASSERT_NE(cutter, nullptr);
    cutter->GetCurrentSettings()->last_kind = static_cast<std::int32_t>(ConnKind::Bluetooth);
    std::vector<std::string> texts;
    for (const int templateNumber : {CQN_VeskCutterNotFoundDialog::kBluetoothTemplate,
                                     CQN_VeskCutterNotFoundDialog::kSilhouetteBluetoothTemplate})
        scripts[templateNumber].push_back([&texts, templateNumber](CQN_Dialog&, CQN_DialogDriver& driver) {
            std::string all;
            std::function<void(const Layout&)> walk = [&](const Layout& item) {
                all += item.text.Resolve().ToUtf8String() + "\n";
                for (const Layout& child : item.children)
                    walk(child);
            };
            walk(GetDialogTemplates().Find(templateNumber)());
            texts.push_back(all);
            driver.Click(kIdOk);
        });
    shown.clear();
    window->GetCut().ShowCutError(50, 19, nullptr);
    window->GetCut().ShowCutError(102, 19, nullptr);
    EXPECT_EQ(shown, (std::vector<int>{CQN_VeskCutterNotFoundDialog::kBluetoothTemplate,
                                       CQN_VeskCutterNotFoundDialog::kSilhouetteBluetoothTemplate}));
    ASSERT_EQ(texts.size(), 2u);
    for (const std::string& text : texts) {
        EXPECT_NE(text.find("Bluetooth"), std::string::npos) << text;
        EXPECT_EQ(text.find("USB"), std::string::npos) << text;
        EXPECT_EQ(text.find("cable"), std::string::npos) << text;
    }
    cutter->GetCurrentSettings()->last_kind = static_cast<std::int32_t>(ConnKind::Usb);

    // Asked from a dialog on screen, the not-found dialog shows over that
    // dialog; else over the window.
    CQN_Dialog asker;
    ASSERT_TRUE(asker.CreateModelessWindow(CQN_VeskCutterNotFoundDialog::kUsbTemplate, nullptr, 0));
    ASSERT_TRUE(asker.Show(true));
    std::vector<CQN_Dialog*> owners;
    for (int i = 0; i < 2; ++i)
        scripts[CQN_VeskCutterNotFoundDialog::kUsbTemplate].push_back(
            [&](CQN_Dialog&, CQN_DialogDriver& driver) {
                owners.push_back(window->GetCut().GetCutOwnerWindow());
                driver.Click(kIdOk);
            });
    window->GetCut().ShowCutError(50, 19, &asker);
    window->GetCut().ShowDeviceNotFound(nullptr);
    EXPECT_EQ(owners, (std::vector<CQN_Dialog*>{&asker, window.get()}));
    EXPECT_EQ(window->GetCut().GetCutOwnerWindow(), window.get());
    (void)asker.DestroyModeless();
}

TEST_F(WorkspaceCutTest, ANotFoundMessageFromADialogNotYetOnScreenShowsOverTheMainWindow)
{
    // Set Origin and Replace Tool connect while they set themselves up, before
    // they are on screen. Their message opens inside the main window, modal to
    // it, not at the corner of the screen.
    ASSERT_TRUE(window->Show(true));
    CQN_IntRect main{360, 240, 1160, 840};
    ASSERT_TRUE(window->MoveToRectOnScreen(main, 0));
    ProcessPendingEvents();
    ASSERT_TRUE(window->GetRestoredWindowRect(main));
    CQN_Dialog asker;
    ASSERT_TRUE(asker.CreateModelessWindow(CQN_VeskCutterNotFoundDialog::kUsbTemplate, nullptr, 0));
    ASSERT_FALSE(asker.IsVisible());
    CQN_IntRect message;
    CQN_Dialog* owner = nullptr;
    window->GetCut().runDialog = [&](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
        PostToInterfaceThread([&] {
            EXPECT_TRUE(dialog.GetRestoredWindowRect(message));
            owner = window->GetCut().GetCutOwnerWindow();
            CQN_DialogDriver(dialog).Click(kIdOk);
        });
        return ownRun(dialog, templateNumber, dialogNumber);
    };
    window->GetCut().ShowCutterNotFound(50, &asker);
    EXPECT_EQ(owner, window.get());
    EXPECT_FALSE(message.IsEmpty());
    EXPECT_TRUE(message.left >= main.left && message.top >= main.top && message.right <= main.right &&
                message.bottom <= main.bottom)
        << "message " << message.left << "," << message.top << " " << message.Width() << "x"
        << message.Height() << " main " << main.left << "," << main.top << " " << main.Width() << "x"
        << main.Height();
    (void)asker.DestroyModeless();
}

TEST_F(WorkspaceCutTest, MyCutterListsTheUsersCuttersAndChoosingOneMakesItCurrent)
{
    Command(Command::NewProject);
    AddCuttersInManager({"Redsail", "Plotter Generic"});
    const CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->Brands().size(), 2u);
    ASSERT_NE(mine->Current(), nullptr);

    // The menu as the window shows it: My Cutter and the text of Cut with....
    struct Shown
    {
        std::vector<std::string> names;
        std::vector<bool> checked;
        std::string cutWith;
    };
    const auto shownMenu = [this] {
        Shown result;
        std::function<void(const std::vector<CQN_MenuItemSpec>&)> walk = [&](const auto& items) {
            for (const CQN_MenuItemSpec& item : items) {
                if (item.command == Id(Command::CutWithCutter))
                    result.cutWith = item.text.Resolve().ToUtf8String();
                if (!item.submenu.empty() && item.submenu.front().command == Id(Command::ManageCutters))
                    for (std::size_t i = 1; i < item.submenu.size(); ++i) {
                        EXPECT_EQ(item.submenu[i].command, kFirstCutterCommand + static_cast<int>(i) - 1);
                        result.names.push_back(item.submenu[i].text.Resolve().ToUtf8String());
                        result.checked.push_back(item.submenu[i].checked);
                    }
                walk(item.submenu);
            }
        };
        walk(GetDialogMenuBar(*window));
        return result;
    };
    const std::size_t current = mine->Brands()[0] == mine->Current() ? 0 : 1;
    Shown menu = shownMenu();
    EXPECT_EQ(menu.names, (std::vector<std::string>{CutterDisplayName(*mine->Brands()[0]).ToUtf8String(),
                                                    CutterDisplayName(*mine->Brands()[1]).ToUtf8String()}));
    EXPECT_EQ(menu.checked, (std::vector<bool>{current == 0, current == 1}));

    // Choosing the other one makes it current and names Cut with... after it.
    const std::size_t other = 1 - current;
    window->DispatchCommand(kFirstCutterCommand + static_cast<int>(other), {});
    ASSERT_EQ(GetCurrentCutter(), mine->Brands()[other]);
    menu = shownMenu();
    EXPECT_EQ(menu.checked, (std::vector<bool>{other == 0, other == 1}));
    EXPECT_EQ(menu.cutWith, "Cut with " + mine->Brands()[other]->GetCompanyName().ToUtf8() + "\tCtrl+Shift+C")
        << "the name replaces the dots, the shortcut stays";
    EXPECT_EQ(window->GetCurrentDocument()->device_type, mine->Brands()[other]->GetDeviceType());

    // An id of the range past the list clears the current cutter.
    window->DispatchCommand(kFirstCutterCommand + 2, {});
    EXPECT_EQ(GetCurrentCutter(), nullptr);
    menu = shownMenu();
    EXPECT_EQ(menu.checked, (std::vector<bool>{false, false}));
    EXPECT_EQ(menu.cutWith, "Cut with...\tCtrl+Shift+C");
}

TEST_F(WorkspaceCutTest, TheCutterChosenUnderMyCutterIsCurrentAtTheNextStart)
{
    Command(Command::NewProject);
    AddCuttersInManager({"Redsail", "Plotter Generic"});
    const CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->Brands().size(), 2u);
    const std::size_t other = mine->Brands()[0] == mine->Current() ? 1 : 0;
    const std::string chosen = mine->Brands()[other]->GetKey().ToUtf8();
    window->DispatchCommand(kFirstCutterCommand + static_cast<int>(other), {});
    ASSERT_EQ(GetCurrentCutter()->GetKey().ToUtf8(), chosen);

    // A normal quit, then the next start reads the list from the settings.
    window.reset();
    DeleteAllCutterLists();
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    window = std::make_unique<CQN_VeskWorkspaceUI>(std::move(files), std::move(importers));
    ASSERT_TRUE(window->CreateMainWindow());
    (void)window->GetCut();
    ASSERT_NE(GetCurrentCutter(), nullptr);
    EXPECT_EQ(GetCurrentCutter()->GetKey().ToUtf8(), chosen);
}

TEST_F(WorkspaceCutTest, MyCutterNamesTheModelChosenInCutSettings)
{
    Command(Command::NewProject);
    AddCuttersInManager({"AM.CO.ZA"});
    CQN_VeskCutter* brand = GetCurrentCutter();
    ASSERT_NE(brand, nullptr);
    ASSERT_GE(brand->Models().size(), 2u);
    const auto shownNames = [this] {
        std::vector<std::string> names;
        std::function<void(const std::vector<CQN_MenuItemSpec>&)> walk = [&](const auto& items) {
            for (const CQN_MenuItemSpec& item : items) {
                if (!item.submenu.empty() && item.submenu.front().command == Id(Command::ManageCutters))
                    for (std::size_t i = 1; i < item.submenu.size(); ++i)
                        names.push_back(item.submenu[i].text.Resolve().ToUtf8String());
                walk(item.submenu);
            }
        };
        walk(GetDialogMenuBar(*window)); // the menus are made, as once the user opened them
        return names;
    };
    EXPECT_EQ(shownNames(), std::vector<std::string>{CutterDisplayName(*brand).ToUtf8String()});
    const int other = brand->GetModelIndex() == 0 ? 1 : 0;
    constexpr int modelList = static_cast<int>(GeneralItem::ModelList);
    scripts[CQN_VeskCutSettings2Dialog::kTemplate].push_back([&](CQN_Dialog& dialog,
                                                                 CQN_DialogDriver& driver) {
        for (CQN_VeskCutSettingsPane* pane : static_cast<CQN_VeskCutSettings2Dialog&>(dialog).GetPanes()) {
            if (CQN_DialogDriver paneDriver(*pane); paneDriver.IsShown(modelList)) {
                EXPECT_TRUE(paneDriver.Choose(modelList, other));
            }
        }
        driver.Click(kIdCancel);
    });
    Command(Command::CutWithCutter);
    ASSERT_EQ(brand->GetModelIndex(), other);
    EXPECT_EQ(shownNames(), std::vector<std::string>{CutterDisplayName(*brand).ToUtf8String()});
}

// The sections follow the cutter in use: the DORSK model that scans sheets
// puts its i-Scan command into the Cutter menu through the Style section.
TEST_F(WorkspaceCutTest, TheSectionsFollowTheCutterChosen)
{
    Command(Command::NewProject);
    AddCuttersInManager({"Redsail", "DORSK Orbel"});
    const CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->Brands().size(), 2u);
    const int iScan = CQN_VeskPropertiesSectionUI4Style::kIScanCommand;
    const auto offersIScan = [this, iScan] {
        bool found = false;
        std::function<void(const std::vector<CQN_MenuItemSpec>&)> walk = [&](const auto& items) {
            for (const CQN_MenuItemSpec& item : items) {
                found = found || item.command == iScan;
                walk(item.submenu);
            }
        };
        walk(GetDialogMenuBar(*window));
        return found;
    };
    for (std::size_t i = 0; i < mine->Brands().size(); ++i) {
        window->DispatchCommand(kFirstCutterCommand + static_cast<int>(i), {});
        const bool dorsk = mine->Brands()[i]->GetCompanyName().ToUtf8() == "DORSK Orbel";
        EXPECT_EQ(offersIScan(), dorsk) << mine->Brands()[i]->GetCompanyName().ToUtf8();
    }
}

// The Silhouette SD keeps 0.2, 0.8, 0.2 and 0.2 inch of the mat (left,
// right, top, bottom) out of the cut and has its origin in corner 0; Redsail
// has no margins and its origin in corner 3.
TEST_F(WorkspaceCutTest, ChoosingACutterGivesTheDocumentThatCuttersCuttableArea)
{
    Command(Command::NewProject);
    CQN_VeskDocument& document = *window->GetCurrentDocument();
    ASSERT_TRUE(document.SetMatSize(12000, 24000));
    document.orientation = MatOrientation::Horizontal;
    // The cutter added last in the manager is the one in use at once.
    AddCuttersInManager({"Redsail", "Silhouette SD"});
    const CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->Brands().size(), 2u);
    ASSERT_EQ(GetCurrentCutter()->GetCompanyName().ToUtf8(), "Silhouette SD");
    EXPECT_NEAR(document.cut_right, 11.2, 1e-9) << "after the manager";
    EXPECT_NEAR(document.cut_bottom, 23.8, 1e-9) << "after the manager";
    struct Case
    {
        const char* company;
        std::array<double, 4> area; ///< left, right, top, bottom
        std::array<double, 2> origin;
    };
    for (const auto& [company, area, origin] : std::initializer_list<Case>{
             {"Silhouette SD", {0.2, 11.2, 0.2, 23.8}, {0, 24}},
             {"Redsail", {0, 12, 0, 24}, {12, 0}},
         }) {
        std::size_t index = 0;
        while (index < mine->Brands().size() && mine->Brands()[index]->GetCompanyName().ToUtf8() != company)
            ++index;
        ASSERT_LT(index, mine->Brands().size()) << company;
        window->DispatchCommand(kFirstCutterCommand + static_cast<int>(index), {});
        EXPECT_NEAR(document.cut_left, area[0], 1e-9) << company;
        EXPECT_NEAR(document.cut_right, area[1], 1e-9) << company;
        EXPECT_NEAR(document.cut_top, area[2], 1e-9) << company;
        EXPECT_NEAR(document.cut_bottom, area[3], 1e-9) << company;
        double x = -1, y = -1;
        document.GetCutterOriginPoint(x, y);
        EXPECT_EQ(x, origin[0]) << company;
        EXPECT_EQ(y, origin[1]) << company;
    }
}

TEST_F(WorkspaceCutTest, LaserCutPreviewIsOfferedOnlyForACutterWithALaserPointer)
{
    Command(Command::NewProject);
    AddCuttersInManager({"SkyCut", "Plotter Generic"});
    const CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(mine->Brands().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        window->DispatchCommand(kFirstCutterCommand + static_cast<int>(i), {});
        const std::string company = mine->Brands()[i]->GetCompanyName().ToUtf8();
        EXPECT_EQ(window->IsCommandEnabled(Id(Command::ShowLaserCutPreview)), company == "SkyCut") << company;
        EXPECT_TRUE(window->IsCommandEnabled(Id(Command::CutWithCutter))) << company;
    }
}

TEST_F(WorkspaceCutTest, LoadAndUnloadMatSendTheMachineItsMatCommands)
{
    Command(Command::NewProject);
    // Without a cutter the manager opens instead.
    Command(Command::LoadMat);
    EXPECT_EQ(shown, std::vector<int>{M::kTemplate});

    AddCuttersInManager({"VIMMER"});
    ASSERT_NE(GetCurrentCutter(), nullptr);
    CQN_SimulatedHpglMachine machine;
    AnswerAsVimmer(machine);
    CQN_ManualClock clock;
    CQN_VeskDriversFactory drivers(machine, clock);
    CQN_VeskDriverFactory::Register(&drivers);
    struct Case
    {
        ::Command command;
        const char* sent;    ///< what the machine must have received
        const char* notSent; ///< and what it must not
    };
    for (const Case& c : {Case{Command::LoadMat, "LM\n", "UM\n"}, Case{Command::UnloadMat, "UM\n", "LM\n"},
                          Case{Command::ToggleLoadMat, "", "M\n"}}) {
        machine.received.clear();
        Command(c.command);
        EXPECT_NE(machine.received.find(c.sent), std::string::npos) << machine.received;
        EXPECT_EQ(machine.received.find(c.notSent), std::string::npos) << machine.received;
    }
    CQN_VeskDriverFactory::Register(nullptr);
}

// A saved project names the cutter in use, company and model, and carries the
// registration-mark settings of that model beside the design; the spool data
// names the same cutter. Before a cutter is chosen the file names none.
TEST_F(WorkspaceCutTest, ASavedProjectNamesTheCutterInUseAndCarriesItsMarkSettings)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vardeno-cutter-" + std::to_string(::getpid()) + ".vdn6");
    const auto save = [&](unsigned flags) {
        EXPECT_TRUE(
            CQN_VeskVskfWriter().Write(CQN_FilePath(path.string()), *window->GetCurrentDocument(), flags));
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    Command(Command::NewProject);
    ASSERT_EQ(GetCurrentCutter(), nullptr);
    std::string text = save(VskfWritePagePreview | VskfWriteNoPreview | VskfWriteSpool);
    EXPECT_EQ(text.find("cut_machine="), std::string::npos);
    EXPECT_EQ(text.find("cut_model="), std::string::npos);
    EXPECT_EQ(text.find("<regmark"), std::string::npos);
    EXPECT_NE(text.find(" regmark=\"false\" cutter=\"\" model=\"\" />"), std::string::npos);

    AddCuttersInManager({"Plotter Generic"});
    ASSERT_NE(GetCurrentCutter(), nullptr);
    CQN_VeskRegMarksBase* marks = GetCurrentRegMarks();
    ASSERT_NE(marks, nullptr) << "the generic plotter's model has a mark set";
    ASSERT_TRUE(marks->SetMargin(0.5));
    ASSERT_TRUE(marks->SetSize(12.5));
    marks->SetBarcodeNumber(4021);
    text = save(VskfWritePagePreview | VskfWriteNoPreview | VskfWriteSpool);
    const std::size_t head = text.find("<vesk5_data ");
    ASSERT_NE(head, std::string::npos);
    const std::string data = text.substr(head, text.find("<page ", head) - head);
    EXPECT_NE(data.find(" mat_zoom=\""), std::string::npos);
    EXPECT_NE(
        data.find(
            "\" cut_machine=\"Plotter Generic\" cut_model=\"PlotterGenericHpgl\" tool_type=\"arrow\" >\n"
            "<regmark ty=\""),
        std::string::npos)
        << data;
    EXPECT_NE(data.find(" mg=\"0.5\" sz=\"12.5\" "), std::string::npos) << data;
    EXPECT_NE(data.find(" bc=\"4021\" ></regmark><pages "), std::string::npos) << data;

    CQN_VeskSpoolData spool;
    ASSERT_TRUE(CQN_VeskVskfReader().ReadSpoolData(CQN_FilePath(path.string()), spool));
    EXPECT_EQ(spool.cutter.ToUtf8(), "Plotter Generic");
    EXPECT_EQ(spool.model.ToUtf8(), "PlotterGenericHpgl");
    EXPECT_TRUE(spool.regMarks);
    EXPECT_NE(text.find(" directcut_regmark_segx=\"false\" directcut_regmark_segx_step=\""),
              std::string::npos);

    // Opening the file again keeps the user's mark settings of the model.
    ASSERT_TRUE(marks->SetMargin(0.75));
    CQN_VeskDocument reopened;
    ASSERT_TRUE(CQN_VeskVskfReader().Read(CQN_FilePath(path.string()), reopened, 0));
    EXPECT_DOUBLE_EQ(marks->GetMargin(), 0.75);
    std::filesystem::remove(path);
}

// A document without a current page still previews: the options window
// opens over an empty preview, which shows the marks alone.
TEST_F(WorkspaceCutTest, ThePreviewOfADocumentWithoutACurrentPageShowsTheMarksAlone)
{
    Command(Command::NewProject);
    AddCuttersInManager({"Plotter Generic"});
    CQN_VeskRegMarksBase* marks = GetCurrentRegMarks();
    ASSERT_NE(marks, nullptr);
    CQN_VeskDocument& document = *window->GetCurrentDocument();
    CQN_VeskPage* page = document.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(document.mat_wu, 12000);
    ASSERT_EQ(document.mat_hu, 12000);
    const int offsetType = marks->GetOffsetType();
    const double margin = marks->GetMargin();
    marks->SetOffsetType(static_cast<int>(MarkOffsetType::InsideMat));
    ASSERT_TRUE(marks->SetMargin(0.5));
    document.SetCurrentPage(nullptr);
    const MarkRect before = marks->GetMarkArea();
    ASSERT_EQ(before.right - before.left, 0.0) << "no marks laid out yet";
    EXPECT_TRUE(window->PreviewCut(false)); // the menu item needs a page; the operation does not
    EXPECT_TRUE(window->IsPreviewShown());
    EXPECT_NE(window->GetPreviewOptionsWindow(), nullptr);
    EXPECT_TRUE(window->GetMatCanvas()->IsInCutPreview());
    // Inside the 12 x 12 in mat, half an inch from each edge.
    const MarkRect& area = marks->GetMarkArea();
    EXPECT_DOUBLE_EQ(area.left, 0.5);
    EXPECT_DOUBLE_EQ(area.top, 0.5);
    EXPECT_DOUBLE_EQ(area.right, 11.5);
    EXPECT_DOUBLE_EQ(area.bottom, 11.5);
    ASSERT_NE(window->GetPreviewOptionsWindow(), nullptr);
    CQN_DialogDriver(*window->GetPreviewOptionsWindow()).Click(kIdOk); // "Done"
    ProcessPendingEvents();
    EXPECT_FALSE(window->IsPreviewShown());
    document.SetCurrentPage(page);
    marks->SetOffsetType(offsetType);
    (void)marks->SetMargin(margin);
}

} // namespace

namespace {

// Adding the Glimtor, whose mat is 15 x 15 in, makes it the current cutter
// and gives the document that mat, also when another cutter was current.
TEST_F(WorkspaceCutTest, AddingTheGlimtorGivesTheDocumentItsFifteenInchMat)
{
    Command(Command::NewProject);
    AddCuttersInManager({"KNK Force"});
    ASSERT_TRUE(window->SetMatDimensions(12000, 12000));
    AddCuttersInManager({"Glimtor"});
    ASSERT_NE(GetCurrentCutter(), nullptr);
    EXPECT_EQ(GetCurrentCutter()->GetBrandId(), 127u);
    EXPECT_EQ(window->GetCurrentDocument()->mat_wu, 15000);
    EXPECT_EQ(window->GetCurrentDocument()->mat_hu, 15000);
    const std::string shown = window->GetBars()->GetStatusBar().message.GetFullText().ToUtf8String();
    EXPECT_EQ(shown.rfind("Mat 15 x 15 in", 0), 0u) << "the window shows the new mat: " << shown;
}

} // namespace
