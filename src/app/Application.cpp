// Start-up, the event loop and exit of the program.
#include "app/Application.h"
#include "generators/stones/StoneLibrary.h"

// Before the document headers: their MaterialLimits() would hide the
// edition's limits record of the same name.
#include "options/ConfigFile.h"
#include "options/InstallConfig.h"

#include "app/Startup.h"
#include "app/UpdateCheck.h"
#include "app/WindowMessages.h"
#include "app/WorkspaceUI.h"
#include "app/dialogs/AboutBox.h"
#include "cutters/CutterList.h"
#include "devicedialogs/DeviceDialogsRegistration.h"
#include "document/Document.h"
#include "document/autosave/Process.h"
#include "document/datasource/DataSourceFile.h"
#include "document/datasource/DataSourceList.h"
#include "document/mat/MatSizes.h"
#include "document/page/PageOperations.h"
#include "formats/embroidery/ImporterEmbroidery.h"
#include "formats/fcm/ImporterFcm.h"
#include "formats/gsd/ImporterGsd.h"
#include "formats/mtc/ImporterMtc.h"
#include "formats/pdf/ImporterPdf.h"
#include "formats/plot/ImporterPlt.h"
#include "formats/ps/ImporterPs.h"
#include "formats/svg/ImporterSvg.h"
#include "formats/wpc/ImporterWpc.h"
#include "foundation/files/AppFolders.h"
#include "foundation/prefs/PrefsManager.h"
#include "foundation/strings/StringTable.h"
#include "foundation/system/Connectivity.h"
#include "library/ContentContext.h"
#include "library/FontPackages.h"
#include "model/font/FontSet.h"
#include "model/image/ObjectImage.h"
#include "options/AppOptions.h"
#include "panels/dialogs/LineStyleDialog.h"
#include "panels/dialogs/PenColorDialog.h"
#include "pathops/ObjectGrouping.h"
#include "platform/system/Processes.h"
#include "platform/system/ProgramPaths.h"
#include "platform/system/TerminationSignal.h"
#include "platform/system/WellKnownFolders.h"
#include "project/CatalogueProjectCutter.h"
#include "project/ProjectPageCodec.h"
#include "project/VskfFront.h"
#include "project/VskfState.h"
#include "project/legacy/VskfLegacy.h"
#include "project/legacy/v1/VskfV1.h"
#include "regmarks/MarkSetRegistry.h"
#include "ui/core/DescriptorWatch.h"
#include "ui/core/DialogLaunchers.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Interface.h"
#include "ui/preview/PreviewObjects.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <poll.h>
#include <random>
#include <system_error>

namespace {

/// A path typed on the command line, made absolute in the folder the program
/// was started in: it becomes a document's path and a recent entry, which
/// later runs read from other folders.
std::string AbsoluteArgument(const std::string& typed)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(typed, error);
    return error || typed.empty() ? typed : absolute.lexically_normal().string();
}

/// The projects "/ii" reads into the current document: the version 6 and 5
/// files under their common names and under the program's own.
bool ReadsIntoCurrent(const std::string& extension)
{
    return extension == "vskf6" || extension == "vskf5" || extension == "vdn6" || extension == "vdn5";
}

} // namespace

CQN_VeskCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CQN_VeskCommandLine line;
    if (arguments.size() < 2)
        return line;
    const std::string& first = arguments[1];
    if (arguments.size() == 2) {
        const CQN_FilePath path(first);
        if (!first.empty() && path.Exists() && IsProjectExtension(LowerExtension(path)))
            line = {CQN_VeskCommandLine::Kind::OpenProject, AbsoluteArgument(first)};
        return line;
    }
    const std::string& second = arguments[2];
    if (first == "/o") {
        line = {CQN_VeskCommandLine::Kind::OpenAnyProject, AbsoluteArgument(second)};
    } else if (first == "/ii") {
        const std::string extension = LowerExtension(CQN_FilePath(second));
        if (ReadsIntoCurrent(extension))
            line = {CQN_VeskCommandLine::Kind::ReadIntoCurrent, AbsoluteArgument(second)};
        else if (extension == "svg")
            line = {CQN_VeskCommandLine::Kind::ImportIntoCurrent, AbsoluteArgument(second)};
    } else if (first == "/i") {
        const bool plain = !second.empty() && second != "." && second != ".." &&
                           second.find('/') == std::string::npos && second.find('\0') == std::string::npos;
        if (plain)
            line = {CQN_VeskCommandLine::Kind::ImportNamed, second};
    }
    return line;
}

namespace {

/// The reader's lists of missing pictures, by name, and data files, by
/// path, and the font names of the project's texts.
CQN_VeskProjectMissingFiles MissingFilesOf(const CQN_VeskVskfState& state)
{
    CQN_VeskProjectMissingFiles missing;
    for (const auto& [name, replacement] : state.missingFonts)
        missing.fonts.emplace_back(name);
    for (const auto& [name, entry] : state.missingImages) {
        if (entry == nullptr || entry->users.empty())
            continue;
        CQN_VeskProjectMissingFiles::Image& image = missing.images.emplace_back();
        image.name = CQN_WideString(name);
        image.path = entry->named;
        for (void* user : entry->users)
            image.users.push_back(static_cast<CQN_VeskObjectImage*>(user));
    }
    for (const auto& [path, entry] : state.missingDataSources) {
        if (entry == nullptr)
            continue;
        // Every source of the entry stores this path; the first one's own
        // copy is taken, as the sources compare with it when relinked.
        for (void* user : entry->users) {
            const auto* source = static_cast<const CQN_VeskTemplateDataSource*>(user);
            if (source != nullptr && source->data_file != nullptr) {
                missing.dataFiles.push_back({source->data_file->path});
                break;
            }
        }
    }
    missing.droppedObjects = state.droppedObjects;
    return missing;
}

} // namespace

void RegisterAppServices(CQN_ImporterRegistry& importers, CQN_VeskProjectFiles& projectFiles)
{
    // A write past a file-size limit then fails with its error, which the
    // save reports as it does a full disk, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Numbers without a unit count by the resolution of the option "svg_dpi", read at each import.
    importers.Register({"svg"}, [] {
        return std::make_unique<CQN_VeskObjectImporterSvg>(SvgResolution(GetAppOptions().svg_dpi));
    });
    {
        // Each PostScript run's `rand` starts from a seed of the program's own generator.
        struct Seeds
        {
            std::mutex lock;
            std::mt19937 generator{std::random_device{}()};
        };
        auto seeds = std::make_shared<Seeds>();
        importers.Register({"ai", "eps", "ps"}, [seeds] {
            const std::lock_guard<std::mutex> hold(seeds->lock);
            return std::make_unique<CQN_VeskObjectImporterPs>(static_cast<std::uint32_t>(seeds->generator()));
        });
    }
    importers.Register({"plt"}, [] { return std::make_unique<CQN_VeskObjectImporterPlt>(); });
    importers.Register({"fcm"}, [] { return std::make_unique<CQN_VeskObjectImporterFcm>(); });
    importers.Register({"gsd"}, [] { return std::make_unique<CQN_VeskObjectImporterGsd>(); });
    importers.Register({"wpc"}, [] { return std::make_unique<CQN_VeskObjectImporterWpc>(); });
    importers.Register({"mtc"}, [] { return std::make_unique<CQN_VeskObjectImporterMtc>(); });
    for (const EmbroideryFormat& format : EmbroideryFormats())
        importers.Register({format.key},
                           [&format] { return std::make_unique<CQN_VeskObjectImporterEmbroidery>(format); });
    importers.Register({"pdf"}, [] { return std::make_unique<CQN_VeskObjectImporterPdf>(); });
    RegisterProjectPageCodec(); // undo snapshots and autosave
    RegisterLegacyProjectFormats23();
    PageOperations().groupObjects =
        [](const std::vector<CQN_VeskObject*>& objects) -> std::unique_ptr<CQN_VeskObject> {
        return GroupObjects(objects);
    };
    RegisterMarkSets();            // before any cutter model makes its mark set
    RegisterCurrentCutterSource(); // documents take their cuttable area from the cutter in use
    RegisterProjectCutter();       // project files name the cutter in use and carry its mark settings
    RegisterWindowDialogs(GetDialogLaunchers());
    RegisterFxDialogs(GetDialogLaunchers());
    RegisterDeviceDialogs(); // the dialogs the cut flow runs for a connected cutter
    RegisterWorkspaceDialogTemplates();
    RegisterPathOperationServices();
    RegisterStoneLibrary(); // before any project is read
    // A project read takes its objects' pens and dash patterns from these.
    (void)UserPenLibrary();
    (void)UserStrokeDashSet();
    RegisterPreviewDrawing(); // project previews, also before the working area exists
    RegisterLegacyProjectFormat(1, [] { return std::make_unique<CQN_VeskVskfV1>(); });
    static_assert(unsigned(ProjectReadImport) == unsigned(VskfReadFlagMerge) &&
                  unsigned(ProjectReadImportIntoEmpty) ==
                      unsigned(VskfReadFlagMerge | VskfReadFlagReplaceEmptyPage));
    projectFiles.read = [](const CQN_FilePath& path, CQN_VeskDocument& document, ProjectReadMode mode,
                           int& error, CQN_VeskProjectMissingFiles* missing) {
        CQN_VeskVskfReader reader;
        const bool ok = reader.Read(path, document, mode);
        error = reader.GetFormat() != nullptr ? static_cast<int>(reader.GetFormat()->GetLastError()) : 0;
        if (ok && missing != nullptr && reader.GetFormat() != nullptr)
            *missing = MissingFilesOf(reader.GetFormat()->State());
        return ok;
    };
    projectFiles.write = [](const CQN_FilePath& path, CQN_VeskDocument& document, unsigned mode, int& error,
                            int& systemError) {
        CQN_VeskVskfWriter writer;
        const bool ok = writer.Write(path, document, mode);
        error = writer.GetFormat() != nullptr ? static_cast<int>(writer.GetFormat()->GetLastError())
                                              : static_cast<int>(VskfError::NoWritableFormat);
        systemError = writer.GetFormat() != nullptr ? writer.GetFormat()->GetSystemError() : 0;
        return ok;
    };
}

void LoadStartupFonts(FontSet& fonts, const CQN_AppFolders& folders, FontPackageReader* packages)
{
    fonts.DeleteAllFonts();
    for (const AppFolder slot : {AppFolder::FontDownloads, AppFolder::Fonts})
        if (!folders.Get(slot).GetPathUtf8().empty())
            (void)fonts.LoadFontFiles(folders.Get(slot), packages);
    (void)EnumerateSystemFonts(fonts);
    for (const char* sub : {"fonts/outline", "fonts/single-line"}) {
        CQN_FilePath own(vd::platform::ResourceFolder());
        own.AppendComponent(sub);
        (void)fonts.LoadFontFiles(own, nullptr);
    }
    (void)fonts.SortFonts();
}

void HandleCommandLine(CQN_VeskWorkspaceUI& window, const CQN_VeskCommandLine& line)
{
    using Kind = CQN_VeskCommandLine::Kind;
    switch (line.kind) {
    case Kind::None:
        break;
    case Kind::OpenProject:
    case Kind::OpenAnyProject:
        if (window.IsCommandEnabled(Id(Command::OpenProject)))
            window.OpenPath(CQN_FilePath(line.path));
        break;
    case Kind::ReadIntoCurrent:
        if (window.IsCommandEnabled(Id(Command::OpenProject)))
            window.OpenProjectIntoCurrentDocument(CQN_FilePath(line.path));
        break;
    case Kind::ImportIntoCurrent:
        // A design handed over by another program stays where it was drawn,
        // without the registration marks of its page.
        window.ImportIntoCurrentDocument(CQN_FilePath(line.path), ImportKeepCoordinates | ImportDropRegMarks);
        break;
    case Kind::ImportNamed: {
        const std::string run = GetRunTempFolder();
        if (run.empty())
            break; // the named design would lie in the temporary folder, which could not be made
        CQN_FilePath path;
        path.SetPath(run + "/Import/" + line.path + ".svg");
        window.ImportIntoCurrentDocument(path);
        break;
    }
    }
}

namespace {

/// The folders start-up could not make, without those inside another one of
/// them, which could not be made for that reason alone.
std::vector<CQN_FilePath> UnmadeFolderNames(const CQN_AppFolders& folders)
{
    const std::vector<CQN_FilePath>& unmade = folders.UnmadeFolders();
    std::vector<CQN_FilePath> names;
    for (const CQN_FilePath& folder : unmade) {
        const std::string path = folder.GetPathUtf8();
        const bool inside = std::any_of(unmade.begin(), unmade.end(), [&path](const CQN_FilePath& other) {
            const std::string outer = other.GetPathUtf8() + "/";
            return path.size() > outer.size() && path.compare(0, outer.size(), outer) == 0;
        });
        if (!inside)
            names.push_back(folder);
    }
    return names;
}

/// Tells the user which data folders are missing, so that nothing seems
/// kept that cannot be.
void ReportUnmadeFolders(CQN_VeskWorkspaceUI& window, const CQN_AppFolders& folders)
{
    // The private temporary folder is not named here: start-up has already
    // reported it once, with its own message.
    const std::vector<CQN_FilePath> names = UnmadeFolderNames(folders);
    if (names.empty())
        return;
    const bool one = names.size() == 1;
    std::string text = one ? "This folder could not be made:\n\n" : "These folders could not be made:\n\n";
    for (const CQN_FilePath& folder : names)
        text += folder.GetPathUtf8() + "\n";
    text += one ? "\nNothing can be kept in it until it can be made: a file of the same name, or a folder "
                  "you may not write to, is in the way."
                : "\nNothing can be kept in them until they can be made: files of the same names, or a "
                  "folder you may not write to, are in the way.";
    window.ShowErrorBox(CQN_WideString("Folders missing"), CQN_WideString(text.c_str()));
}

/// The program's initialise step: the folders, the setup files, the cutter
/// catalogue, the options and the edition's defaults, in that order.
bool InitializeProgram(CQN_Application& /*app*/)
{
    CQN_VeskAppOptions& options = GetAppOptions();
    CQN_InstallConfig& config = GetInstallConfig();
    // Without its private temporary folder the program still starts: what
    // needs that folder (undo snapshots, recovery, pictures on the mat,
    // tracing, scans) fails when used. The failure is reported once, by the
    // start-up box, and the folder is named on standard error.
    if (!FindSetupFolder(options, config, SetupFolder()))
        std::fprintf(stderr, "vardeno: the temporary folder %s cannot be made\n", UnmadeRunTempFolder().c_str());
    // A fresh account may lack Documents and the data home; the program's
    // folders go inside them, so they are made first.
    for (const std::string& base : {vd::platform::DocumentsFolder(), vd::platform::DataHome()}) {
        std::error_code ignored;
        std::filesystem::create_directories(base, ignored);
    }
    CQN_AppFolders& folders = GetAppFolders();
    folders.FillStartupFolders();
    // A folder that cannot be made costs only what would be kept in it: the
    // start goes on, and the main window names the folder once it is up.
    if (!LockAndPrepareFolders(folders, ThisProcessLock()))
        for (const CQN_FilePath& folder : UnmadeFolderNames(folders))
            std::fprintf(stderr, "vardeno: the folder %s cannot be made\n", folder.GetPathUtf8().c_str());
    {
        CQN_PrefsManager prefs;
        ProcessNetworkAddresses() = LoadNetworkAddresses(prefs); // every host empty until set
    }
    (void)InitCutterCatalogue(options, config);
    // The user's saved mat sizes are stored with the options, in the active
    // set that the catalogue's start made.
    options.storageHooks.loadCustomMatSizes = [](CQN_PrefsManager& prefs) {
        return LoadCustomMatSizes(prefs);
    };
    options.storageHooks.saveCustomMatSizes = [](CQN_PrefsManager& prefs) {
        return GetActiveMatSizeSet() == nullptr || SaveCustomMatSizes(prefs);
    };
    // The user's cutters too: seeded from "Init_Cutter.xml" at most once, they
    // come back from the settings at every later start, and each save of the
    // options (the one at the end of a run among them) keeps the list and
    // every listed brand's preference file.
    options.storageHooks.loadCutterList = [](CQN_PrefsManager& prefs) {
        const CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList);
        CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
        return catalogue == nullptr || mine == nullptr || mine->LoadFromRegistry(prefs, *catalogue);
    };
    options.storageHooks.saveCutterList = [](CQN_PrefsManager& prefs) {
        CQN_VeskCutterList* mine = FindCutterList(kUserCutterList);
        if (mine == nullptr)
            return true;
        const std::string folder = GetAppFolders().Get(AppFolder::Preferences).GetPathUtf8();
        const bool brandsSaved = folder.empty() || mine->SaveAllPrefs(folder);
        return mine->SaveToRegistry(prefs) && brandsSaved;
    };
    (void)options.LoadFromRegistry(); // a first start has no settings yet
    ApplyObjectDefaults(options);
    ApplyInstalledEditionDefaults(options, config);
    // Every brand the installation offers reads its blade and material
    // presets when its models are first built, whichever path reaches it.
    if (CQN_VeskCutterList* catalogue = FindCutterList(kCatalogueList))
        (void)catalogue->LoadAllPresets(folders.Get(AppFolder::Presets).GetPathUtf8());
    // "VeskConfig.dat", edited by hand, wins over the stored options and the
    // edition's defaults; most installations have no such file, and a
    // malformed one changes nothing.
    SetAppConfigReader([&options](std::array<std::uint8_t, 3>& switches, const CQN_FilePath& file) {
        return ParseConfigFile(options, switches, file);
    });
    (void)folders.LoadConfig();
    (void)SelectLanguage(options.lang_code.Str()); // English is built in
    return true;
}

/// The program's run step: the main window over the fonts of the run, the
/// command line, the event loop, and the options saved after it.
int RunProgram(CQN_Application& app)
{
    // The splash shows the start-up steps until the main window is up.
    CQN_XAppSplashScreen splash;
    if (splash.Open()) {
        SetSplashScreen(&splash);
        splash.SetStatusTextById(441);
        ProcessPendingEvents();
    }
    struct SplashClose
    {
        CQN_XAppSplashScreen& splash;
        ~SplashClose()
        {
            SetSplashScreen(nullptr);
            (void)splash.DestroyModeless();
        }
    } closeSplash{splash};
    (void)RunStartupUpdateCheck(nullptr); // only with a server address set

    // The fonts of the run: downloaded and the user's own font files, the
    // installed system fonts, and the program's own, sorted by name.
    // Font packages are read with the package key of the settings.
    CQN_VeskContentContext content;
    content.key = LoadContentKey();
    CQN_VeskFontPackageReader fontPackages(content);
    FontSet fonts;
    splash.SetStatusTextById(432);
    SetFullFontScan(GetAppOptions().old_font_scan);
    LoadStartupFonts(fonts, GetAppFolders(), &fontPackages);
    SetProcessFontSet(&fonts);
    SetProcessFontPackageReader(&fontPackages);
    struct FontSetRelease
    {
        ~FontSetRelease()
        {
            SetProcessFontPackageReader(nullptr);
            SetProcessFontSet(nullptr);
        }
    } releaseFonts;

    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles projectFiles;
    RegisterAppServices(importers, projectFiles);
    splash.SetStatusTextById(442); // the fonts are in
    splash.SetStatusText(CQN_WideString("Init Menus"));
    splash.SetStatusTextById(443);
    CQN_VeskWorkspaceUI window(std::move(projectFiles), std::move(importers));
    if (!window.CreateMainWindow())
        return static_cast<int>(ExitCode::WindowFailed);
    if (app.hooks.onWindowMade != nullptr)
        app.hooks.onWindowMade(window);
    SetSplashScreen(nullptr);
    (void)splash.DestroyModeless();
    ReportUnmadeFolders(window, GetAppFolders());
    // The work of a run that did not end properly is offered first: the
    // window and its welcome screen come up once the question is answered.
    (void)window.CheckRecoveryRecords();
    window.Show(true);
    const CQN_VeskCommandLine line = ParseCommandLine(app.arguments);
    HandleCommandLine(window, line);
    // The document start-up made is there now to take the last unit and the
    // remembered mat, unless it was read from a project file, which names
    // its own.
    using Kind = CQN_VeskCommandLine::Kind;
    window.ApplyOptionsToStartupDocument(line.kind == Kind::OpenProject || line.kind == Kind::OpenAnyProject ||
                                         line.kind == Kind::ReadIntoCurrent);
    // Other programs reach the window from here on; a run that finds another
    // one listening leaves the messages to it.
    CQN_VeskWindowMessages messages(window);
    (void)messages.Listen(WindowMessagePortPath());
    if (app.hooks.onStarted != nullptr)
        app.hooks.onStarted(window);
    int code = static_cast<int>(ExitCode::Ok);
    if (!window.HasQuit() && app.hooks.runEventLoop) {
        // The system's request to end (logout, shut-down) ends the run as
        // another program's quit does: nobody is asked, unsaved work is kept
        // for recovery and the options are saved below.
        vd::platform::TerminationSignal terminate;
        CQN_DescriptorWatch watch;
        CQN_VeskWindowMessage quit;
        quit.kind = CQN_VeskWindowMessage::Kind::Quit;
        if (terminate.IsActive())
            watch.Watch(terminate.Descriptor(), POLLIN, [&terminate, &window, &quit](int, short) {
                if (terminate.TakeRequest())
                    (void)DeliverWindowMessage(window, quit);
            });
        code = RunInterfaceLoop();
    }
    // A run that quit properly leaves no asset folder behind.
    if (window.HasQuit())
        TidyProcessFolderAtExit(GetAppFolders(), vd::platform::CountProcessesRunningThisProgram());
    (void)GetAppOptions().SaveToRegistry(); // a failed save keeps the old settings whole
    return code;
}

void ExitProgram(CQN_Application& /*app*/)
{
    RhinestoneShapeLibrary::FreeAll();
}

std::unique_ptr<CQN_Application>& ApplicationObject()
{
    static std::unique_ptr<CQN_Application> app;
    return app;
}

} // namespace

CQN_Application* GetApplication()
{
    std::unique_ptr<CQN_Application>& app = ApplicationObject();
    if (app == nullptr) {
        app = std::make_unique<CQN_Application>();
        app->initialize = &InitializeProgram;
        app->run = &RunProgram;
        app->exit = &ExitProgram;
    }
    return app.get();
}

void ReleaseApplication()
{
    ApplicationObject().reset();
}

bool InitApplication(CQN_Application& app)
{
    if (!InitInterface(app.argc, app.argv)) {
        std::fprintf(stderr, "vardeno: no display could be opened to show the window on "
                             "(DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM)\n");
        return false;
    }
    if (!app.initialized_) {
        app.initialized_ = app.Initialize();
        return app.initialized_;
    }
    return true;
}

int RunApplication(int argc, char** argv, const CQN_VeskApplicationHooks& hooks)
{
    CQN_Application& app = *GetApplication();
    app.argc = argc;
    app.argv = argv;
    app.arguments.assign(argv, argv + argc);
    app.hooks = hooks;
    app.exitCode = static_cast<int>(ExitCode::Ok);
    if (!InitApplication(app))
        app.exitCode = static_cast<int>(ExitCode::InterfaceFailed);
    else if (app.initialize == nullptr || app.initialize(app)) {
        if (app.run != nullptr)
            app.exitCode = app.run(app);
    } else if (app.exitCode == static_cast<int>(ExitCode::Ok)) {
        app.exitCode = static_cast<int>(ExitCode::InitializeFailed);
    }
    const int code = app.exitCode;
    if (hooks.shutdownInterface)
        ShutdownInterface();
    if (app.exit != nullptr)
        app.exit(app);
    if (hooks.onExit != nullptr)
        hooks.onExit(code);
    ReleaseApplication();
    return code;
}
