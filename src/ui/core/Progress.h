#pragma once
/// Background work with a progress window.
///
/// A dialog that starts a long job fills a CQN_DialogWorkerThreadParams,
/// gives it a CQN_ProgressHUD and calls CQN_Dialog::RunWorker: the job's
/// CQN_Dialog::DoWork runs on a worker thread while the modal "Please
/// Wait..." window shows on the interface thread; when the work is done the
/// window closes, the thread is joined and CQN_Dialog::OnWorkDone runs on the
/// interface thread. The run is the record's background job
/// (CQN_WorkerThreadParams): DoWork is its work, OnWorkDone its completion.
///
/// The work reports through the CQN_ProgressHUD, which is safe to call from
/// the worker: it never touches the window, it only posts the new position
/// and, at the end, the close request to the interface thread. The work
/// starts once the window is visible, or at once when no window can be shown.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <functional>
#include <thread>

#include "foundation/jobs/WorkerThread.h"
#include "foundation/text/WideString.h"
#include "ui/core/Dialog.h"

/// The settings of one progress window.
struct ProgressHudParams
{
    CQN_WideString message;      ///< empty: the text line stays empty
    bool marquee = true;         ///< an indeterminate bar
    int rangeMinimum = 0;
    int rangeMaximum = 100;
    CQN_Dialog* owner = nullptr; ///< the window the progress window is modal to
    /// Interface thread, when the user cancels: lets a job that cannot poll
    /// IsCancelled in the middle of its work stop at once.
    std::function<void()> onCancelled;
};

/// The progress window's number in the template registry.
inline constexpr int kPleaseWaitTemplate = 926;

/// The modal "Please Wait..." window: a message, a bar and Cancel.
class CQN_PleaseWaitDialog : public CQN_Dialog
{
public:
    enum Item : int { Cancel = 2, Bar = 2214, Text = 2215 };
    static Layout Template();

    CQN_PleaseWaitDialog();
    ~CQN_PleaseWaitDialog() override;

    bool OnInitDialog() override;
    bool AttachControls() override;
    bool LoadControls() override;
    bool OnCommand(int id, const CQN_CommandInfo& info) override;
    bool OnShowWindow(bool shown) override;

    void EndWithResult(int result) { EndModal(result); }
    void SetEndOnCancel(bool end) { endOnCancel_ = end; }
    void EnableCancel(bool enable);
    [[nodiscard]] bool IsCancelled() const { return cancelled_; }
    void SetRange(int minimum, int maximum);
    [[nodiscard]] int GetPos() const;
    void SetPos(int position);
    void SetMarquee(bool marquee) { marquee_ = marquee; }
    void SetMessage(const CQN_WideString& message) { message_ = message; }

    /// Called once the window shows (the HUD waits for it).
    std::function<void()> onShown;
    /// Called when the user cancels.
    std::function<void()> onCancelled;

private:
    struct Controls;
    std::unique_ptr<Controls> controls_;
    CQN_WideString message_;
    int minimum_ = 0;
    int maximum_ = 100;
    bool marquee_ = true;
    bool cancelEnabled_ = false;
    bool cancelled_ = false;
    bool endOnCancel_ = true;
};

/// The progress handle of one worker job. Created by the job's owner with
/// its settings; the run deletes it when the job is done.
class CQN_ProgressHUD
{
public:
    explicit CQN_ProgressHUD(ProgressHudParams params = {});
    virtual ~CQN_ProgressHUD();

    /// Interface thread: shows the window modally until it is closed or
    /// cancelled. True.
    virtual bool Run();
    /// Any thread: asks the window to end with 1. Does nothing once it has gone.
    virtual bool Close();
    virtual void SetRange(int minimum, int maximum);
    /// Any thread.
    virtual void SetPos(int position);
    [[nodiscard]] virtual int GetPos() const { return position_.load(); }
    /// Any thread; Cancel is disabled until the job enables it.
    virtual void EnableCancel(bool enable);
    [[nodiscard]] virtual bool IsCancelled() const { return cancelled_.load(); }
    virtual void SetEndOnCancel(bool end);
    /// The window exists and is visible.
    [[nodiscard]] virtual bool IsShowing() const;
    /// The window object while Run runs, else null (interface thread only).
    [[nodiscard]] CQN_PleaseWaitDialog* GetDialog() const;

    /// Worker: waits until the window shows, or until it is known that none
    /// will, without spinning.
    void WaitUntilShownOrGone();

    [[nodiscard]] const ProgressHudParams& Params() const { return params_; }

private:
    struct Shared;
    ProgressHudParams params_;
    std::shared_ptr<Shared> shared_;
    std::atomic<int> position_{0};
    std::atomic<bool> cancelled_{false};
};

/// The record of one worker run, owned by the caller of RunWorker and
/// reused for every run.
class CQN_DialogWorkerThreadParams
{
public:
    CQN_DialogWorkerThreadParams() = default;
    CQN_DialogWorkerThreadParams(const CQN_DialogWorkerThreadParams&) = delete;
    CQN_DialogWorkerThreadParams& operator=(const CQN_DialogWorkerThreadParams&) = delete;

    CQN_Dialog* dialog = nullptr;
    std::unique_ptr<CQN_ProgressHUD> progress;
    /// The background job that carries each run; its events are set up by
    /// RunWorker and cleared when the run ends.
    CQN_WorkerThreadParams job;
    /// What DoWork and OnWorkDone switch on.
    int jobKind = 0;
    /// The job's own inputs and outputs.
    CQN_WideString text1;
    CQN_WideString text2;
    void* pointer1 = nullptr;
    void* pointer2 = nullptr;
    std::int64_t value1 = 0;
    std::int64_t value2 = 0;
};
