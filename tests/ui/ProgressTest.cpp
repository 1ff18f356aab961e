// Worker runs with the progress window.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "UiTest.h"
#include "ui/core/DialogTemplates.h"
#include "ui/core/Progress.h"

namespace {

// A dialog whose two worker hooks record what they see: DoWork notes its thread and the window's
// state and then calls the test's own work, while OnWorkDone notes what was already true when it
// ran. A test points a params record at the job, calls RunWorker, and reads the fields once that
// returns.
class Job : public CQN_Dialog
{
public:
    void DoWork(CQN_DialogWorkerThreadParams& params) override
    {
        workThread = std::this_thread::get_id();
        // Compared from inside the work because the record has a worker thread id only during a
        // run; after RunWorker returns it is expected to be the empty id again.
        onTheJobsWorker = params.job.GetThreadId() == workThread;
        // A run without a progress window leaves progress null, and shownDuringWork then keeps its
        // false.
        if (params.progress != nullptr)
            shownDuringWork = params.progress->IsShowing();
        if (work)
            work(params);
        // Set last, so a true value means that the test's work has returned as well.
        workEnded = true;
    }
    void OnWorkDone(CQN_DialogWorkerThreadParams& params) override
    {
        ++done;
        doneThread = std::this_thread::get_id();
        // Copied at this moment, because by the time a test looks, workEnded is true even if
        // OnWorkDone had come too early.
        endedBeforeDone = workEnded.load();
        progressGoneAtDone = params.progress == nullptr;
    }

    std::function<void(CQN_DialogWorkerThreadParams&)> work;
    std::thread::id workThread;
    std::thread::id doneThread;
    bool onTheJobsWorker = false;
    bool shownDuringWork = false;
    // Atomic because the worker thread writes it while the interface thread may read it.
    std::atomic<bool> workEnded{false};
    bool endedBeforeDone = false;
    bool progressGoneAtDone = false;
    int done = 0;
};

} // namespace

using ProgressTest = UiTest;

TEST_F(ProgressTest, WorkRunsOffTheInterfaceThreadWhileTheWindowShows)
{
    Job job;
    CQN_DialogWorkerThreadParams params;
    params.dialog = &job;
    ProgressHudParams settings;
    settings.marquee = false;
    settings.message = CQN_WideString(u"Importing designs");
    params.progress = std::make_unique<CQN_ProgressHUD>(settings);
    // Starts at -1 so that work that never ran cannot pass the check against 50.
    std::atomic<int> positionSeen{-1};
    job.work = [&](CQN_DialogWorkerThreadParams& p) {
        p.progress->SetPos(50);
        positionSeen = p.progress->GetPos();
    };
    job.RunWorker(params);
    EXPECT_TRUE(job.shownDuringWork) << "the work starts once the window is visible";
    EXPECT_NE(job.workThread, std::this_thread::get_id());
    EXPECT_TRUE(job.onTheJobsWorker) << "the run is the record's background job";
    EXPECT_EQ(job.doneThread, std::this_thread::get_id());
    EXPECT_EQ(job.done, 1);
    EXPECT_TRUE(job.endedBeforeDone);
    EXPECT_TRUE(job.progressGoneAtDone);
    EXPECT_EQ(positionSeen, 50);
}

TEST_F(ProgressTest, CancelReachesTheJobAndDoneRunsAfterIt)
{
    Job job;
    CQN_DialogWorkerThreadParams params;
    params.dialog = &job;
    params.progress = std::make_unique<CQN_ProgressHUD>();
    std::mutex mutex;
    std::condition_variable enabled;
    bool cancelEnabled = false;
    std::atomic<bool> sawCancel{false};
    job.work = [&](CQN_DialogWorkerThreadParams& p) {
        p.progress->EnableCancel(true);
        {
            const std::lock_guard lock(mutex);
            cancelEnabled = true;
        }
        enabled.notify_all();
        // The work leaves this loop only through IsCancelled, so a click that did not reach the
        // progress would keep the run from ending.
        while (!p.progress->IsCancelled())
            std::this_thread::yield();
        sawCancel = true;
    };
    // The interface thread presses Cancel once the job has enabled it; the
    // window then ends at once while the job ends on its own.
    std::function<void()> pressWhenEnabled = [&] {
        // Looked up again on every try: the window may not exist yet, and progress may already
        // have been released.
        CQN_PleaseWaitDialog* window = params.progress != nullptr ? params.progress->GetDialog() : nullptr;
        bool ready = false;
        {
            const std::lock_guard lock(mutex);
            ready = cancelEnabled;
        }
        // The flag shows that the worker has asked for Cancel, the driver that the button really
        // is enabled. Until both hold, the function posts itself again instead of waiting here,
        // since a wait would block the interface thread that has to show the window.
        if (window == nullptr || !ready || !CQN_DialogDriver(*window).IsEnabled(CQN_PleaseWaitDialog::Cancel)) {
            PostToInterfaceThread(pressWhenEnabled);
            return;
        }
        CQN_DialogDriver(*window).Click(CQN_PleaseWaitDialog::Cancel);
    };
    // Posted before RunWorker, because that call does not return until the run is over. The
    // function is captured by reference and may post itself again, so it has to stay alive
    // throughout the run.
    PostToInterfaceThread(pressWhenEnabled);
    job.RunWorker(params);
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(job.done, 1);
    EXPECT_TRUE(job.endedBeforeDone);
}

TEST_F(ProgressTest, EscapeDoesNothingWhileCancelIsDisabled)
{
    Job job;
    CQN_DialogWorkerThreadParams params;
    params.dialog = &job;
    params.progress = std::make_unique<CQN_ProgressHUD>();
    std::atomic<bool> release{false};
    // Starts as true, so the final check passes only if the work ran and read false.
    std::atomic<bool> cancelled{true};
    job.work = [&](CQN_DialogWorkerThreadParams& p) {
        // Holds the worker until Escape and the close box have both been tried, so that
        // IsCancelled is read after them.
        while (!release)
            std::this_thread::yield();
        cancelled = p.progress->IsCancelled();
    };
    std::function<void()> tryEscape = [&] {
        CQN_PleaseWaitDialog* window = params.progress != nullptr ? params.progress->GetDialog() : nullptr;
        if (window == nullptr) {
            PostToInterfaceThread(tryEscape);
            return;
        }
        CQN_DialogDriver driver(*window);
        driver.PressEscape();
        driver.CloseBox();
        // A non-fatal check on purpose: a fatal one would leave the function before release is
        // set, and the worker would spin on.
        EXPECT_FALSE(window->HasEnded());
        release = true;
    };
    PostToInterfaceThread(tryEscape);
    job.RunWorker(params);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(job.done, 1);
}

TEST_F(ProgressTest, WithoutAProgressWindowTheRunWaitsForTheWorkAndCompletes)
{
    Job job;
    CQN_DialogWorkerThreadParams params;
    params.dialog = &job;
    job.work = [&](CQN_DialogWorkerThreadParams&) {
        // Long enough that a run that did not wait would return first.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };
    job.RunWorker(params);
    EXPECT_TRUE(job.workEnded) << "RunWorker waited";
    EXPECT_EQ(job.done, 1);
    EXPECT_TRUE(job.endedBeforeDone);
    EXPECT_NE(job.workThread, std::this_thread::get_id());
    // A default-constructed thread id stands for no thread.
    EXPECT_EQ(params.job.GetThreadId(), std::thread::id()) << "no worker outside a run";
}

TEST_F(ProgressTest, TheWorkRunsWhenNoWindowCanBeShown)
{
    // With a null template registered under this id the progress window cannot be built, yet the
    // work and OnWorkDone must still run.
    GetDialogTemplates().Register(kPleaseWaitTemplate, nullptr);
    Job job;
    CQN_DialogWorkerThreadParams params;
    params.dialog = &job;
    params.progress = std::make_unique<CQN_ProgressHUD>();
    job.RunWorker(params);
    // Put back before the checks, so the template is available again whatever their outcome.
    GetDialogTemplates().Register(kPleaseWaitTemplate, &CQN_PleaseWaitDialog::Template);
    EXPECT_TRUE(job.workEnded);
    EXPECT_EQ(job.done, 1);
}
