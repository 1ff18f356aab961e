#pragma once
/// The modal "Cutting With Cutter..." window that shows while a cut job runs
/// on the cut worker. It is both the window and the progress report that the
/// driver and the worker call: the reports arrive on the worker thread and
/// are carried to the window's controls on the interface thread, so no
/// worker touches a control. Cancel asks the driver to stop at its next
/// check; Pause, Done and Rewind set the request flags that drivers poll.
///
/// The cut flow owns one per cut session. A run starts the work when the
/// window shows and ends with 1 when the work has ended, or with 2 when the
/// user cancelled before the work reported itself busy.

#include "document/Progress.h"
#include "ui/controls/Bars.h"
#include "ui/controls/Buttons.h"
#include "ui/controls/StaticText.h"
#include "ui/core/Dialog.h"

#include <functional>
#include <memory>

class CQN_VeskProgressDialog : public CQN_Dialog, public CQN_VeskProgress
{
public:
    enum Item : int { Message = 1018, Bar = 1016, Cancel = 1019, Pause = 1020, Done = 2650, Rewind = 2665 };
    static constexpr int kTemplate = 223;
    static constexpr int kDialogNumber = 2116;
    [[nodiscard]] static Layout Template();

    CQN_VeskProgressDialog();
    ~CQN_VeskProgressDialog() override;

    /// Runs the window modally over the owner. `start` runs on the interface
    /// thread once the run has begun and starts the work; SignalWorkDone ends
    /// the run with 1. Answers 1, or 2 when cancelled.
    int RunWork(CQN_Dialog* owner, std::function<void()> start);
    /// Any thread: the work has ended; the window closes with 1.
    void SignalWorkDone();

    bool OnInitDialog() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnShowWindow(bool shown) override;

    // --- the progress report (any thread) -------------------------------------
    void Reset() override;
    void SetMessageId(int stringId) override;
    void SetMessage(const CQN_WideString& text) override;
    void SetRange(int low, int high) override;
    [[nodiscard]] int GetPosition() const override { return position_.load(); }
    void SetPosition(int position) override;
    void Step(int delta) override;
    void EnableCancel(bool flag) override;
    void EnablePause(bool flag) override;
    void ShowDone(bool flag) override;
    void ShowRewind(bool flag) override;
    void HidePause() override;
    void Close() override;
    void OnPaused() override;

    /// The text shown now (interface thread).
    [[nodiscard]] const CQN_WideString& GetShownMessage() const { return shownMessage_; }

private:
    /// Runs the function on the interface thread while the window lives.
    void OnInterfaceThread(std::function<void()> function);
    void LoadState();

    CQN_ControlStaticText message_;
    CQN_ControlProgressBar bar_;
    CQN_ControlButton cancel_, pause_, done_, rewind_;
    std::function<void()> work_;
    std::shared_ptr<CQN_VeskProgressDialog*> alive_;
    std::atomic<int> position_{0};
    CQN_WideString shownMessage_;
    bool started_ = false;
};
