// Start-up, the event loop and exit of the program.
#include "app/Application.h"

#include "app/WorkspaceUI.h"
#include "document/Document.h"
#include "document/page/PageOperations.h"
#include "pathops/ObjectGrouping.h"
#include "foundation/files/AppFolders.h"
#include "formats/svg/ImporterSvg.h"
#include "foundation/strings/StringTable.h"
#include "options/AppOptions.h"
#include "model/font/FontSet.h"
#include "project/ProjectPageCodec.h"
#include "project/VskfFront.h"
#include "regmarks/MarkSetRegistry.h"
#include "platform/system/ProgramPaths.h"
#include "platform/system/WellKnownFolders.h"
#include "ui/core/Interface.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <fstream>
#include <iterator>

CQN_VeskCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CQN_VeskCommandLine line;
    if (arguments.size() < 2)
        return line;
    const std::string& first = arguments[1];
    if (arguments.size() == 2) {
        const CQN_FilePath path(first);
        if (!first.empty() && path.Exists() && IsProjectExtension(LowerExtension(path)))
            line = {CQN_VeskCommandLine::Kind::OpenProject, first};
        return line;
    }
    const std::string& second = arguments[2];
    if (first == "/o") {
        line = {CQN_VeskCommandLine::Kind::OpenAnyProject, second};
    } else if (first == "/ii") {
        const std::string extension = LowerExtension(CQN_FilePath(second));
        if (IsProjectExtension(extension))
            line = {CQN_VeskCommandLine::Kind::ReadIntoCurrent, second};
        else if (extension == "svg")
            line = {CQN_VeskCommandLine::Kind::ImportIntoCurrent, second};
    } else if (first == "/i") {
        const bool plain = !second.empty() && second != "." && second != ".." &&
                           second.find('/') == std::string::npos && second.find('\0') == std::string::npos;
        if (plain)
            line = {CQN_VeskCommandLine::Kind::ImportNamed, second};
    }
    return line;
}

std::string LanguageCodeFromSetupFile(std::string_view bytes)
{
    std::string code;
    for (const char c : bytes.substr(0, 10)) {
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            break;
        code.push_back(c);
    }
    return code;
}

void RegisterAppServices(CQN_ImporterRegistry& importers, CQN_VeskProjectFiles& projectFiles)
{
    importers.Register({"svg"}, [] { return std::make_unique<CQN_VeskObjectImporterSvg>(); });
    RegisterProjectPageCodec(); // undo snapshots and autosave
    PageOperations().groupObjects = [](const std::vector<CQN_VeskObject*>& objects) -> std::unique_ptr<CQN_VeskObject> {
        return GroupObjects(objects);
    };
    RegisterMarkSets();         // before any cutter model makes its mark set
    RegisterPathOperationServices();
    projectFiles.read = [](const CQN_FilePath& path, CQN_VeskDocument& document, int& error) {
        CQN_VeskVskfReader reader;
        const bool ok = reader.Read(path, document, 0);
        error = reader.GetFormat() != nullptr ? static_cast<int>(reader.GetFormat()->GetLastError()) : 0;
        return ok;
    };
    projectFiles.write = [](const CQN_FilePath& path, CQN_VeskDocument& document, int& error) {
        CQN_VeskVskfWriter writer;
        const bool ok = writer.Write(path, document, 0);
        error = writer.GetFormat() != nullptr ? static_cast<int>(writer.GetFormat()->GetLastError())
                                              : static_cast<int>(VskfError::NoWritableFormat);
        return ok;
    };
}

namespace {

/// The language of the installation, when its setup file says one.
std::string InstalledLanguage()
{
    std::ifstream file(vd::platform::ProgramFolder() + "/Setup_Lang.xml", std::ios::binary);
    if (!file)
        return {};
    char bytes[10] = {};
    file.read(bytes, sizeof bytes);
    return LanguageCodeFromSetupFile(std::string_view(bytes, static_cast<std::size_t>(file.gcount())));
}

void HandleCommandLine(CQN_VeskWorkspaceUI& window, const CQN_VeskCommandLine& line)
{
    using Kind = CQN_VeskCommandLine::Kind;
    switch (line.kind) {
    case Kind::None: break;
    case Kind::OpenProject:
    case Kind::OpenAnyProject:
    case Kind::ReadIntoCurrent:
        if (window.IsCommandEnabled(Id(Command::OpenProject)))
            window.OpenPath(CQN_FilePath(line.path));
        break;
    case Kind::ImportIntoCurrent: window.ImportIntoCurrentDocument(CQN_FilePath(line.path)); break;
    case Kind::ImportNamed: {
        CQN_FilePath path;
        path.SetPath(GetRunTempFolder() + "/Import/" + line.path + ".svg");
        window.ImportIntoCurrentDocument(path);
        break;
    }
    }
}

void LoadStartupFonts(FontSet& fonts, const CQN_AppFolders& folders)
{
    fonts.DeleteAllFonts();
    for (const AppFolder slot : {AppFolder::FontDownloads, AppFolder::Fonts})
        if (!folders.Get(slot).GetPathUtf8().empty())
            (void)fonts.LoadFontFiles(folders.Get(slot), nullptr);
    (void)EnumerateSystemFonts(fonts);
    for (const char* sub : {"fonts/outline", "fonts/single-line"}) {
        CQN_FilePath own(vd::platform::ResourceFolder());
        own.AppendComponent(sub);
        (void)fonts.LoadFontFiles(own, nullptr);
    }
    (void)fonts.SortFonts();
}

int StartAndRun(int argc, char** argv, bool runEventLoop)
{
    if (!InitInterface(argc, argv))
        return static_cast<int>(ExitCode::InterfaceFailed);
    if (!CreateRunTempFolder()) {
        std::fprintf(stderr, "vardeno: no private temporary folder can be made\n");
        return static_cast<int>(ExitCode::FoldersFailed);
    }
    // A fresh account may lack Documents and the data home; the program's
    // folders go inside them, so they are made first.
    for (const std::string& base : {vd::platform::DocumentsFolder(), vd::platform::DataHome()}) {
        std::error_code ignored;
        std::filesystem::create_directories(base, ignored);
    }
    CQN_AppFolders& folders = GetAppFolders();
    folders.FillStartupFolders();
    if (!folders.CreateFolders()) {
        std::fprintf(stderr, "vardeno: the data folders cannot be made\n");
        return static_cast<int>(ExitCode::FoldersFailed);
    }
    // The language: the installation's choice replaces the user's, and its
    // module (when there is one) serves every text from now on.
    CQN_VeskAppOptions& language = GetAppOptions();
    (void)language.ReadLanguageCode();
    if (std::string installed = InstalledLanguage(); !installed.empty()) {
        for (char& c : installed)
            c = c == '_' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        language.lang_code = CQN_WideString(installed.c_str());
    }
    (void)SelectLanguage(language.lang_code.Str());

    // The fonts of the run: downloaded and the user's own font files, the
    // installed system fonts, and the program's own, sorted by name.
    FontSet fonts;
    LoadStartupFonts(fonts, folders);
    SetProcessFontSet(&fonts);
    struct FontSetRelease
    {
        ~FontSetRelease() { SetProcessFontSet(nullptr); }
    } releaseFonts;

    CQN_ImporterRegistry importers;
    CQN_VeskProjectFiles projectFiles;
    RegisterAppServices(importers, projectFiles);
    CQN_VeskWorkspaceUI window(std::move(projectFiles), std::move(importers));
    if (!window.CreateMainWindow())
        return static_cast<int>(ExitCode::WindowFailed);
    window.Show(true);
    // The work of a run that did not end properly is offered first.
    (void)window.CheckRecoveryRecords();
    HandleCommandLine(window, ParseCommandLine(std::vector<std::string>(argv, argv + argc)));
    if (window.HasQuit() || !runEventLoop)
        return static_cast<int>(ExitCode::Ok);
    return RunInterfaceLoop();
}

} // namespace

int RunApplication(int argc, char** argv, const CQN_VeskApplicationHooks& hooks)
{
    const int code = StartAndRun(argc, argv, hooks.runEventLoop);
    if (hooks.onExit != nullptr)
        hooks.onExit(code);
    if (hooks.shutdownInterface)
        ShutdownInterface();
    return code;
}
