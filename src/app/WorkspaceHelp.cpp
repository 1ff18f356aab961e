// The Help menu: the help document, the maker's web pages, the system
// information report, and the choice of the interface language.
#include "app/WorkspaceUI.h"

#include "app/SystemReport.h"
#include "foundation/files/AtomicFileWriter.h"
#include "foundation/files/FilePath.h"
#include "foundation/prefs/PrefsManager.h"
#include "foundation/strings/StringTable.h"
#include "options/AppOptions.h"
#include "platform/devices/Bluetooth.h"
#include "platform/devices/Spooler.h"
#include "platform/system/ProgramPaths.h"
#include "platform/system/WellKnownFolders.h"
#include "transports/Bridges.h"
#include "ui/core/Interface.h"
#include "ui/core/MessageBox.h"
#include "ui/core/Progress.h"
#include "ui/core/ScreenInfo.h"

#include <cstdlib>
#include <filesystem>

namespace {

/// The help document of the language code (no suffix for English).
std::string HelpFileName(const std::string& code)
{
    return code.empty() || code == "EN" ? "Vardeno Help.pdf" : "Vardeno Help " + code + ".pdf";
}

/// The interface language of the user's session: English, Spanish and
/// Portuguese have their codes, every other language none.
std::string SessionLanguageCode()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        const std::string language = std::string(value).substr(0, 2);
        if (language == "en")
            return "EN";
        if (language == "es")
            return "ES";
        if (language == "pt")
            return "PT";
        return {};
    }
    return {};
}

/// The items of Help > Language.
constexpr Command kLanguageItems[] = {Command::LanguageDefault,
                                      Command::LanguageEnglish,
                                      Command::LanguageChineseSimplified,
                                      Command::LanguageChineseTraditional,
                                      Command::LanguageDutch,
                                      Command::LanguageFrench,
                                      Command::LanguageGerman,
                                      Command::LanguageItalian,
                                      Command::LanguageNorwegian,
                                      Command::LanguageJapanese,
                                      Command::LanguagePortuguese,
                                      Command::LanguageRussian,
                                      Command::LanguageSpanish};

/// The Bluetooth inquiry of the report, on the worker of a wait window.
class BluetoothInquiryJob : public CQN_Dialog
{
public:
    std::function<std::vector<CQN_BluetoothPeer>()> inquire;
    std::vector<CQN_BluetoothPeer> peers;
    void DoWork(CQN_DialogWorkerThreadParams&) override { peers = inquire(); }
};

/// The screen lines of the report.
void FillScreenInfo(CQN_SysInfoSources& sources)
{
    const CQN_ScreenInfo screen = GetScreenInfo();
    sources.screenCount = screen.count;
    sources.desktopWidth = screen.desktopWidth;
    sources.desktopHeight = screen.desktopHeight;
    sources.workLeft = screen.workArea.left;
    sources.workTop = screen.workArea.top;
    sources.workRight = screen.workArea.right;
    sources.workBottom = screen.workArea.bottom;
    sources.bitsPerPixel = screen.bitsPerPixel;
    sources.dpiX = screen.dpiX;
    sources.dpiY = screen.dpiY;
}

} // namespace

// --- the help document and the web pages ---------------------------------------------------------

CQN_FilePath CQN_VeskWorkspaceUI::FindHelpDocument() const
{
    // The help documents are shipped with the program's resources.
    const std::string folder = helpFolder.empty() ? vd::platform::ResourceFolder() + "/help" : helpFolder;
    const std::string code = GetAppOptions().lang_code.ToUtf8();
    std::error_code error;
    std::string path = folder + "/" + HelpFileName(code);
    if (!std::filesystem::exists(path, error))
        path = folder + "/" + HelpFileName({}); // the translation is missing: the English one
    if (!std::filesystem::exists(path, error))
        return {};
    return CQN_FilePath(path);
}

bool CQN_VeskWorkspaceUI::OpenHelpDocument()
{
    const CQN_FilePath help = FindHelpDocument();
    if (help.IsEmpty()) {
        ShowError(CQN_WideString("The help document is not installed."));
        return false;
    }
    // Without a program for PDF files the desktop opens nothing: say so, and
    // where the file is, so that it can be opened by other means. The
    // desktop may tell only later, when the window may have gone.
    const std::string file = help.GetPathUtf8();
    const CQN_WideString message =
        CQN_WideString::Formatted("No program could open the help file \"%s\".", file);
    const std::weak_ptr<int> window = lifetime_;
    if (OpenExternally(file.c_str(), [this, window, message] {
            if (!window.expired())
                ShowError(message);
        }))
        return true;
    ShowError(message);
    return false;
}

CQN_VeskWorkspaceUI::WebAddresses CQN_VeskWorkspaceUI::GetWebAddresses() const
{
    // Every address is a setting, empty until the installation names one.
    WebAddresses addresses;
    CQN_PrefsManager prefs;
    if (!prefs.Open(CQN_WideString(CQN_VeskAppOptions::kKey), PrefsRoot::CurrentUser, PrefsAccess::Read))
        return addresses;
    const auto read = [&prefs](const char16_t* name, std::string& target) {
        CQN_WideString text;
        if (prefs.ReadString(CQN_WideString(name), text))
            target = text.ToUtf8();
    };
    read(u"forum_address", addresses.forum);
    read(u"tutorials_address", addresses.tutorials);
    read(u"support_address", addresses.support);
    read(u"store_address", addresses.store);
    return addresses;
}

bool CQN_VeskWorkspaceUI::OpenWebPage(const std::string& base, const char* path)
{
    if (base.empty()) {
        // With no address set nothing is requested.
        SetStatusText(CQN_WideString("No web address is set for this page."));
        return false;
    }
    std::string address = base;
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return OpenExternally((address + path).c_str());
}

bool CQN_VeskWorkspaceUI::OpenForumPage() { return OpenWebPage(GetWebAddresses().forum, ""); }
bool CQN_VeskWorkspaceUI::OpenTutorialsPage() { return OpenWebPage(GetWebAddresses().tutorials, "/tutorials"); }
bool CQN_VeskWorkspaceUI::OpenSupportPage() { return OpenWebPage(GetWebAddresses().support, "/support.html"); }

// --- the system information report ------------------------------------------------------------------

bool CQN_VeskWorkspaceUI::WriteSystemInformation()
{
    const std::string desktop = systemReportFolder.empty() ? vd::platform::DesktopFolder() : systemReportFolder;
    const std::string path = desktop + "/VDN_SysInfo.txt";
    CQN_SysInfoSources sources;
    sources.queues = &SystemSpooler();
    sources.ftdiLibrary = &SystemFtdiLibraryLoader();
    // The program's own folder of this run, where its temporary files are;
    // the system's shared one only when no such folder can be made.
    sources.tempFolder = EnsureRunTempFolder();
    if (sources.tempFolder.empty())
        sources.tempFolder = vd::platform::TempFolder();
    FillScreenInfo(sources);
    // The inquiry takes some ten seconds with an adapter: a worker runs it while the wait window shows.
    BluetoothInquiryJob job;
    job.inquire = bluetoothInquiry ? bluetoothInquiry : [] {
        std::string error;
        return SystemBluetoothAccess().Inquire(error); // with an error: nothing found
    };
    CQN_DialogWorkerThreadParams params;
    params.dialog = &job;
    ProgressHudParams hud;
    hud.owner = this;
    hud.message = CQN_WideString("Please wait...");
    params.progress = std::make_unique<CQN_ProgressHUD>(hud);
    job.RunWorker(params); // returns once the inquiry is done and joined
    sources.bluetoothPeers = std::move(job.peers);
    const std::string report = BuildSystemReport(vd::platform::ProgramFolder(), desktop,
                                                 vd::platform::DocumentsFolder(), GetCurrentDocument(), sources);
    bool written = false;
    if (!desktop.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(desktop, ignored);
        written = WriteFileAtomically(path, report);
    }
    if (!written) {
        (void)ShowErrorBoxByIds(nullptr, 133, 358);
        return false;
    }
    MessageBoxRequest request;
    InitMessageBoxRequest(request, nullptr, MessageBoxStyle::IconInformation, {}, nullptr);
    (void)ShowMessageBox(request, CQN_WideString("System Information"),
                         CQN_WideString("The file \"VDN_SysInfo.txt\" was created on your Desktop."));
    (void)OpenExternally(desktop.c_str()); // the folder, so that the file can be sent
    return true;
}

// --- the interface language ---------------------------------------------------------------------------

std::string CQN_VeskWorkspaceUI::LanguageCodeOf(int command)
{
    switch (static_cast<Command>(command)) {
    case Command::LanguageDefault: return SessionLanguageCode();
    case Command::LanguageEnglish: return "EN";
    case Command::LanguageChineseSimplified: return "ZH";
    case Command::LanguageChineseTraditional: return "ZH-HANT";
    case Command::LanguageDutch: return "NL";
    case Command::LanguageFrench: return "FR";
    case Command::LanguageGerman: return "DE";
    case Command::LanguageItalian: return "IT";
    case Command::LanguageJapanese: return "JA";
    case Command::LanguageNorwegian: return "NO";
    case Command::LanguagePortuguese: return "PT";
    case Command::LanguageRussian: return "RU";
    case Command::LanguageSpanish: return "ES";
    default: return {};
    }
}

bool CQN_VeskWorkspaceUI::IsLanguageAvailable(int command)
{
    const CQN_WideString code(LanguageCodeOf(command).c_str());
    const std::optional<std::string> file = LanguageModuleFileName(code.Str());
    std::error_code ignored;
    return !file || std::filesystem::is_regular_file(vd::platform::ResourceFolder() + "/Lang/" + *file, ignored);
}

bool CQN_VeskWorkspaceUI::IsLanguageInUse(int command)
{
    // The built-in English answers to "EN" and to the empty code alike.
    const CQN_WideString code(LanguageCodeOf(command).c_str());
    return LanguageModuleFileName(code.Str()) == LanguageModuleFileName(GetAppOptions().lang_code.Str());
}

bool CQN_VeskWorkspaceUI::IsLanguageChecked(int command)
{
    // One item carries the mark. A language with a module is marked while its
    // module is the one in use, English while "EN" is stored; "<Default>" is
    // marked otherwise: nothing chosen yet, or a code no item names.
    const std::u16string_view stored = GetAppOptions().lang_code.Str();
    const std::optional<std::string> module = LanguageModuleFileName(stored);
    const auto marks = [&](int item) {
        if (item == static_cast<int>(Command::LanguageEnglish))
            return stored == u"EN";
        const CQN_WideString code(LanguageCodeOf(item).c_str());
        const std::optional<std::string> own = LanguageModuleFileName(code.Str());
        return own.has_value() && own == module;
    };
    if (command != static_cast<int>(Command::LanguageDefault))
        return IsLanguageCommand(command) && marks(command);
    for (const Command item : kLanguageItems)
        if (item != Command::LanguageDefault && marks(static_cast<int>(item)))
            return false;
    return true;
}

bool CQN_VeskWorkspaceUI::SetLanguage(int command)
{
    const std::string code = LanguageCodeOf(command);
    const CQN_WideString wide(code.c_str());
    if (IsLanguageInUse(command)) {
        // No restart would change what is shown; the menu's mark moves.
        GetAppOptions().lang_code = wide;
        return true;
    }
    if (!SelectLanguage(wide.Str()))
        return false; // a missing module changes nothing
    GetAppOptions().lang_code = wide;
    MessageBoxRequest request;
    InitMessageBoxRequest(request, this, MessageBoxStyle::Ok, {}, nullptr);
    (void)ShowMessageBoxByIds(request, 801, 802);
    return true;
}
