#pragma once
/// Running work off the interface thread.
///
/// `CQN_WorkerThreadParams` runs one background job on a worker thread while
/// the calling (interface) thread shows a modal progress window. The work is
/// the work event, fired on the worker thread; the completion, which may
/// touch windows and documents, is the completion event, fired on the calling
/// thread after the worker has ended. The steps keep this order: the window
/// is visible, the work runs, the window closes, the worker is joined, the
/// completion fires, the job data is freed. The two sides hand over through
/// the window's events (shown, closed) and the join; nothing sleeps.
///
/// `CQN_Thread` starts a detached thread for device dialogs; its parameters
/// may carry a signal on which the thread waits before it starts its work.

#include "foundation/events/Event.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/// The progress window of a background job, as the job sees it. The
/// interface layer's progress window implements it; its progress calls post
/// to the interface thread, since a worker touches no control.
class CQN_JobProgressWindow
{
public:
    virtual ~CQN_JobProgressWindow() = default;
    /// Shows the window and runs its modal loop on the calling thread;
    /// returns once the window has closed.
    virtual void ShowModal() = 0;
    /// Returns once the window is visible (at once when it already is). Any thread.
    virtual void WaitUntilVisible() = 0;
    /// Ends the modal loop. Any thread.
    virtual void Close() = 0;
    /// The job's progress, 0 to 100.
    virtual void SetPos(std::int32_t position) = 0;
    /// The user asked the job to stop.
    [[nodiscard]] virtual bool IsCancelled() const = 0;
};

/// The data a job carries for its run; freed by the run after the
/// completion event. Jobs derive their own.
struct CQN_WorkerJobData
{
    virtual ~CQN_WorkerJobData() = default;
};

/// One background job behind a progress window. A member of its dialog,
/// reused for every run; owned and run by the interface thread.
class CQN_WorkerThreadParams
{
public:
    CQN_WorkerThreadParams() = default;
    ~CQN_WorkerThreadParams();
    CQN_WorkerThreadParams(const CQN_WorkerThreadParams&) = delete;
    CQN_WorkerThreadParams& operator=(const CQN_WorkerThreadParams&) = delete;

    /// Clears the job fields, the window and the job data, and deletes the
    /// handlers of the three events.
    void Reset();
    /// Runs the job; returns when the completion event has fired and the job
    /// data is freed. Without a window the calling thread just waits for the
    /// worker.
    void Run();

    // Job fields for the caller's own use; Reset clears them.
    std::int64_t value0 = 0; ///< callers set it to 0 before a run
    std::int64_t value1 = 0;
    std::int64_t value2 = 0;
    std::int16_t mode = 0; ///< a job argument such as a mode
    void* owner = nullptr; ///< the object whose handlers do the work
    std::int64_t value3 = 0;
    std::int32_t value4 = 0;

    /// Owned during a run, deleted at its end.
    std::unique_ptr<CQN_JobProgressWindow> progress;
    /// Readable by the work while the job runs.
    std::unique_ptr<CQN_WorkerJobData> jobData;
    /// The worker of the run in progress; empty outside a run.
    [[nodiscard]] std::thread::id GetThreadId() const { return threadId_; }

    /// Never fired by the runner; owners may use it for their own notices.
    TQN_Event<CQN_WorkerThreadParams*> firstEvent;
    /// Fired on the worker thread: the work.
    TQN_Event<CQN_WorkerThreadParams*> workEvent;
    /// Fired on the calling thread after the worker has ended.
    TQN_Event<CQN_WorkerThreadParams*> completionEvent;

private:
    void Work();

    std::thread thread_;
    std::thread::id threadId_;
};

/// Lets a started thread wait until its starter releases it, and lets the
/// starter learn that the thread has finished. Shared by both sides.
class CQN_ThreadSignal
{
public:
    void Release();
    [[nodiscard]] bool IsReleased() const;
    /// Returns once released.
    void WaitForRelease();
    /// Called by the thread after its work.
    void Finish();
    [[nodiscard]] bool IsFinished() const;
    /// Returns once the thread has finished.
    void WaitForFinish();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool finished_ = false;
};

/// What a detached thread is started with; the thread deletes it at its end.
class CQN_ThreadParams
{
public:
    virtual ~CQN_ThreadParams() = default;
    /// Returns at once without a signal, else once the signal is released.
    void WaitForSignal();

    void* userData = nullptr; ///< the caller's block of values for the thread
    std::shared_ptr<CQN_ThreadSignal> signal;
    std::uint32_t extra = 0;
};

class CQN_Thread
{
public:
    using Procedure = std::function<void(CQN_ThreadParams&)>;
    /// Starts a detached thread that waits for its signal, runs the
    /// procedure, finishes the signal and deletes the parameters. False when
    /// no thread could be started (the parameters are then deleted here).
    [[nodiscard]] static bool Start(std::unique_ptr<CQN_ThreadParams> params, Procedure procedure);
};
