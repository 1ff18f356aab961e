#pragma once
/// The base of the modal dialogs in which the user drives the head of a
/// connected cutter by hand: print-and-cut, calibration, set origin and
/// replace tool. It hosts the jog pad (item 1461), the hidden position
/// readout (1460) and the hint pages (1457), moves the head from the arrow
/// keys the dialog itself receives, and keeps an optional status timer.
///
/// The keys: plain and Shift arrows move once per key repeat while the
/// repeat flag is set; Ctrl and Ctrl+Shift arrows move once per press; an
/// arrow's release stops a continuous move. The arrows are this window's:
/// they move the head whichever of its controls has the keyboard, while
/// other windows (a message box over this one among them) keep theirs.
///
/// Constructed by the cut flow's dialog factory, shown modally and deleted
/// by the flow. Borrows the host and the driver; owns the jog pad.

#include "cutui/jogpad/BladeMover.h"
#include "ui/controls/StaticText.h"
#include "ui/controls/WebBrowser.h"
#include "ui/core/Dialog.h"

#include <cstdint>
#include <memory>
#include <string>

class CQN_VeskCutHost;
class CQN_VeskDevice;

/// The jog pad of these dialogs; its timer is the dialog's status timer.
class CQN_VeskControlBladeMoverHpgl : public CQN_VeskControlBladeMover
{
public:
    CQN_VeskControlBladeMoverHpgl(Kind kind, CQN_Dialog& owner, CQN_VeskDevice& driver, int padSize)
        : CQN_VeskControlBladeMover(kind, owner, driver, padSize)
    {
    }
    void OnTimer(int timerId) override
    {
        if (onTimer)
            onTimer(timerId);
    }
    std::function<void(int timerId)> onTimer;
};

/// Shows a hint page of a family's dialog folder
/// (resources/devicedialogs/Hints/<family>/<dialog>/) in a browser
/// control, in the user's language when a page of it exists.
class CQN_VeskDeviceHints
{
public:
    /// Without `localized` the folder's pages are shown by their own name
    /// ("intro.html") in every language.
    void SetFolder(const char* family, const char* dialog, bool localized = true);
    /// False when neither the localized nor the English page exists.
    bool Show(CQN_WebBrowserControl& view, const char* page);
    /// The page's file, in the user's language when one exists; empty when
    /// there is none.
    [[nodiscard]] CQN_FilePath Resolve(const char* page) const;
    [[nodiscard]] const std::string& Folder() const { return folder_; }
    /// The file shown last; empty before the first.
    [[nodiscard]] const CQN_FilePath& Shown() const { return shown_; }

private:
    std::string folder_;
    bool localized_ = true;
    CQN_FilePath shown_;
};

class CQN_VeskHpglControllerDialogBase : public CQN_Dialog
{
public:
    enum Item : int { Hints = 1457, Readout = 1460, JogPad = 1461 };
    static constexpr int kPadSize = 160;
    /// The status timer's period.
    static constexpr int kTimerId = 19115;
    static constexpr int kTimerMs = 2000;

    CQN_VeskHpglControllerDialogBase(
        CQN_VeskCutHost& host, CQN_VeskDevice& driver,
        CQN_VeskControlBladeMover::Kind kind = CQN_VeskControlBladeMover::Kind::Hpgl);
    ~CQN_VeskHpglControllerDialogBase() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnKeyDown(const CQN_KeyEvent& key) override;
    bool OnKeyUp(const CQN_KeyEvent& key) override;
    bool OnActivate(bool active) override;

    /// The pad's moved callback: x, y the head in steps, flags the pad's
    /// direction bits, kJogConfirm when the dialog confirmed the position.
    virtual void OnJogPosition(std::int32_t x, std::int32_t y, unsigned flags);
    /// The last step of OnInitDialog: subclasses bind and show their first
    /// page. False leaves the focus where it is.
    virtual bool OnInitController() { return true; }
    virtual bool OnOk();
    virtual void OnCancel();
    virtual void OnTimerTick() {}
    void StartTimer();
    void StopTimer();
    [[nodiscard]] bool IsTimerRunning() const { return timerRunning_; }

    bool ShowHintPage(const char* page);
    [[nodiscard]] const CQN_VeskDeviceHints& HintPages() const { return hints_; }
    [[nodiscard]] CQN_VeskControlBladeMoverHpgl& Pad() { return *pad_; }
    [[nodiscard]] bool IsKeyJogRunning() const { return keyJogRunning_; }

    /// Plain and Shift arrows move again on each key repeat.
    bool repeatPlainArrows = true;

protected:
    CQN_VeskCutHost& cutHost_;
    CQN_VeskDevice& device_;
    std::unique_ptr<CQN_VeskControlBladeMoverHpgl> pad_;
    CQN_ControlStaticText readout_;
    CQN_WebBrowserControl hintView_;
    CQN_VeskDeviceHints hints_;
    bool deviceInitialised_ = false;

private:
    bool timerRunning_ = false;
    /// A key started a move that lasts until an arrow is released.
    bool keyJogRunning_ = false;
};
