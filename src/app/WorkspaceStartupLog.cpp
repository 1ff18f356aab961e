// The desktop's start-up markers and the start-up log they turn on.
#include "app/UpdateCheck.h"
#include "app/WorkspaceUI.h"
#include "app/dialogs/AboutBox.h"

#include "document/undo/UndoManager.h"
#include "foundation/files/AppFolders.h"
#include "foundation/files/FilePath.h"
#include "foundation/log/DebugLog.h"
#include "foundation/system/SystemInfo.h"
#include "options/AppOptions.h"
#include "platform/system/ProgramPaths.h"
#include "ui/core/MessageBox.h"

#include <algorithm>

#include <unistd.h>

namespace {

// Only the presence of the two marker files counts; their contents are not read.
constexpr std::string_view kLogMarker = "DoVeskLog.txt";
constexpr std::string_view kResetMarker = "DoVeskReset.txt";
// The "Init Log" message spells this name out as well, so the two must change together.
constexpr std::string_view kStartupLogName = "VESKLog.txt";

CQN_FilePath OnDesktop(std::string_view name)
{
    CQN_FilePath path;
    path.SetOnDesktop(name);
    return path;
}

/// Asks the question and answers whether Yes was given.
bool AskYes(const CQN_WideString& caption, const CQN_WideString& text)
{
    // Stays 0, which is not Yes, if no button is reported. A box that could not be shown therefore
    // counts as a refusal, and the second button, No, is the default.
    int answer = 0;
    MessageBoxRequest request;
    InitMessageBoxRequest(request, nullptr,
                          MessageBoxStyle::YesNo | MessageBoxStyle::IconWarning | MessageBoxStyle::DefaultButton2, {},
                          &answer);
    return ShowMessageBox(request, caption, text) && answer == static_cast<int>(MessageBoxResult::Yes);
}

/// The computer's memory in MB; 0 when the system does not say.
long PhysicalMemoryMb()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // The product is formed in unsigned long long because it can exceed a 32-bit long. The shift
    // by 20 divides by 1048576: 4194304 pages of 4096 bytes give 16384.
    return static_cast<long>((static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize)) >> 20);
}

} // namespace

// Turns the log on by setting startupLog_, which the other log methods test, so it has to run
// before OpenStartupLog. The answer is true on every path, a declined reset included.
bool CQN_VeskWorkspaceUI::CheckStartupMarkers()
{
    const CQN_FilePath logMarker = OnDesktop(kLogMarker);
    const CQN_FilePath resetMarker = OnDesktop(kResetMarker);
    const bool logMarked = logMarker.Exists();
    const bool resetMarked = resetMarker.Exists();
    using vd::platform::KeySymbol;
    constexpr KeySymbol kStartupKeys[] = {KeySymbol::F7, KeySymbol::L, KeySymbol::F8, KeySymbol::D};
    // A heldKeys_ function, when set, replaces the platform's keyboard query. The keys are read
    // once, before any message box opens, so releasing them while a box is up changes nothing.
    const std::vector<KeySymbol> held = heldKeys_ ? heldKeys_(kStartupKeys) : vd::platform::KeysHeldAmong(kStartupKeys);
    const auto isHeld = [&held](KeySymbol key) { return std::find(held.begin(), held.end(), key) != held.end(); };
    const bool logAsked = logMarked || isHeld(KeySymbol::F7) || isHeld(KeySymbol::L);
    const bool resetAsked = resetMarked || isHeld(KeySymbol::F8) || isHeld(KeySymbol::D);
    if (logAsked) {
        MessageBoxRequest request;
        InitMessageBoxRequest(request, nullptr, MessageBoxStyle::IconInformation, {}, nullptr);
        (void)ShowMessageBox(request, CQN_WideString("Init Log"),
                             CQN_WideString("A file called VESKLog.txt will be created on your Desktop"));
        startupLog_ = &ProcessDebugLog();
    }
    // The defaults reach the settings file when the program ends.
    if (resetAsked &&
        AskYes(CQN_WideString("Load Defaults"), CQN_WideString("Are you sure you want to load the default settings"))) {
        GetAppOptions().SetDefaults();
        DeleteAllUndoFolders();
    }
    // A marker that cannot be deleted leaves its error as the last file error.
    if (logMarked)
        (void)logMarker.Delete();
    // Goes by what was found on entry, not by the answer: a declined reset removes its marker too,
    // so the question does not return at the next start because of it.
    if (resetMarked)
        (void)resetMarker.Delete();
    return true;
}

// Creates the file and writes the heading lines. Does nothing unless CheckStartupMarkers turned
// the log on.
void CQN_VeskWorkspaceUI::OpenStartupLog()
{
    if (startupLog_ == nullptr)
        return;
    if (!CreateDebugLogFile(OnDesktop(kStartupLogName))) {
        // Without a file the log is off for the whole start: the later steps find a null pointer
        // and return.
        startupLog_ = nullptr;
        return;
    }
    SetDebugLog(startupLog_);
    startupLog_->ResetMark();
    CQN_WideString version;
    GetSystemVersionName(version);
    // The version text breaks its parts with line feeds; the log keeps it on one line.
    std::string versionLine = version.ToUtf8String();
    // Line feeds are dropped, not replaced, so "A", a line feed and "B" become "AB".
    std::erase(versionLine, '\n');
    CQN_WideString user;
    (void)GetUserNameText(user);
    startupLog_->Printf("VESK %d;%d", CQN_UpdateCheck::kCurrentMajor, CQN_UpdateCheck::kCurrentMinor);
    startupLog_->Printf("System: %s; %d;%d", versionLine, GetOsMajorVersion(), GetOsMinorVersion());
    // The speed is divided by 1000, so 3200 MHz is logged as 3.2; the memory follows in MB, or 0
    // if unknown.
    startupLog_->Printf("HW: %f, %d", static_cast<double>(GetCpuSpeedMhz()) / 1000.0,
                        static_cast<int>(PhysicalMemoryMb()));
    startupLog_->Printf("User: %s", user.ToUtf8String());
    startupLog_->Printf("App: %s", vd::platform::ProgramFile());
    startupLog_->Printf("Dir: %s", vd::platform::ProgramFolder());
    startupLog_->Printf("---------------------");
}

// The elapsed time is logged before the label. The label must not be null while the log is on,
// since a std::string is built from it.
void CQN_VeskWorkspaceUI::LogStartupStep(const char* label)
{
    if (startupLog_ == nullptr)
        return;
    startupLog_->LogElapsed(false);
    startupLog_->Printf("%s", std::string(label));
}

// Works as LogStartupStep does, but passes true to LogElapsed.
void CQN_VeskWorkspaceUI::LogResourceStep(const char* label)
{
    if (startupLog_ == nullptr)
        return;
    startupLog_->LogElapsed(true);
    startupLog_->Printf("%s", std::string(label));
}

void CQN_VeskWorkspaceUI::RestartStartupMark()
{
    if (startupLog_ != nullptr)
        startupLog_->ResetMark();
}

void CQN_VeskWorkspaceUI::LogStartupText(const std::string& text)
{
    if (startupLog_ != nullptr)
        startupLog_->Printf("%s", text);
}

// Independent of the start-up log; without a splash screen nothing happens.
void CQN_VeskWorkspaceUI::ShowSplashStatus(std::uint32_t stringId)
{
    if (CQN_XAppSplashScreen* splash = GetSplashScreen())
        splash->SetStatusTextById(stringId);
}

void CQN_VeskWorkspaceUI::LogStartupFolders()
{
    if (startupLog_ == nullptr)
        return;
    const CQN_AppFolders& folders = GetAppFolders();
    LogStartupStep("Setup");
    LogStartupStep("GData");
    startupLog_->Printf("user path: %s", folders.Get(AppFolder::UserData).GetPathUtf8());
    LogStartupStep("Init Paths");
    bool ready = true;
    // The first slot that is not a folder ends the checking. No line names it: a missing "Paths
    // ok" is the only sign in the log.
    for (AppFolder slot : {AppFolder::UserData, AppFolder::Data, AppFolder::ProductData, AppFolder::Pens,
                           AppFolder::Gradients, AppFolder::LineStyles, AppFolder::Presets})
        ready = ready && folders.Get(slot).IsFolder();
    if (ready)
        startupLog_->Printf("Paths ok");
}

// Safe to call again, as the recovery check may end start-up at more than one place: the second
// call finds the pointer null. The last line has to be written before the pointer is cleared.
void CQN_VeskWorkspaceUI::CloseStartupLog()
{
    if (startupLog_ == nullptr)
        return;
    startupLog_->Printf("Init Done");
    startupLog_ = nullptr;
    SetDebugLog(nullptr);
}
