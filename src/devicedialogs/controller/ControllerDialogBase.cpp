/*
 * Runs the jog pad, arrow keys, hint pages and status timer that device dialogs share.
 * OnInitDialog wires the pad's callbacks to the virtual OnJogPosition and OnTimerTick before it
 * calls OnInitController, so a subclass starts with working controls. Key presses go to the pad,
 * which reports positions back for the readout. Return and Escape become commands and end in OnOk
 * or OnCancel, where a subclass can step in.
 */
#include "devicedialogs/controller/ControllerDialogBase.h"

#include "cutters/CutterSettings.h"
#include "cutui/CutHost.h"
#include "drivers/Device.h"
#include "foundation/files/LocalizedHtmlPath.h"
#include "options/AppOptions.h"
#include "panels/sections/HintsSection.h"
#include "platform/system/ProgramPaths.h"
#include "ui/core/Keys.h"

namespace {

bool IsArrow(int key)
{
    return key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown;
}

/// The key that some keyboards send for Execute; it confirms as Return does.
constexpr int kExecute = 43;

} // namespace

// --- hint pages -------------------------------------------------------------------------

void CQN_VeskDeviceHints::SetFolder(const char* family, const char* dialog, bool localized)
{
    // Without a resource folder the stored folder stays empty, and Resolve then finds no page
    // instead of searching a path that begins at the root.
    const std::string resources = vd::platform::ResourceFolder();
    folder_ = resources.empty() ? std::string() : resources + "/devicedialogs/Hints/" + family + "/" + dialog;
    localized_ = localized;
}

CQN_FilePath CQN_VeskDeviceHints::Resolve(const char* page) const
{
    if (folder_.empty())
        return {};
    const CQN_FilePath path = GetLocalizedHtmlPath(
        page, CQN_FilePath(folder_), localized_ ? GetAppOptions().lang_code.ToUtf8String() : "");
    // The path is only a candidate until the file is found on disk, so callers can treat an empty
    // result as a missing page.
    if (path.IsRegularFile())
        return path;
    return {};
}

bool CQN_VeskDeviceHints::Show(CQN_WebBrowserControl& view, const char* page)
{
    const CQN_FilePath path = Resolve(page);
    if (path.IsEmpty() || !view.NavigateToFile(path))
        return false;
    // Recorded only after the browser accepted the page; a failed call leaves the earlier page as
    // the one shown.
    shown_ = path;
    return true;
}

// --- the dialog -------------------------------------------------------------------------

CQN_VeskHpglControllerDialogBase::CQN_VeskHpglControllerDialogBase(CQN_VeskCutHost& host,
                                                                   CQN_VeskDevice& driver,
                                                                   CQN_VeskControlBladeMover::Kind kind)
    : cutHost_(host), device_(driver),
      pad_(std::make_unique<CQN_VeskControlBladeMoverHpgl>(kind, *this, driver, kPadSize))
{
}

CQN_VeskHpglControllerDialogBase::~CQN_VeskHpglControllerDialogBase()
{
    // The destructor's body runs before the members are destroyed, so the pad that carries the
    // timer still exists here.
    StopTimer();
}

bool CQN_VeskHpglControllerDialogBase::OnInitDialog()
{
    Bind(*pad_, JogPad);
    pad_->movedEvent = [this](std::int32_t& x, std::int32_t& y, unsigned bits) { OnJogPosition(x, y, bits); };
    pad_->onTimer = [this](int id) {
        if (id == kTimerId)
            OnTimerTick();
    };
    if (Bind(readout_, Readout))
        readout_.SetText(CQN_WideString("N/A"));
    Bind(hintView_, Hints);
    TakeKeys({kKeyLeft, kKeyUp, kKeyRight, kKeyDown});
    const bool ok = OnInitController();
    if (ok)
        pad_->SetFocus();
    return ok;
}

bool CQN_VeskHpglControllerDialogBase::OnCommand(int id, const CQN_CommandInfo& /*info*/)
{
    // OnOk's own result is dropped: the command counts as handled even when an override refuses
    // and keeps the dialog open.
    if (id == kIdOk)
        return OnOk(), true;
    if (id == kIdCancel) {
        OnCancel();
        return true;
    }
    return false;
}

bool CQN_VeskHpglControllerDialogBase::OnKeyDown(const CQN_KeyEvent& key)
{
    if (key.key == kKeyReturn || key.key == kExecute) {
        // A held Return confirms once; its repeats are still consumed.
        if (!key.autoRepeat)
            DispatchCommand(kIdOk, {});
        return true;
    }
    if (key.key == kKeyEscape) {
        DispatchCommand(kIdCancel, {});
        return true;
    }
    if (!IsArrow(key.key))
        return false;
    const bool ctrl = (key.modifiers & static_cast<unsigned>(KeyFlags::Control)) != 0;
    // Ctrl arrows move once per press; plain and Shift arrows once per
    // repeat unless the dialog wants them once per press too.
    const bool oncePerPress = ctrl || !repeatPlainArrows;
    // Testing the running flag as well as the repeat flag means a second arrow pressed while the
    // first is held starts no further move. The key is still consumed.
    if (oncePerPress && (key.autoRepeat || keyJogRunning_))
        return true;
    pad_->OnKey(key.key, key.modifiers);
    keyJogRunning_ = true;
    return true;
}

bool CQN_VeskHpglControllerDialogBase::OnKeyUp(const CQN_KeyEvent& key)
{
    // Releases marked as repeats are ignored, so they do not stop the move while the key is still
    // held.
    if (!IsArrow(key.key) || key.autoRepeat)
        return false;
    keyJogRunning_ = false;
    pad_->OnKeyReleased();
    return true;
}

bool CQN_VeskHpglControllerDialogBase::OnActivate(bool active)
{
    if (!active) {
        // A move never runs on once the dialog has lost the keyboard.
        keyJogRunning_ = false;
        pad_->StopMove();
    }
    return false;
}

void CQN_VeskHpglControllerDialogBase::OnJogPosition(std::int32_t x, std::int32_t y, unsigned /*flags*/)
{
    // A model without a positive resolution falls back to 1016 steps per inch, which also avoids
    // dividing by zero: 2032 steps then read as 2.00.
    const double spi = device_.Model() != nullptr && device_.Model()->uix > 0 ? device_.Model()->uix : 1016.0;
    CQN_WideString text;
    text.Format("(%.2f, %.2f)", x / spi, y / spi);
    readout_.SetText(text);
}

bool CQN_VeskHpglControllerDialogBase::OnOk()
{
    EndModal(kIdOk);
    return true;
}

void CQN_VeskHpglControllerDialogBase::OnCancel()
{
    EndModal(kIdCancel);
}

void CQN_VeskHpglControllerDialogBase::StartTimer()
{
    // The flag makes repeated starts harmless: the running period is not restarted.
    if (timerRunning_)
        return;
    pad_->StartTimer(kTimerId, kTimerMs);
    timerRunning_ = true;
}

void CQN_VeskHpglControllerDialogBase::StopTimer()
{
    if (!timerRunning_)
        return;
    pad_->StopTimer(kTimerId);
    timerRunning_ = false;
}

bool CQN_VeskHpglControllerDialogBase::ShowHintPage(const char* page)
{
    return hints_.Show(hintView_, page);
}
