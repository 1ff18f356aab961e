// The desktop's marker files at start-up: the log one turns the start-up
// log on, the reset one offers the default settings; each acts once.
#include "app/WorkspaceFixture.h"

#include "app/Startup.h"

#include "document/CutOrderSettings.h"
#include "document/autosave/Autosave.h"
#include "document/undo/UndoManager.h"
#include "foundation/files/AppFolders.h"
#include "foundation/log/DebugLog.h"
#include "model/font/FontSet.h"
#include "options/AppOptions.h"
#include "platform/system/HeldKeys.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/utsname.h>
#include <unistd.h>

namespace {

class StartupMarkersTest : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        desktop_ = std::filesystem::temp_directory_path() / ("vardeno-desktop-" + std::to_string(::getpid()));
        std::filesystem::remove_all(desktop_);
        std::filesystem::create_directories(desktop_);
        if (const char* old = std::getenv("XDG_DESKTOP_DIR"))
            oldDesktop_ = old;
        ::setenv("XDG_DESKTOP_DIR", desktop_.c_str(), 1);
        savedCutOrder_ = DefaultCutOrderSettings();
        SetMessageBoxResponder([this](const MessageBoxInfo& info) {
            shown.push_back(
                {info.caption.ToUtf8String(), info.text.ToUtf8String(), info.style, info.defaultAnswer});
            return answer;
        });
    }

    void TearDown() override
    {
        DefaultCutOrderSettings() = savedCutOrder_;
        if (oldDesktop_.empty())
            ::unsetenv("XDG_DESKTOP_DIR");
        else
            ::setenv("XDG_DESKTOP_DIR", oldDesktop_.c_str(), 1);
        std::filesystem::remove_all(desktop_);
        WorkspaceFixture::TearDown();
    }

    void Put(const char* name) { std::ofstream(desktop_ / name) << "x"; }

    /// Starts a further main window, as the next run of the program would,
    /// with those keys held down.
    void Start(std::vector<vd::platform::KeySymbol> held = {})
    {
        auto next = MakeMainWindow();
        next->SetHeldKeysProbe([held](std::span<const vd::platform::KeySymbol> asked) {
            std::vector<vd::platform::KeySymbol> answer;
            for (const vd::platform::KeySymbol key : held)
                if (std::find(asked.begin(), asked.end(), key) != asked.end())
                    answer.push_back(key);
            return answer;
        });
        EXPECT_TRUE(next->CreateMainWindow());
        EXPECT_FALSE(next->IsStartupLogOn());
    }

    std::string LogText() const
    {
        std::ifstream in(desktop_ / "VESKLog.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    struct Shown
    {
        std::string caption, text;
        std::uint32_t style;
        int defaultAnswer;
    };
    std::vector<Shown> shown;
    int answer = static_cast<int>(MessageBoxResult::Ok);
    std::filesystem::path desktop_;
    std::string oldDesktop_;
    CQN_VeskCutOrderSettings savedCutOrder_;
};

TEST_F(StartupMarkersTest, TheLogMarkerWritesOneStartupLogAndIsDeleted)
{
    Put("DoVeskLog.txt");
    Start();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Init Log");
    EXPECT_EQ(shown[0].text, "A file called VESKLog.txt will be created on your Desktop");
    EXPECT_EQ(shown[0].style & MessageBoxStyle::IconMask, MessageBoxStyle::IconInformation);
    EXPECT_FALSE(std::filesystem::exists(desktop_ / "DoVeskLog.txt"));

    const std::string log = LogText();
    EXPECT_EQ(log.rfind("VESK 6;23\n", 0), 0u) << log; // the header comes first
    for (const char* line : {"VESK 6;23\n",
                             "\nSystem: ",
                             "\nHW: ",
                             "\nUser: ",
                             "\nApp: ",
                             "\nDir: ",
                             "\n---------------------\n",
                             " sec\n",
                             "\nSetup\n",
                             "\nGData\n",
                             "\nuser path: ",
                             "\nInit Paths\n",
                             "\nSet Title\n",
                             "\nDB List\n",
                             "\nDB List Init: ",
                             "\nPatterns\n",
                             "\nLibrary\n",
                             "\nProjects\n",
                             "\nPresets\n",
                             "\n_Loaddone\n",
                             "\nShow Work\n",
                             "\nInit Done\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    // The version line names the kernel and the word size, then the kernel's numbers.
    utsname machine{};
    ASSERT_EQ(uname(&machine), 0);
    int major = 0, minor = 0;
    ASSERT_EQ(std::sscanf(machine.release, "%d.%d", &major, &minor), 2);
    const std::size_t system = log.find("\nSystem: ");
    const std::string version = std::string(", Linux ") + machine.release +
                                (sizeof(void*) == 8 ? ", 64" : ", 32") + "; " + std::to_string(major) + ";" +
                                std::to_string(minor) + "\n";
    EXPECT_EQ(log.substr(log.find('\n', system + 1) + 1 - version.size(), version.size()), version) << log;
    // The libraries and the fonts of the run, in the order they are taken.
    const FontSet* fonts = GetProcessFontSet();
    const std::string total = "\nFont total: " + std::to_string(fonts ? fonts->Installed().size() : 0) + "\n";
    std::size_t at = 0;
    for (const std::string step :
         {"\nDB List\n", "\nImport Manager\n", "\nStrokes\n", "\nRhinestones\n", "\nPatterns\n",
          "\nImport Pens\n", "\nLibrary\n", "\nProjects\n", "\nFonts\n", " sec\n", total.c_str(), "\nPresets\n",
          "\nLoad Master Presets\n", "\n_Loaddone\n"}) {
        const std::size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << step << " after the steps before it in\n" << log;
        if (found != std::string::npos)
            at = found + 1;
    }
    // The steps of the window's making, in their order.
    at = 0;
    for (const char* step : {"\nSet Title\n",
                             "\nGet Menus\n",
                             "\nProp init\n",
                             "\nSpark\n",
                             "\nPrinter\n",
                             "\nInitDone\n",
                             "\nInit Menus\n",
                             "\nInit RecentMenus\n",
                             "\nInit Font Menus\n",
                             "\nCheck Recov\n",
                             "\nCheck Has Rec 0\n",
                             "\nShow Work\n",
                             "\nShow Work Advanced\n",
                             "\nShow Work Advanced2\n",
                             "\nSnap\n",
                             "\nMatSize\n",
                             "\nDefault font: ",
                             "\nUpdate Title\n",
                             "\nWelcome\n",
                             "\nUI Done\n",
                             "\nMenu\n",
                             "\nInit Done\n"}) {
        const std::size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << step << " after the steps before it in\n" << log;
        if (found != std::string::npos)
            at = found + 1;
    }
    // Once start-up is done, the program's log lines go nowhere.
    EXPECT_EQ(GetDebugLog(), nullptr);

    // The marker acted once: the next start asks nothing and writes no log.
    std::filesystem::remove(desktop_ / "VESKLog.txt");
    shown.clear();
    Start();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(std::filesystem::exists(desktop_ / "VESKLog.txt"));
}

// A clock that moves on 10 ms each time it is read: every figure of the log
// then counts the readings since the time mark.
class TickingClock final : public CQN_Clock
{
public:
    [[nodiscard]] ClockTime Now() const override { return ClockTime(Milliseconds(10 * reads_++)); }
    bool SleepFor(Milliseconds /*duration*/, const CQN_CancelToken* /*cancel*/) override { return true; }

private:
    mutable int reads_ = 0;
};

// Loading the resources restarts the mark at "Import Manager", and each of
// its steps moves it on, so a step's figure is one reading of the clock;
// "Load Master Presets" alone leaves the mark where "Presets" put it.
TEST_F(StartupMarkersTest, EachResourceStepCountsFromTheStepBeforeIt)
{
    TickingClock clock;
    ProcessDebugLog().SetClock(&clock);
    Put("DoVeskLog.txt");
    Start();
    ProcessDebugLog().SetClock(nullptr);
    const std::string log = LogText();
    const FontSet* fonts = GetProcessFontSet();
    const std::string total = "Font total: " + std::to_string(fonts ? fonts->Installed().size() : 0);
    struct Step
    {
        std::string label;
        const char* seconds;
    };
    std::size_t at = 0;
    for (const Step& step :
         {Step{"Import Manager", "0.010000"}, Step{"Strokes", "0.010000"}, Step{"Rhinestones", "0.010000"},
          Step{"Patterns", "0.010000"}, Step{"Import Pens", "0.010000"}, Step{"Library", "0.010000"},
          Step{"Projects", "0.010000"}, Step{"Fonts", "0.010000"}, Step{total, "0.010000"},
          Step{"Presets", "0.010000"}, Step{"Load Master Presets", "0.010000"},
          Step{"_Loaddone", "0.020000"}}) {
        const std::size_t found = log.find("\n" + step.label + "\n", at);
        ASSERT_NE(found, std::string::npos) << step.label << " in\n" << log;
        const std::string before = std::string("\n") + step.seconds + " sec\n\n";
        ASSERT_GE(found + 1, before.size());
        EXPECT_EQ(log.substr(found + 1 - before.size(), before.size()), before) << step.label << " in\n"
                                                                                << log;
        at = found + 1;
    }
}

TEST_F(StartupMarkersTest, TheLogTellsWhatBecameOfAnOldPresetsFolder)
{
    const CQN_VeskOldPresetsMove saved = StartupOldPresetsMove();
    struct Case
    {
        CQN_VeskOldPresetsMove found;
        bool moving;
        const char* moved;
    };
    for (const Case& c : {Case{{false, 0}, false, nullptr}, Case{{true, 0}, true, nullptr},
                          Case{{true, 2}, true, "\nMoved 2\n"}}) {
        StartupOldPresetsMove() = c.found;
        Put("DoVeskLog.txt");
        Start();
        const std::string log = LogText();
        std::filesystem::remove(desktop_ / "VESKLog.txt");
        const std::size_t moving = log.find("\nmoving old presets\n");
        const std::size_t master = log.find("\nLoad Master Presets\n");
        ASSERT_NE(master, std::string::npos) << log;
        EXPECT_EQ(moving != std::string::npos, c.moving) << c.found.moved << " in\n" << log;
        if (c.moving) {
            EXPECT_GT(master, moving) << "the presets move before the brands read them";
        }
        EXPECT_EQ(log.find("\nMoved "), c.moved == nullptr ? std::string::npos : moving + 19) << log;
        if (c.moved != nullptr) {
            EXPECT_NE(log.find(c.moved), std::string::npos) << log;
        }
    }
    StartupOldPresetsMove() = saved;
}

TEST_F(StartupMarkersTest, TheRecoveryStepsAreLoggedAndTheLogEndsWithTheAnswer)
{
    // The autosave record a killed run left behind, unreadable: Yes builds
    // nothing from it and sets it aside.
    const std::filesystem::path dead = std::filesystem::path(UndoRootFolder().GetPathUtf8()) / "999999_1";
    const std::filesystem::path record = dead / (std::string(kAutosaveFolderPrefix) + "0");
    std::filesystem::create_directories(record);
    std::ofstream(record / kAutosaveManifestName) << "x";
    const CQN_FilePath recovery = GetAppFolders().Get(AppFolder::Recovery);
    GetAppFolders().Set(AppFolder::Recovery, CQN_FilePath((desktop_ / "Recovery").string()));
    Put("DoVeskLog.txt");
    auto next = MakeMainWindow();
    ASSERT_TRUE(next->CreateMainWindow());
    EXPECT_TRUE(next->IsStartupLogOn()) << "open until the question is answered";
    answer = kIdYes;
    EXPECT_TRUE(next->CheckRecoveryRecords());
    EXPECT_FALSE(next->IsStartupLogOn());
    std::filesystem::remove_all(dead);
    GetAppFolders().Set(AppFolder::Recovery, recovery);
    const std::string log = LogText();
    std::size_t at = 0;
    for (const char* step : {"\nInit Font Menus\n", "\nCheck Recov\n", "\nCheck Has Rec 1\n", "\nShow Work\n",
                             "\nUI Done\n", "\nBuild Rec\n", "\nInit Done\n"}) {
        const std::size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << step << " after the steps before it in\n" << log;
        if (found != std::string::npos)
            at = found + 1;
    }
    EXPECT_EQ(log.find("\nWelcome\n"), std::string::npos) << "the recovered work comes instead";
    EXPECT_EQ(log.find("\nInit Done\n"), log.rfind("\nInit Done\n")) << "the log closes once";
}

TEST_F(StartupMarkersTest, TheWelcomeScreenWritesItsStepsToTheStartupLog)
{
    Put("DoVeskLog.txt");
    Start();
    const std::string log = LogText();
    // In this order, each on a line of its own: the welcome screen is built
    // under its own label, after the layout and the title.
    std::size_t at = 0;
    for (const char* step :
         {"Show Work",   "Update Title", "Welcome",     "File menu",    "Edit menu",   "data",
          "page menu",   "path menu",    "text menu",   "view menu",    "cutter menu", "window menu",
          "object menu", "undo menu",    "bmp ",        "bounds 0,0, ", "transshow",   "parent",
          "show",        "mat",          "tools",       "props",        "prop bar",    "save",
          "recover",     "welcome done", "UI Done",     "Menu",         "Init Done"}) {
        const std::size_t found = log.find(std::string("\n").append(step), at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << " in\n" << log;
        at = found + 1;
    }
}

TEST_F(StartupMarkersTest, TheWorkspacePlacementWritesItsStepsToTheStartupLog)
{
    GetAppOptions().current_workspace = 1; // Advanced
    Put("DoVeskLog.txt");
    Start();
    const std::string log = LogText();
    std::size_t at = 0;
    // Start-up shows the welcome screen: no document's mat to set upright.
    for (const char* step : {"Workspace Init: (", "Set Main Bounds, ", "Workspace Init Done",
                             "AutoLayout Adv", "UpdateProp Doc"}) {
        const std::size_t found = log.find(std::string("\n").append(step), at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << " in\n" << log;
        at = found + 1;
    }
}

// Holding a key while the program starts asks for the same as a marker file,
// without one on the desktop: F7 or L the log, F8 or D the reset.
TEST_F(StartupMarkersTest, AKeyHeldAtStartupTurnsTheLogOnOrOffersTheReset)
{
    using vd::platform::KeySymbol;
    struct Case
    {
        KeySymbol key;
        const char* caption;
        bool log;
    };
    for (const Case& c : {Case{KeySymbol::F7, "Init Log", true}, Case{KeySymbol::L, "Init Log", true},
                          Case{KeySymbol::F8, "Load Defaults", false}, Case{KeySymbol::D, "Load Defaults", false}}) {
        SCOPED_TRACE(c.caption + std::string(" ") + std::to_string(static_cast<unsigned>(c.key)));
        std::filesystem::remove(desktop_ / "VESKLog.txt");
        GetAppOptions().check_software_updates = false; // the reset turns it on
        shown.clear();
        answer = static_cast<int>(MessageBoxResult::Yes);
        Start({c.key});
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, c.caption);
        EXPECT_EQ(std::filesystem::exists(desktop_ / "VESKLog.txt"), c.log);
        EXPECT_EQ(GetAppOptions().check_software_updates, !c.log) << "Yes resets the settings";
    }
    // No key and no marker: start-up asks nothing.
    shown.clear();
    Start();
    EXPECT_TRUE(shown.empty());
}

TEST_F(StartupMarkersTest, TheResetMarkerAsksAndResetsOnlyOnYes)
{
    struct Case
    {
        MessageBoxResult answer;
        bool reset;
    };
    for (const Case& c : {Case{MessageBoxResult::No, false}, Case{MessageBoxResult::Yes, true}}) {
        SCOPED_TRACE(c.reset ? "Yes" : "No");
        GetAppOptions().remember_last_mat_size = false; // its default is on
        GetAppOptions().check_software_updates = false; // and so is this one's
        Put("DoVeskReset.txt");
        shown.clear();
        answer = static_cast<int>(c.answer);
        Start();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Load Defaults");
        EXPECT_EQ(shown[0].text, "Are you sure you want to load the default settings");
        EXPECT_EQ(shown[0].style & MessageBoxStyle::ButtonsMask, MessageBoxStyle::YesNo);
        EXPECT_EQ(shown[0].style & MessageBoxStyle::IconMask, MessageBoxStyle::IconWarning);
        EXPECT_EQ(shown[0].defaultAnswer, static_cast<int>(MessageBoxResult::No));
        EXPECT_EQ(GetAppOptions().remember_last_mat_size, c.reset);
        EXPECT_EQ(GetAppOptions().check_software_updates, c.reset);
        // Either way the marker is gone, and no log was asked for.
        EXPECT_FALSE(std::filesystem::exists(desktop_ / "DoVeskReset.txt"));
        EXPECT_FALSE(std::filesystem::exists(desktop_ / "VESKLog.txt"));
    }
}

// What start-up takes from the settings: the cut order that new documents
// copy, and the end of the first run, after which the edition's first-run
// extras stop overwriting the user's choices.
TEST_F(StartupMarkersTest, StartupTakesTheCutOrderAndEndsTheFirstRun)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    options.first_run = true;
    options.cutsort_sort = CutSortOrder(2); // back to front
    options.cutsort_min_roll_inch = 7.5;
    options.cusort_keep_cpth = true;
    options.cutsort_inner = false;
    options.cutsort_min_roll = false;
    options.cutsort_step = true;
    Start();
    EXPECT_FALSE(options.first_run);
    const CQN_VeskCutOrderSettings& taken = DefaultCutOrderSettings();
    EXPECT_EQ(taken.order, CutOrder::BackToFront);
    EXPECT_DOUBLE_EQ(taken.roller_threshold, 7.5);
    EXPECT_TRUE(taken.keep_compound_paths);
    EXPECT_FALSE(taken.inner_paths_first);
    EXPECT_FALSE(taken.minimize_roller);
    EXPECT_TRUE(taken.section_step_by_step);
    // A new project cuts in that order.
    ASSERT_TRUE(window->NewProject());
    EXPECT_EQ(Document().cut_order.order, CutOrder::BackToFront);
}

} // namespace
