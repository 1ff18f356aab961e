// Start-up: the command line, the language code of the setup file and the
// folders a start cannot make.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Startup.h"
#include "app/WorkspaceUI.h"
#include "app/dialogs/MatSizeDialogs.h"
#include "cutters/Cutter.h"
#include "cutters/CutterList.h"
#include "cutters/CutterSettings.h"
#include "document/Document.h"
#include "document/ShapeCodec.h"
#include "document/autosave/Autosave.h"
#include "document/autosave/Process.h"
#include "document/mat/MatSizes.h"
#include "document/undo/UndoManager.h"
#include "foundation/files/AppFolders.h"
#include "foundation/files/FilePath.h"
#include "foundation/files/LocalizedHtmlPath.h"
#include "foundation/prefs/PrefsManager.h"
#include "model/object/Object.h"
#include "options/AppOptions.h"
#include "options/InstallConfig.h"
#include "options/KeptSettings.h"
#include "options/MatOrientation.h"
#include "ui/core/DialogDriver.h"
#include "ui/core/Interface.h"
#include "ui/core/Layout.h"
#include "ui/core/MessageBox.h"
#include "ui/qt/QtSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string TempFile(const char* name)
{
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    std::ofstream(path) << "x";
    return path;
}

/// Forgets the cutter list stored by earlier runs.
void ClearStoredCutterList()
{
    CQN_PrefsManager prefs;
    ASSERT_TRUE(prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Write));
    (void)prefs.WriteDword(CQN_WideString("total_cutters"), std::int32_t{0});
    (void)prefs.DeleteValue(CQN_WideString("cutter_current"));
    ASSERT_TRUE(prefs.Close());
}

} // namespace

TEST(CommandLineTest, ChoosesTheActionByItsArguments)
{
    using Kind = CQN_VeskCommandLine::Kind;
    const std::string saved = TempFile("Design.vdn6");
    const std::string older = TempFile("Older.VSKF5");
    const std::string newest = TempFile("Newest.vskf7");
    const std::string oldest = TempFile("Oldest.vskf4");
    const std::string otherName = TempFile("Other.tq5");
    const std::string picture = TempFile("Picture.svg");
    struct Case
    {
        std::vector<std::string> arguments;
        Kind kind;
        std::string path;
    };
    for (const auto& [arguments, kind, path] : std::initializer_list<Case>{
             {{"vardeno"}, Kind::None, ""},
             {{"vardeno", saved}, Kind::OpenProject, saved}, // the extension the program saves
             {{"vardeno", older}, Kind::OpenProject, older}, // extensions ignore case
             {{"vardeno", newest}, Kind::None, ""},          // not a bare-path extension
             {{"vardeno", picture}, Kind::None, ""},         // a bare design opens nothing; "/ii" imports it
             {{"vardeno", "/missing/a.vdn6"}, Kind::None, ""}, // missing files do nothing
             {{"vardeno", "/o", newest}, Kind::OpenAnyProject, newest},
             {{"vardeno", "/O", newest}, Kind::None, ""}, // switches compare exactly
             {{"vardeno", "/ii", saved}, Kind::ReadIntoCurrent, saved},
             {{"vardeno", "/ii", older}, Kind::ReadIntoCurrent, older},
             {{"vardeno", "/ii", oldest}, Kind::None, ""}, // "/ii" reads version 6 and 5 projects only
             {{"vardeno", "/ii", otherName}, Kind::None, ""},
             {{"vardeno", "/ii", picture}, Kind::ImportIntoCurrent, picture},
             {{"vardeno", "/ii", "a.pdf"}, Kind::None, ""},
             {{"vardeno", "/i", "shape"}, Kind::ImportNamed, "shape"},
             {{"vardeno", "/i", "../../etc/passwd"}, Kind::None, ""}, // names never leave the folder
             {{"vardeno", "/i", ".."}, Kind::None, ""},
         }) {
        const CQN_VeskCommandLine line = ParseCommandLine(arguments);
        EXPECT_EQ(line.kind, kind) << arguments.back();
        EXPECT_EQ(line.path, path) << arguments.back();
    }
}

TEST(LanguageCodeTest, StopsAtTheFirstByteThatCannotBeInAFileName)
{
    for (const auto& [bytes, code] : std::initializer_list<std::pair<std::string, std::string>>{
             {"zh_hant;Chinese", "ZH-HANT"},
             {"de_DE\r\n", "DE-DE"},
             {"pt-BR", "PT-BR"},
             {"fr/../../x", "FR"},
             {"portuguesebrasil", "PORTUGUESE"}, // ten bytes at most
             {"\nen", ""},
         }) {
        const std::string path = std::string(std::getenv("TMPDIR")) + "/Setup_Lang.xml";
        std::ofstream(path, std::ios::binary) << bytes;
        CQN_VeskAppOptions options;
        EXPECT_TRUE(ReadSetupLanguageFile(CQN_FilePath(path), options));
        EXPECT_EQ(options.lang_code.ToUtf8String(), code) << bytes;
        EXPECT_FALSE(CQN_FilePath(path).Exists()) << "read once, then deleted";
    }
}

namespace {
int g_exitCode = -1;

/// Runs the program's start and its exit step without an event loop,
/// answering each box with its default and keeping it; the run's result.
int StartAndExit(std::vector<MessageBoxInfo>& boxes)
{
    SetMessageBoxResponder([&boxes](const MessageBoxInfo& info) {
        boxes.push_back(info);
        return info.defaultAnswer;
    });
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    CQN_VeskApplicationHooks hooks;
    hooks.onExit = [](int code) { g_exitCode = code; };
    hooks.shutdownInterface = false;
    hooks.runEventLoop = false;
    g_exitCode = -1;
    const int result = RunApplication(1, argv, hooks);
    SetMessageBoxResponder({});
    return result;
}

/// Starts the program in a process whose private temporary folder cannot be
/// made and ends that process with the number of checks that failed.
[[noreturn]] void StartWithoutTheTemporaryFolder()
{
    const std::string blocked = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/_vardeno6";
    int failed = 0;
    const auto check = [&failed](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what.c_str());
            ++failed;
        }
    };
    std::vector<MessageBoxInfo> boxes;
    check(StartAndExit(boxes) == 0, "the start goes on");
    check(g_exitCode == 0, "the exit step ran with 0");
    const auto box = [&boxes](const std::string& caption) {
        const auto found = std::find_if(boxes.begin(), boxes.end(), [&caption](const MessageBoxInfo& b) {
            return b.caption.ToUtf8String() == caption;
        });
        return found != boxes.end() ? found->text.ToUtf8String() : std::string("(none)");
    };
    // a plain file stands in the way: EEXIST, 17; reported once
    check(box("Error") == "Unable to create the temp folder: 17", "the start-up box: " + box("Error"));
    check(std::count_if(boxes.begin(), boxes.end(),
                        [&blocked](const MessageBoxInfo& b) {
                            return b.text.ToUtf8String().find("temp folder") != std::string::npos ||
                                   b.text.ToUtf8String().find(blocked) != std::string::npos;
                        }) == 1,
          "the failure is reported once");

    // what belongs in the temporary folder has no place at all, neither the
    // shared temporary folder nor the current one
    CQN_FilePath scratch;
    scratch.SetInTempFolder("tpng.svg", true);
    check(scratch.IsEmpty(), "a scratch file: " + scratch.GetPathUtf8());
    // the undo folders live in the state folder, which the temporary one does not hold up
    check(UndoRootFolder().GetPathUtf8() == std::string(std::getenv("XDG_STATE_HOME")) + "/Holmvik/ru",
          "the undo folders: " + UndoRootFolder().GetPathUtf8());
    check(GetAppOptions().importFolder.IsEmpty(), "the import folder: " + GetAppOptions().importFolder.GetPathUtf8());
    std::fflush(stderr);
    std::_Exit(failed);
}

/// A start loads the stored options into the process's record, saves them
/// at its end and fills the data folders: each test of a start leaves them
/// as it found them.
/// Hooks that start the program without its event loop and leave the
/// interface up for the tests after.
CQN_VeskApplicationHooks StartOnly()
{
    CQN_VeskApplicationHooks hooks;
    hooks.shutdownInterface = false;
    hooks.runEventLoop = false;
    return hooks;
}

/// Starts the program as the file manager opens a project with it: the
/// program's name, then the file.
int RunOpening(const std::string& path, const CQN_VeskApplicationHooks& hooks)
{
    char program[] = "vardeno";
    std::string named = path;
    char* argv[] = {program, named.data(), nullptr};
    return RunApplication(2, argv, hooks);
}

class ApplicationTest : public ::testing::Test
{
    KeptSettings kept_;
};

} // namespace

TEST(ApplicationDeathTest, WithoutItsTemporaryFolderTheProgramStartsAndSaysSoOnce)
{
    // The folder is made once in a process, and this one has it: a new
    // process starts in its place.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("VARDENO_TEST_UNMADE_RUN_FOLDER", "1", 1);
    EXPECT_EXIT(StartWithoutTheTemporaryFolder(), ::testing::ExitedWithCode(0),
                "vardeno: the temporary folder .*/_vardeno6 cannot be made");
    unsetenv("VARDENO_TEST_UNMADE_RUN_FOLDER");
}

namespace {

/// Starts the program with no display, on the platform named (none: the
/// desktop's choice), and ends the process with the program's exit code.
[[noreturn]] void StartWithoutADisplay(const char* platform)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (platform != nullptr)
        setenv("QT_QPA_PLATFORM", platform, 1);
    else
        unsetenv("QT_QPA_PLATFORM");
    CQN_VeskApplicationHooks hooks;
    hooks.onExit = [](int code) { std::fprintf(stderr, "exit step %d\n", code); };
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    const int code = RunApplication(1, argv, hooks);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace

TEST(ApplicationDeathTest, WithoutADisplayTheProgramSaysSoAndEndsThroughItsExitStep)
{
    // The toolkit is not started in a new process yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int failed = static_cast<int>(ExitCode::InterfaceFailed);
    for (const char* platform : {static_cast<const char*>(nullptr), "xcb"})
        EXPECT_EXIT(StartWithoutADisplay(platform), ::testing::ExitedWithCode(failed),
                    "vardeno: no display could be opened.*exit step " + std::to_string(failed))
            << (platform != nullptr ? platform : "the desktop's choice");
}

namespace {

/// Starts the program, changes an option and the user's cutters while its
/// event loop runs and ends the run with the system's request to end; the
/// process ends with 0 when the run returned and the settings file then holds
/// the new value and the new list.
[[noreturn]] void EndARunWithTheSystemsRequest()
{
    SetMessageBoxResponder([](const MessageBoxInfo& info) { return info.defaultAnswer; });
    CQN_VeskApplicationHooks hooks;
    hooks.shutdownInterface = false;
    hooks.onStarted = [](CQN_VeskWorkspaceUI&) {
        PostToInterfaceThread([] {
            GetAppOptions().brush_thick = 0.3;
            CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
            CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
            if (catalogue != nullptr && mine != nullptr) {
                CQN_VeskCutter* summa = catalogue->FindByKey(CQN_WideString("summa"));
                (void)mine->AddUnique(summa);
                (void)mine->SetCurrent(summa);
            }
            std::raise(SIGTERM);
        });
    };
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    const int code = RunApplication(1, argv, hooks);
    CQN_PrefsManager prefs;
    double stored = 0;
    std::int32_t cutters = -1;
    CQN_WideString first, current;
    const bool read = prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Read) &&
                      prefs.ReadDouble(CQN_WideString("brush_thick"), stored);
    (void)prefs.ReadDword(CQN_WideString("total_cutters"), cutters);
    (void)prefs.ReadString(CQN_WideString("cutter0_company"), first);
    (void)prefs.ReadString(CQN_WideString("cutter_current"), current);
    std::fprintf(stderr, "run %d, brush_thick %s %g, cutters %d %s, current %s\n", code,
                 read ? "read" : "missing", stored, cutters, first.ToUtf8().c_str(),
                 current.ToUtf8().c_str());
    std::fflush(stderr);
    std::_Exit(code == 0 && read && stored == 0.3 && cutters == 1 && first.ToUtf8() == "summa" &&
                       current.ToUtf8() == "summa"
                   ? 0
                   : 1);
}

class ApplicationEndDeathTest : public ApplicationTest
{
};

} // namespace

// Logout and shut-down end the program with SIGTERM: the run ends as a quit
// does and keeps the options and the cutters set during it.
TEST_F(ApplicationEndDeathTest, TheSystemsRequestToEndSavesTheOptionsOfTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        CQN_VeskAppOptions stored;
        ASSERT_TRUE(stored.SaveToRegistry()); // brush_thick 0.25, the default
    }
    ClearStoredCutterList();
    EXPECT_EXIT(EndARunWithTheSystemsRequest(), ::testing::ExitedWithCode(0),
                "run 0, brush_thick read 0.3, cutters 1 summa, current summa");
}

TEST_F(ApplicationTest, AFolderThatCannotBeMadeIsNamedInTheWindowAndTheStartGoesOn)
{
    // A plain file where a folder belongs: one data folder, or the user's
    // Documents folder with every data folder inside it.
    CQN_AppFolders& folders = GetAppFolders();
    folders.FillStartupFolders();
    const std::string root = folders.Get(AppFolder::UserData).GetPathUtf8();
    const std::string patterns = root + "/Pattern Downloads";
    const std::string blocker = TempFile("not-a-folder");
    const std::string documents = std::getenv("XDG_DOCUMENTS_DIR");
    struct Case
    {
        std::string blockedFile, documents, named;
    };
    for (const Case& c : {Case{patterns, documents, patterns},
                          Case{blocker, blocker + "/Documents", blocker + "/Documents/Holmvik"}}) {
        std::filesystem::remove_all(c.blockedFile);
        std::ofstream(c.blockedFile) << "x";
        setenv("XDG_DOCUMENTS_DIR", c.documents.c_str(), 1);
        std::vector<MessageBoxInfo> boxes;
        EXPECT_EQ(StartAndExit(boxes), 0) << c.named;
        EXPECT_EQ(g_exitCode, 0) << "the exit step ran";
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        std::filesystem::remove(c.blockedFile);

        const auto named = std::find_if(boxes.begin(), boxes.end(), [](const MessageBoxInfo& box) {
            return box.caption.ToUtf8String() == "Folders missing";
        });
        ASSERT_NE(named, boxes.end()) << c.named;
        const std::string text = named->text.ToUtf8String();
        EXPECT_NE(text.find("This folder could not be made:\n\n" + c.named + "\n"), std::string::npos)
            << text;
        EXPECT_EQ(text.find(c.named + "/"), std::string::npos) << "nothing inside it is named: " << text;
    }
    EXPECT_TRUE(std::filesystem::is_directory(root + "/My Designs")) << "the other folders are made";
}

#include "document/Document.h"
#include "document/page/Page.h"
#include "foundation/files/FilePath.h"

TEST_F(ApplicationTest, TheConfigurationFileWinsOverTheStoredOptions)
{
    // A hand-edited "VeskConfig.dat" in the product data folder: its values
    // replace the stored options and the defaults once start-up is done.
    struct Case
    {
        const char* file;
        double toolScale;
    };
    for (const Case& c :
         {Case{"<xml><vesk_config><grid dark=\"40\" /><uiscale tool=\"3\" />"
               "<stroke scale=\"false\" /><export_svg units=\"TRUE\" /></vesk_config></xml>",
               2.0},
          Case{"<xml version=\"1.0\" encoding=\"UTF-8\"><vesk_config><grid dark=\"40\" />"
               "<uiscale tool=\"1.25\" /><export_svg units=\"true\" /><stroke scale=\"false\" />"
               "</vesk_config></xml>",
               1.25}}) {
        CQN_VeskAppOptions stored;
        stored.scale_stroke = true;
        ASSERT_TRUE(stored.SaveToRegistry());
        CQN_AppFolders& folders = GetAppFolders();
        folders.FillStartupFolders(); // where start-up looks
        folders.config = {};
        const std::filesystem::path data = folders.Get(AppFolder::ProductData).GetPathUtf8();
        std::filesystem::create_directories(data);
        std::ofstream(data / "VeskConfig.dat") << c.file;
        char program[] = "vardeno";
        char* argv[] = {program, nullptr};
        CQN_VeskApplicationHooks hooks;
        hooks.shutdownInterface = false;
        hooks.runEventLoop = false;
        ASSERT_EQ(RunApplication(1, argv, hooks), 0);
        const CQN_VeskAppOptions& options = GetAppOptions();
        EXPECT_EQ(options.mat_grey_light, 60) << c.file;
        EXPECT_EQ(options.mat_grey_dark, 52) << c.file;
        EXPECT_DOUBLE_EQ(options.tool_scale, c.toolScale) << c.file;
        EXPECT_FALSE(options.scale_stroke) << c.file;
        EXPECT_EQ(folders.config, (std::array<std::uint8_t, 3>{0, 0, 1}))
            << c.file; // the export's unit choice
        std::filesystem::remove(data / "VeskConfig.dat");
    }
}

TEST_F(ApplicationTest, ASavedMatSizeIsStoredAtTheEndOfARunAndBackAtTheNextStart)
{
    // The user saved a 5 x 5 inch mat as "Five": the run's end stores it with
    // the options, and the next start (a fresh set, as in a new process)
    // lists it again.
    CQN_VeskAppOptions stored;
    ASSERT_TRUE(stored.SaveToRegistry()); // no saved mats yet
    GetAppFolders().FillStartupFolders();
    CQN_VeskApplicationHooks hooks = StartOnly();
    hooks.onStarted = [](CQN_VeskWorkspaceUI&) {
        CQN_VeskMatSizeSet* set = EnsureActiveMatSizeSet();
        ClearMatSizeSet(*set);
        auto five = std::make_unique<CQN_VeskMatSizeEntry>();
        five->name = CQN_WideString("Five");
        five->width = 5000;
        five->height = 5000;
        AddMatSize(*set, std::move(five));
    };
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    ASSERT_EQ(RunApplication(1, argv, hooks), 0);

    CQN_PrefsManager prefs;
    ASSERT_TRUE(prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Read));
    std::int32_t count = -1, width = 0, height = 0;
    CQN_WideString name, unit;
    EXPECT_TRUE(prefs.ReadDword(CQN_WideString("custom_mat_sz"), count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("custom_mat_name_0"), name));
    EXPECT_EQ(name.ToUtf8(), "Five");
    EXPECT_TRUE(prefs.ReadString(CQN_WideString("custom_mat_u_0"), unit));
    EXPECT_EQ(unit.ToUtf8(), "in");
    EXPECT_TRUE(prefs.ReadDword(CQN_WideString("custom_mat_w_0"), width));
    EXPECT_TRUE(prefs.ReadDword(CQN_WideString("custom_mat_h_0"), height));
    EXPECT_EQ(width, 5000);
    EXPECT_EQ(height, 5000);

    ClearMatSizeSet(*EnsureActiveMatSizeSet());
    ASSERT_EQ(RunApplication(1, argv, StartOnly()), 0);
    CQN_VeskMatSizeSet* set = GetActiveMatSizeSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->entries.size(), 1u);
    EXPECT_EQ(set->entries[0]->name.ToUtf8(), "Five");
    EXPECT_EQ(set->entries[0]->unit, MatSizeUnit::Inch);
    EXPECT_EQ(set->entries[0]->width, 5000);
    EXPECT_EQ(set->entries[0]->height, 5000);
    ClearMatSizeSet(*set);
}

// The installation's cutter list file seeds the user's cutters once and is
// deleted; the end of that run stores the list, so the next start, with the
// file gone, has the same cutters and the same current one.
TEST_F(ApplicationTest, TheCutterListOfTheSetupFileIsTheListOfTheNextStart)
{
    ClearStoredCutterList();
    GetAppFolders().FillStartupFolders();
    namespace fs = std::filesystem;
    const fs::path setup = fs::path(std::getenv("XDG_DATA_HOME")) / "Holmvik" / "Setup";
    const bool hadSetup = fs::exists(setup);
    fs::create_directories(setup);
    // The last entry that names a brand becomes current; an unknown company
    // and a repeated one add nothing.
    std::ofstream(setup / "Init_Cutter.xml")
        << "<setup><other/><cutters><cutter company=\"graphtec\" model=\"x\"/><cutter company=\"summa\"/>"
           "<cutter company=\"nosuchbrand\"/><cutter company=\"graphtec\"/></cutters>"
           "<cutters><cutter company=\"2stamp\"/></cutters></setup>";
    const auto listed = [] {
        std::vector<std::string> keys;
        if (const CQN_VeskCutterList* mine = FindCutterList(kUserCutterList))
            for (const CQN_VeskCutter* brand : mine->Brands())
                keys.push_back(brand->GetKey().ToUtf8());
        return keys;
    };
    const auto current = [] {
        const CQN_VeskCutter* brand = GetCurrentCutter();
        return brand != nullptr ? brand->GetKey().ToUtf8() : std::string("(none)");
    };
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    DeleteAllCutterLists(); // the catalogue of a new process
    ASSERT_EQ(RunApplication(1, argv, StartOnly()), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"graphtec", "summa"})) << "the first start";
    EXPECT_EQ(current(), "graphtec") << "the first start";
    EXPECT_FALSE(fs::exists(setup / "Init_Cutter.xml")) << "the file is read once";

    DeleteAllCutterLists();
    ASSERT_EQ(RunApplication(1, argv, StartOnly()), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"graphtec", "summa"})) << "the next start";
    EXPECT_EQ(current(), "graphtec") << "the next start";

    DeleteAllCutterLists();
    if (!hadSetup)
        fs::remove_all(setup);
}

// A mat size saved in Custom Mat Size is in the settings file while the
// program still runs: a run ended by a signal does not lose it.
TEST_F(ApplicationTest, AMatSizeSavedInTheDialogIsStoredBeforeTheRunEnds)
{
    CQN_VeskAppOptions stored;
    ASSERT_TRUE(stored.SaveToRegistry()); // no saved mats yet
    GetAppFolders().FillStartupFolders();
    static std::string name;
    static std::int32_t count = -1, height = 0;
    name.clear();
    count = -1;
    height = 0;
    CQN_VeskApplicationHooks hooks = StartOnly();
    hooks.onStarted = [](CQN_VeskWorkspaceUI& window) {
        window.dialogRunner = [](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            using M = CQN_VeskCustomMatSizeDialog;
            PostToInterfaceThread([&dialog, templateNumber] {
                CQN_DialogDriver driver(dialog);
                if (templateNumber == M::kTemplate) {
                    driver.Choose(M::Units, 0);
                    driver.Retype(M::Width, "10");
                    driver.Click(M::SavePreset);
                    driver.Type(M::Name, "Poster");
                }
                driver.Click(kIdOk); // New Project takes its defaults
            });
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
        if (!window.NewProject())
            return;
        (void)window.ShowCustomMatSize();
        CQN_PrefsManager prefs;
        if (!prefs.Open(CQN_VeskAppOptions::kKey, PrefsRoot::CurrentUser, PrefsAccess::Read))
            return;
        CQN_WideString text;
        (void)prefs.ReadDword(CQN_WideString("custom_mat_sz"), count);
        if (prefs.ReadString(CQN_WideString("custom_mat_name_0"), text))
            name = text.ToUtf8();
        (void)prefs.ReadDword(CQN_WideString("custom_mat_h_0"), height);
    };
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    ASSERT_EQ(RunApplication(1, argv, hooks), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(name, "Poster");
    EXPECT_EQ(height, 10000) << "W, 10 inches, is the mat's y extent";
    ClearMatSizeSet(*EnsureActiveMatSizeSet());
}

TEST_F(ApplicationTest, EveryCatalogueBrandHasItsPresetsOnceStarted)
{
    // Brands the user has not added still offer their presets and holder
    // records wherever they are reached, not only once added to the list.
    GetAppFolders().FillStartupFolders();
    CQN_VeskApplicationHooks hooks = StartOnly();
    static std::vector<std::string> unloaded;
    static int brands = 0;
    unloaded.clear();
    brands = 0;
    hooks.onStarted = [](CQN_VeskWorkspaceUI&) {
        const CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
        if (catalogue == nullptr)
            return;
        for (CQN_VeskCutter* brand : catalogue->Brands()) {
            ++brands;
            CQN_VeskCutterSettings* model = brand->Models().empty() ? nullptr : brand->GetCurrentSettings();
            if (model == nullptr)
                continue;
            if (model->GetCutToolData(0) == nullptr || model->OwnMaterialPresets().MachineCount() == 0)
                unloaded.push_back(brand->GetCompanyName().ToUtf8());
        }
    };
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    ASSERT_EQ(RunApplication(1, argv, hooks), 0);
    EXPECT_GT(brands, 100);
    EXPECT_TRUE(unloaded.empty()) << unloaded.size() << " brands, the first " << unloaded.front();
}

namespace {

struct StartedMat
{
    bool seen = false;
    std::int32_t widthThou = 0, heightThou = 0;
    MatOrientation orientation = MatOrientation::Vertical;
    DocumentUnit units = DocumentUnit::Inch;
};
StartedMat g_startedMat;

} // namespace

TEST_F(ApplicationTest, AProjectNamedOnTheCommandLineKeepsItsMatAndItsUnit)
{
    // A 10 x 11 inch project in centimetres; the last run ended on 8 x 6
    // inches in millimetres. The project names its own mat and unit, whether
    // or not the last mat is to be remembered, as File > Open keeps them.
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    CQN_VeskDocument document;
    document.AddNewPage();
    ASSERT_TRUE(document.SetMatSizeInches(10, 11));
    document.units = DocumentUnit::Centimetre;
    const std::string path = std::string(std::getenv("TMPDIR")) + "/Started.vdn6";
    int error = -1, systemError = -1;
    ASSERT_TRUE(files.write(CQN_FilePath(path), document, ProjectWriterMode(0, true), error, systemError));
    for (const bool remember : {false, true}) {
        CQN_VeskAppOptions stored;
        stored.remember_last_mat_size = remember;
        stored.last_mat_xu = 800;
        stored.last_mat_yu = 600;
        stored.last_mat_units = MatUnits::Millimetre;
        ASSERT_TRUE(stored.SaveToRegistry());
        GetAppFolders().FillStartupFolders();
        CQN_VeskApplicationHooks hooks = StartOnly();
        hooks.onStarted = [](CQN_VeskWorkspaceUI& window) {
            const CQN_VeskDocument* open = window.GetCurrentDocument();
            g_startedMat = {};
            if (open == nullptr)
                return;
            g_startedMat = {true, open->mat_wu, open->mat_hu, open->orientation, open->units};
        };
        g_startedMat = {};
        ASSERT_EQ(RunOpening(path, hooks), 0);
        ASSERT_TRUE(g_startedMat.seen) << "the named project is open";
        EXPECT_EQ(g_startedMat.widthThou, 10000) << remember;
        EXPECT_EQ(g_startedMat.heightThou, 11000) << remember;
        EXPECT_EQ(g_startedMat.units, DocumentUnit::Centimetre) << remember;
    }
    std::filesystem::remove(path);
}

TEST_F(ApplicationTest, TheRecoveryQuestionComesBeforeTheWindowIsShown)
{
    // The autosave record a killed run left behind.
    GetAppFolders().FillStartupFolders();
    const std::filesystem::path dead = std::filesystem::path(UndoRootFolder().GetPathUtf8()) / "999999_1";
    const std::filesystem::path record = dead / (std::string(kAutosaveFolderPrefix) + "0");
    std::filesystem::create_directories(record);
    std::ofstream(record / kAutosaveManifestName) << "x";

    bool asked = false, windowShownWhenAsked = true;
    SetMessageBoxResponder([&](const MessageBoxInfo& info) {
        if (info.caption.ToUtf8String() != "Recover Last Project")
            return info.defaultAnswer;
        asked = true;
        windowShownWhenAsked = false;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle().startsWith("Vardeno"))
                windowShownWhenAsked = true;
        return kIdNo;
    });
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    CQN_VeskApplicationHooks hooks;
    hooks.shutdownInterface = false;
    hooks.runEventLoop = false;
    EXPECT_EQ(RunApplication(1, argv, hooks), 0);
    SetMessageBoxResponder({});
    std::filesystem::remove_all(dead);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(windowShownWhenAsked);
}

namespace {
int g_closeAnswer = kIdCancel;
bool g_keptAfterCancel = false;
std::filesystem::path g_closedRecord;
} // namespace

// The close button of the window's frame in a running program: Cancel on the
// save question keeps the program and the work; No ends the run as File >
// Exit does, with the work's autosave record removed.
TEST_F(ApplicationTest, TheFramesCloseButtonEndsTheRunAsExitDoes)
{
    int questions = 0;
    SetMessageBoxResponder([&questions](const MessageBoxInfo& info) {
        if (info.text.ToUtf8String() != "Save changes before closing?")
            return info.defaultAnswer;
        ++questions;
        return g_closeAnswer;
    });
    char program[] = "vardeno";
    char* argv[] = {program, nullptr};
    CQN_VeskApplicationHooks hooks;
    hooks.shutdownInterface = false;
    hooks.onStarted = [](CQN_VeskWorkspaceUI& window) {
        window.dialogRunner = [](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            PostToInterfaceThread([&dialog] { CQN_DialogDriver(dialog).Click(kIdOk); }); // New Project
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
        // Whatever fails here, the close below still ends the run.
        if (window.NewProject() && window.AddObject(documentfixtures::MakeRect(1, 1, 2, 2), 0))
            g_closedRecord = window.GetCurrentDocument()->GetUndoManager().GetFolder().GetPathUtf8();
        PostToInterfaceThread([&window] {
            const auto closeButton = [&window] {
                QCloseEvent event;
                QCoreApplication::sendEvent(DialogWidgetOf(window), &event);
            };
            g_closeAnswer = kIdCancel;
            closeButton();
            g_keptAfterCancel = !window.HasQuit() && std::filesystem::is_directory(g_closedRecord);
            g_closeAnswer = kIdNo;
            closeButton();
            if (!window.HasQuit())
                QuitInterfaceLoop(1); // a run left without its window fails, and does not hang
        });
    };
    EXPECT_EQ(RunApplication(1, argv, hooks), 0);
    SetMessageBoxResponder({});
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(g_keptAfterCancel);
    ASSERT_FALSE(g_closedRecord.empty());
    EXPECT_FALSE(std::filesystem::exists(g_closedRecord)) << "the next start would offer to recover it";
}

TEST(ProjectFilesTest, TheRegisteredWriterAndReaderKeepADocumentsPages)
{
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    ASSERT_TRUE(files.read && files.write);
    ASSERT_TRUE(importers.Knows("SVG"));

    CQN_VeskDocument document;
    document.AddNewPage();
    document.AddNewPage();
    ASSERT_TRUE(document.SetMatSizeInches(12, 24));
    const CQN_FilePath path(std::string(std::getenv("TMPDIR")) + "/Two pages.vdn6");
    int error = -1, systemError = -1;
    ASSERT_TRUE(files.write(path, document, ProjectWriterMode(0, true), error, systemError));
    EXPECT_EQ(systemError, 0);

    CQN_VeskDocument back;
    ASSERT_TRUE(files.read(path, back, ProjectReadOwnDocument, error, nullptr)) << error;
    EXPECT_EQ(back.PageCount(), 2u);
    double x = 0, y = 0, x0 = 0, y0 = 0;
    document.GetMatSizeInches(x0, y0);
    back.GetMatSizeInches(x, y);
    EXPECT_DOUBLE_EQ(x, x0);
    EXPECT_DOUBLE_EQ(y, y0);

    // A folder that does not exist cannot be written; the code and the system say why.
    EXPECT_FALSE(files.write(CQN_FilePath("/nonexistent-folder/x.vdn6"), document, ProjectWriterMode(0, true),
                             error, systemError));
    EXPECT_NE(error, 0);
    EXPECT_EQ(systemError, ENOENT);
    EXPECT_FALSE(files.read(CQN_FilePath(std::string(std::getenv("TMPDIR")) + "/missing.vdn6"), back,
                            ProjectReadOwnDocument, error, nullptr));
}

#include "model/group/ObjectRoot.h"

TEST(ProjectFilesTest, TheRegisteredReaderOpensVersionOneProjects)
{
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    const std::string path = std::string(std::getenv("TMPDIR")) + "/Old design.vskf";
    std::ofstream(path)
        << "<xml version=\"1.0\"><vesklund version_major=\"1\"><cricut_data><group_data w=\"1\" "
           "h=\"1\"><shape_svg w=\"1\" h=\"1\"><outlines emw=\"10\" emh=\"10\"><path><pt x=\"0\" "
           "y=\"0\"/><pt x=\"10\" y=\"0\"/><pt x=\"10\" y=\"10\"/></path></outlines></shape_svg>"
           "</group_data></cricut_data></vesklund></xml>";
    CQN_VeskDocument document;
    int error = -1;
    ASSERT_TRUE(files.read(CQN_FilePath(path), document, ProjectReadOwnDocument, error, nullptr)) << error;
    ASSERT_EQ(document.PageCount(), 1u);
    EXPECT_EQ(document.GetPage(0)->GetRoot()->Children().size(), 1u);
}

#include "app/Startup.h"

TEST(LocalizedPageTest, TakesTheLanguagesPageOnlyWhenItExists)
{
    const CQN_FilePath folder(std::string(std::getenv("TMPDIR")));
    std::ofstream(folder.GetPathUtf8() + "/hint_DE.html") << "x";
    struct Case
    {
        const char* code;
        const char* file;
    };
    for (const auto& [code, file] : std::initializer_list<Case>{
             {"", "hint.html"}, {"EN", "hint.html"}, {"DE", "hint_DE.html"}, {"FR", "hint.html"}})
        EXPECT_EQ(GetLocalizedHtmlPath("hint", folder, code).GetFileName(), file) << code;
}

#include "document/ShapeCodec.h"
#include "imaging/codecs/Png.h"
#include "model/object/Object.h"
#include "project/VskfFront.h"

TEST(ProjectFilesTest, ASavedProjectCarriesAPictureOfItsFirstPage)
{
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    CQN_VeskDocument document;
    document.AddNewPage();
    auto square = documentfixtures::MakeRect(1, 1, 4, 4);
    square->fill_color = CQN_Color::FromRgb(1, 0, 0);
    square->fill_type = FillType::Color;
    ASSERT_TRUE(document.GetPage(0)->AddObject(std::move(square), 0, nullptr));
    const CQN_FilePath path(std::string(std::getenv("TMPDIR")) + "/With preview.vdn6");
    int error = -1;
    int systemError = 0;
    ASSERT_TRUE(files.write(path, document, ProjectWriterMode(0, true), error, systemError)) << error;

    CQN_VeskVskfReader reader;
    CQN_ImagePng preview;
    ASSERT_TRUE(reader.ReadPreview(path, preview));
    EXPECT_EQ(preview.Width(), 240);
    EXPECT_EQ(preview.Height(), 240);
    // The card is cream, blue-edged and white; the square shows in its red.
    int red = 0;
    for (int y = 0; y < preview.Height(); ++y)
        for (int x = 0; x < preview.Width(); ++x) {
            std::uint32_t c = 0;
            if (preview.GetPixel(x, y, c) && (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 &&
                ((c >> 16) & 0xFF) < 60)
                ++red;
        }
    EXPECT_GT(red, 1000) << "the design is drawn on the card";
    std::uint32_t corner = 0;
    ASSERT_TRUE(preview.GetPixel(0, 0, corner));
    EXPECT_EQ(corner & 0xFFFFFF, 0xDBF8FFu) << "the card's cream background";
}

namespace {

std::filesystem::path FreshFolder(const char* name)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("TMPDIR")) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(OldPresetsTest, OnlyLowerCaseXmlFilesMoveAndNoneReplacesTheUsersOwn)
{
    namespace fs = std::filesystem;
    const fs::path root = FreshFolder("old-presets");
    const fs::path old = root / "Shared" / "Presets";
    const fs::path mine = root / "User" / "Presets";
    fs::create_directories(old / "Sub.xml");
    fs::create_directories(mine);
    std::ofstream(old / "vinyl.xml") << "old vinyl";
    std::ofstream(old / "card.XML") << "old card";
    std::ofstream(old / "felt.xml") << "old felt";
    std::ofstream(mine / "felt.xml") << "my felt";

    EXPECT_EQ(MoveOldPresets(CQN_FilePath(old.string()), CQN_FilePath(mine.string())), 1);
    EXPECT_EQ(Contents(mine / "vinyl.xml"), "old vinyl");
    EXPECT_FALSE(fs::exists(old / "vinyl.xml"));
    EXPECT_EQ(Contents(mine / "felt.xml"), "my felt");
    EXPECT_EQ(Contents(old / "felt.xml"), "old felt");
    EXPECT_TRUE(fs::exists(old / "card.XML"));
    EXPECT_FALSE(fs::exists(mine / "card.XML"));
    EXPECT_TRUE(fs::is_directory(old / "Sub.xml"));
    EXPECT_FALSE(fs::exists(mine / "Sub.xml"));

    // An old folder that is empty, or empties, goes; a missing one is no error.
    const fs::path empty = root / "Empty" / "Presets";
    fs::create_directories(empty);
    EXPECT_EQ(MoveOldPresets(CQN_FilePath(empty.string()), CQN_FilePath(mine.string())), 0);
    EXPECT_FALSE(fs::exists(empty));
    const fs::path single = root / "Single" / "Presets";
    fs::create_directories(single);
    std::ofstream(single / "paper.xml") << "old paper";
    EXPECT_EQ(MoveOldPresets(CQN_FilePath(single.string()), CQN_FilePath(mine.string())), 1);
    EXPECT_FALSE(fs::exists(single));
    EXPECT_EQ(MoveOldPresets(CQN_FilePath((root / "None").string()), CQN_FilePath(mine.string())), 0);
}

TEST(StartupFoldersTest, TidyingRemovesTheStaleSetupFileAndMovesOldPresets)
{
    namespace fs = std::filesystem;
    const fs::path root = FreshFolder("tidy-startup");
    CQN_AppFolders folders;
    folders.Set(AppFolder::SharedData, CQN_FilePath((root / "Shared").string()));
    folders.Set(AppFolder::Presets, CQN_FilePath((root / "User" / "Presets").string()));
    folders.Set(AppFolder::ProcessAssets, CQN_FilePath((root / "User" / "Assets" / "1").string()));
    fs::create_directories(root / "Shared" / "Setup");
    fs::create_directories(root / "Shared" / "Presets");
    fs::create_directories(root / "User" / "Presets");
    std::ofstream(root / "Shared" / "Setup" / "Init_Dorsk.xml") << "x";
    std::ofstream(root / "Shared" / "Setup" / "Init_Cutter.xml") << "x";
    std::ofstream(root / "Shared" / "Presets" / "vinyl.xml") << "x";

    TidyStartupFolders(folders);
    EXPECT_FALSE(fs::exists(root / "Shared" / "Setup" / "Init_Dorsk.xml"));
    EXPECT_TRUE(fs::exists(root / "Shared" / "Setup" / "Init_Cutter.xml"));
    EXPECT_TRUE(fs::exists(root / "User" / "Presets" / "vinyl.xml"));
    EXPECT_FALSE(fs::exists(root / "Shared" / "Presets"));
    // What the main window's start-up log tells of it.
    EXPECT_TRUE(StartupOldPresetsMove().found);
    EXPECT_EQ(StartupOldPresetsMove().moved, 1);
    TidyStartupFolders(folders); // the old folder is gone now
    EXPECT_FALSE(StartupOldPresetsMove().found);
    EXPECT_EQ(StartupOldPresetsMove().moved, 0);
}

// A run in another container over the same home is missing from this
// system's process table, yet its run lock is held: its working files stay.
// A folder with no process and no held lock goes, a stale lock file alone
// keeps nothing.
TEST(StartupFoldersTest, TidyingKeepsTheAssetsOfRunsWhoseLockIsHeld)
{
    namespace fs = std::filesystem;
    const fs::path root = FreshFolder("tidy-assets");
    const fs::path assets = root / "User" / "Assets";
    const fs::path locks(UndoRootFolder().GetPathUtf8());
    ASSERT_FALSE(locks.empty());
    CQN_AppFolders folders;
    folders.Set(AppFolder::ProcessAssets, CQN_FilePath((assets / std::to_string(getpid())).string()));

    struct Case
    {
        const char* what;
        const char* lock; // the lock's name after the process id; null for none
        bool held;
        bool kept;
    };
    std::vector<int> fds;
    std::vector<fs::path> made, lockFiles;
    const std::initializer_list<Case> cases = {
        {"a run's lock is held", "_41", true, true},
        {"an earlier version's lock is held", "", true, true},
        {"the lock of an ended run", "_42", false, false},
        {"no lock, no process", nullptr, false, false},
    };
    for (const Case& c : cases) {
        const pid_t child = fork(); // an id that this system's table no longer shows
        if (child == 0)
            _exit(0);
        ASSERT_GT(child, 0);
        waitpid(child, nullptr, 0);
        const fs::path folder = assets / std::to_string(child);
        fs::create_directories(folder);
        std::ofstream(folder / "pattern_1.png") << "x";
        made.push_back(folder);
        if (c.lock == nullptr)
            continue;
        lockFiles.push_back(locks / (std::to_string(child) + c.lock + ".lock"));
        const int fd = ::open(lockFiles.back().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        if (c.held) {
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << c.what;
        }
        fds.push_back(fd);
    }

    TidyStartupFolders(folders);
    std::size_t i = 0;
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(made[i++] / "pattern_1.png"), c.kept) << c.what;

    for (const int fd : fds)
        ::close(fd);
    for (const fs::path& file : lockFiles)
        fs::remove(file);
    fs::remove_all(root);
}

// A start beside this one, in another container, cannot see this process:
// the asset folder must not exist before the lock that keeps it is held.
TEST(StartupFoldersTest, TheRunsLockIsHeldBeforeItsAssetFolderIsMade)
{
    namespace fs = std::filesystem;
    const fs::path root = FreshFolder("lock-first");
    fs::create_directories(root / "Locks");
    const CQN_FilePath locks((root / "Locks").string());
    const fs::path assets = root / "User" / "Assets" / std::to_string(getpid());
    CQN_AppFolders folders;
    folders.Set(AppFolder::ProcessAssets, CQN_FilePath(assets.string()));
    CQN_VeskProcess lock(locks);

    bool heldWhenMade = false;
    const bool made = LockAndPrepareFolders(folders, lock, [&](CQN_AppFolders& f) {
        heldWhenMade = CQN_VeskProcess::IsRunHeld(CQN_VeskProcess::ThisRun(), locks);
        return fs::create_directories(f.Get(AppFolder::ProcessAssets).GetPathUtf8());
    });
    EXPECT_TRUE(made);
    EXPECT_TRUE(heldWhenMade);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(fs::is_directory(assets)); // this run's own folder survives the tidying
    fs::remove_all(root);
}

// Every run in a container of its own may be given the same process id and
// so the same asset folder: the run that quits leaves the folder while
// another run of its id holds its lock. Its own lock, or a stale file, keeps
// nothing.
TEST(StartupFoldersTest, AtExitTheAssetsStayWhileAnotherRunOfTheSameIdHoldsItsLock)
{
    namespace fs = std::filesystem;
    const fs::path root = FreshFolder("exit-assets");
    const fs::path mine = root / "User" / "Assets" / std::to_string(getpid());
    const fs::path locks(UndoRootFolder().GetPathUtf8());
    ASSERT_FALSE(locks.empty());
    ASSERT_TRUE(ThisProcessLock().Acquire());
    CQN_AppFolders folders;
    folders.Set(AppFolder::ProcessAssets, CQN_FilePath(mine.string()));

    struct Case
    {
        const char* what;
        const char* lock; // the lock's name after the process id; null for none
        bool held;
        bool kept;
    };
    for (const Case& c : {Case{"another run of this id holds its lock", "_41", true, true},
                          Case{"the lock of an ended run of this id", "_42", false, false},
                          Case{"only this run's lock", nullptr, false, false}}) {
        fs::create_directories(mine / "library_help");
        std::ofstream(mine / "library_help" / "index.html") << "x";
        int fd = -1;
        const fs::path lock = locks / (std::to_string(getpid()) + (c.lock ? c.lock : "") + ".lock");
        if (c.lock != nullptr) {
            fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            if (c.held) {
                ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << c.what;
            }
        }
        TidyProcessFolderAtExit(folders, 1);
        EXPECT_EQ(fs::exists(mine / "library_help" / "index.html"), c.kept) << c.what;
        if (fd >= 0) {
            ::close(fd);
            fs::remove(lock);
        }
    }
    fs::remove_all(root);
}

namespace {

/// Starts a run that stays on the welcome screen, lets it go out of sight of
/// this system's process table while another process keeps its files open
/// (as a run in another container does) and tidies beside it; the process
/// ends with the number of checks that failed.
[[noreturn]] void TidyBesideARunOnTheWelcomeScreen()
{
    namespace fs = std::filesystem;
    int failed = 0;
    const auto check = [&failed](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s\n", what.c_str());
            ++failed;
        }
    };
    int hold[2], told[2]; // the run's files stay in use while hold is open
    if (pipe2(hold, O_CLOEXEC) != 0 || pipe2(told, O_CLOEXEC) != 0)
        std::_Exit(100);
    const pid_t run = fork();
    if (run == 0) {
        static std::size_t documents = 99;
        SetMessageBoxResponder([](const MessageBoxInfo& info) { return info.defaultAnswer; });
        CQN_VeskApplicationHooks hooks = StartOnly();
        hooks.onStarted = [](CQN_VeskWorkspaceUI& window) { documents = window.DocumentCount(); };
        char program[] = "vardeno";
        char* argv[] = {program, nullptr};
        const int code = RunApplication(1, argv, hooks);
        const fs::path assets(GetAppFolders().Get(AppFolder::ProcessAssets).GetPathUtf8());
        std::error_code error;
        fs::create_directories(assets, error);
        std::ofstream(assets / "library_help") << "x";
        if (code != 0 || documents != 0)
            _exit(2);
        // The run goes on in a process of its own, holding what this one held.
        if (fork() == 0) {
            ::close(hold[1]);
            ::close(told[1]);
            char c = 0;
            while (::read(hold[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        const std::string path = assets.string();
        _exit(::write(told[1], path.data(), path.size()) == ssize_t(path.size()) ? 0 : 3);
    }
    ::close(hold[0]);
    ::close(told[1]);
    std::string path;
    char buffer[256];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;)
        path.append(buffer, std::size_t(n));
    int status = -1;
    waitpid(run, &status, 0);
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0 && !path.empty(),
          "the run started with no document: status " + std::to_string(status));
    const fs::path assets(path);

    // The next start: its own folder beside the run's, whose id it cannot see.
    CQN_AppFolders folders;
    folders.Set(AppFolder::ProcessAssets,
                CQN_FilePath((assets.parent_path() / std::to_string(getpid())).string()));
    TidyStartupFolders(folders);
    check(fs::exists(assets / "library_help"), "the working files of the run that goes on stay");

    ::close(hold[1]); // the run ends
    for (int i = 0; i < 500 && CQN_VeskProcess::IsRunning(run); ++i)
        usleep(10000);
    TidyStartupFolders(folders);
    check(!fs::exists(assets), "the folder of the ended run goes");

    CQN_FilePathList locks;
    (void)UndoRootFolder().ListFolder(locks);
    for (const CQN_FilePath& f : locks)
        if (f.GetFileName().rfind(std::to_string(run) + "_", 0) == 0)
            (void)f.Delete();
    std::fflush(stderr);
    std::_Exit(failed);
}

} // namespace

// A run on the welcome screen has no document yet its working files are in
// use: a start that cannot see its process leaves them alone.
TEST(ApplicationDeathTest, ARunWithNoDocumentKeepsItsAssetsFromAStartThatCannotSeeIt)
{
    // The run is started in a new process whose lock nothing has taken yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KeptSettings kept;
    EXPECT_EXIT(TidyBesideARunOnTheWelcomeScreen(), ::testing::ExitedWithCode(0), "");
}

TEST(StartupDefaultsTest, NewObjectsTakeTheShadowSizeOfTheOptions)
{
    const double saved = DefaultShadowSize;
    CQN_VeskAppOptions options;
    options.default_shadow_size = 0.25;
    ApplyObjectDefaults(options);
    EXPECT_DOUBLE_EQ(CQN_VeskObject().shadow_size, 0.25);
    SetDefaultShadowSize(saved);
}

// "Keep Proportions as default" reaches every new object, not only those the
// shape tool draws: library shapes, imports and pastes start from it.
TEST(StartupDefaultsTest, NewObjectsTakeTheKeepProportionsPreference)
{
    const bool saved = DefaultKeepAspectRatio;
    EXPECT_TRUE(CQN_VeskAppOptions().keep_proportions_by_default); // checked until the user clears it
    for (const bool keep : {true, false, true}) {
        CQN_VeskAppOptions options;
        options.keep_proportions_by_default = keep;
        ApplyObjectDefaults(options);
        EXPECT_EQ(CQN_VeskObject().GetKeepAspectRatio(), keep) << keep;
    }
    DefaultKeepAspectRatio = saved;
}

#include "model/object/ObjectShape.h"
#include "model/pen/Pen.h"
#include "model/stroke/StrokeDash.h"
#include "platform/system/WellKnownFolders.h"

// A project opened right after the start keeps its shapes' pens and custom dash patterns: the user's pen
// library and dash set exist before anything is read, not only once a pen dialog or the panels need them.
TEST(ProjectFilesTest, APenAndACustomDashComeBackInTheFirstProjectOpened)
{
    DeletePenLibraries();
    DeleteStrokeDashSets();
    const std::filesystem::path pens = std::filesystem::path(vd::platform::DataHome()) / "vardeno" / "Pens";
    std::filesystem::create_directories(pens);
    std::ofstream(pens / "markers.pens")
        << "<xml version=\"1.0\" encoding=\"UTF-8\">\n<penset name=\"Markers\" "
           "id=\"1\">\n<pen name=\"Red\" id=\"1\" number=\"1\" holder=\"1\" "
           "color=\"255\" />\n</penset>\n\n</xml>\n";
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    const std::string path = std::string(std::getenv("TMPDIR")) + "/Pens and dashes.vdn6";
    std::ofstream(path)
        << "<xml version=\"1.0\" encoding=\"UTF-8\">\n<vesklund version_major=\"6\" "
           "version_minor=\"23\" product=\"vardeno6\">\n<vesk5_data mat_wu=\"12000\" "
           "mat_hu=\"12000\" >\n<pages current=\"0\">\n<page id=\"1\" name=\"Page 1\" >\n"
           "<objects><shape  id=\"2\" stroke_type=\"pen\" stroke_pen_color=\"255\" "
           "stroke_pen_name=\"Red\" stroke_pen_set_name=\"Markers\" stroke_sz=\"4\" "
           "stroke_custom=\"true\" stroke_d1=\"2\" stroke_g1=\"1\" stroke_d2=\"4\" stroke_g2=\"1\" >\n"
           "<path_list emw=\"1\" emh=\"1\" emx=\"0\" >\n<pth i=\"1\" t=\"u\" s=\"0\" "
           "pts=\"Mp:0,0 Lp:96,0 ;\"/>\n</path_list>\n</shape>\n</objects></page>\n</pages>\n"
           "</vesk5_data>\n</vesklund>\n\n</xml>\n";
    CQN_VeskDocument document;
    int error = -1;
    ASSERT_TRUE(files.read(CQN_FilePath(path), document, ProjectReadOwnDocument, error, nullptr)) << error;
    ASSERT_EQ(document.GetPage(0)->GetRoot()->Children().size(), 1u);
    const CQN_VeskObject* shape = document.GetPage(0)->GetRoot()->GetChild(0);
    EXPECT_TRUE(shape->stroke_pen && shape->stroke_pen->name.ToUtf8() == "Red");
    ASSERT_TRUE(shape->GetStrokeDash());
    EXPECT_EQ(shape->GetStrokeDash()->count, 4);
}

#include "model/text/ObjectGlyph.h"
#include "model/text/ObjectGroupText.h"
#include "panels/fonts/FontDialogs.h"

namespace {

/// A text whose glyphs name the fonts given, one glyph each; a glyph's font
/// is not looked up, so the names need not be installed.
std::unique_ptr<CQN_VeskObjectGroupText> TextInFonts(std::initializer_list<const char16_t*> fonts)
{
    auto text = std::make_unique<CQN_VeskObjectGroupText>();
    double x = 0;
    for (const char16_t* font : fonts) {
        auto glyph = std::make_unique<CQN_VeskObjectGlyph>();
        glyph->glyph_id = u'A';
        glyph->em = 2048;
        glyph->name2.Edit().Assign(font);
        glyph->EditFont().SetFaceName(CQN_WideString(font));
        glyph->path_list.AddRect(x, 0, x + 20, 30);
        text->InsertGlyph(std::move(glyph));
        x += 24;
    }
    return text;
}

/// Writes a project of one page holding the text.
std::string WriteProjectWithText(const char* name, std::unique_ptr<CQN_VeskObjectGroupText> text)
{
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    CQN_VeskDocument document;
    document.AddNewPage()->GetRoot()->AddChild(std::move(text));
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    int error = -1, systemError = -1;
    EXPECT_TRUE(files.write(CQN_FilePath(path), document, ProjectWriterMode(0, true), error, systemError));
    return path;
}

std::vector<std::string> g_fontsAsked;
bool g_letteredOpen = false;

} // namespace

// The reader lists each font name its texts give once, in name order, and
// no empty name; which of them this computer lacks is the open command's check.
TEST(ProjectFilesTest, TheRegisteredReaderListsTheFontNamesOfTheProjectsTexts)
{
    const std::string path = WriteProjectWithText(
        "Fonts named.vdn6", TextInFonts({u"Zeta Gone", u"Gone Sans", u"", u"Zeta Gone", u"Gone Sans Bold"}));
    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles files;
    RegisterAppServices(importers, files);
    CQN_VeskDocument document;
    CQN_VeskProjectMissingFiles missing;
    int error = -1;
    ASSERT_TRUE(files.read(CQN_FilePath(path), document, ProjectReadOwnDocument, error, &missing)) << error;
    std::vector<std::string> names;
    for (const CQN_WideString& font : missing.fonts)
        names.push_back(font.ToUtf8String());
    EXPECT_EQ(names, (std::vector<std::string>{"Gone Sans", "Gone Sans Bold", "Zeta Gone"}));
    EXPECT_TRUE(missing.IsEmpty()) << "fonts are no missing files";
}

// A project handed over on the command line (as the file manager does on a
// double-click) is the first document of the run, opened before the working
// area exists: it asks about the font this computer lacks all the same.
TEST_F(ApplicationTest, AProjectNamedOnTheCommandLineAsksAboutAFontThisComputerLacks)
{
    const std::string path = WriteProjectWithText("Lettered.vdn6", TextInFonts({u"Nowhere Sans Zq"}));
    GetAppFolders().FillStartupFolders();
    CQN_VeskApplicationHooks hooks = StartOnly();
    hooks.onWindowMade = [](CQN_VeskWorkspaceUI& window) {
        window.dialogRunner = [](CQN_Dialog& dialog, int templateNumber, int dialogNumber) {
            if (templateNumber != CQN_VeskFontMissingDialog::kTemplate)
                return -1;
            PostToInterfaceThread([&dialog] {
                CQN_DialogDriver driver(dialog);
                g_fontsAsked.push_back(
                    driver.Text(static_cast<int>(CQN_VeskFontMissingDialog::Item::Name)).ToUtf8String());
                driver.Click(kIdCancel); // Ignore
            });
            return dialog.DoModal(templateNumber, nullptr, dialogNumber);
        };
    };
    hooks.onStarted = [](CQN_VeskWorkspaceUI& window) {
        const CQN_VeskDocument* open = window.GetCurrentDocument();
        g_letteredOpen = open != nullptr && open->GetFilePath().GetFileName() == "Lettered.vdn6";
    };
    g_fontsAsked.clear();
    g_letteredOpen = false;
    ASSERT_EQ(RunOpening(path, hooks), 0);
    EXPECT_EQ(g_fontsAsked, std::vector<std::string>{"Nowhere Sans Zq"});
    EXPECT_TRUE(g_letteredOpen) << "Ignore opens the project with the font as it was";
}
