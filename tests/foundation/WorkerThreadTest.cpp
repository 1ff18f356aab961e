/*
 * Checks the two ways of running work off the calling thread. CQN_WorkerThreadParams::Run blocks
 * its caller, in the window's modal loop if there is one, and raises the completion event on that
 * same thread once the work is done. CQN_Thread::Start returns at once, and its thread waits for a
 * signal that the caller releases. The tests record steps in a Journal and watch destructors
 * through bool references, so those locals must outlive the objects that refer to them.
 */
#include "foundation/jobs/WorkerThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A job's record of what happened, in order, from either thread.
struct Journal
{
    // Worker and caller both append, so the list is locked. Add takes no other lock, which lets
    // FakeWindow call it while holding its own mutex without a deadlock.
    std::mutex mutex;
    std::vector<std::string> steps;

    void Add(std::string step)
    {
        const std::lock_guard lock(mutex);
        steps.push_back(std::move(step));
    }
};

/// The progress window as the interface layer runs it: a modal loop that
/// ends when the worker closes the window.
class FakeWindow : public CQN_JobProgressWindow
{
public:
    FakeWindow(Journal& journal, bool& destroyed) : journal_(journal), destroyed_(destroyed) {}
    ~FakeWindow() override
    {
        journal_.Add("window deleted");
        destroyed_ = true;
    }

    // Runs on the calling thread and blocks there. The wait gives up the mutex, so
    // WaitUntilVisible and Close can enter from the worker.
    void ShowModal() override
    {
        std::unique_lock lock(mutex_);
        journal_.Add("visible");
        visible_ = true;
        changed_.notify_all();
        // Testing the flag, not just the wake-up, means that a Close arriving before this wait is
        // not lost and that a spurious wake-up does not end the loop.
        changed_.wait(lock, [this] { return closed_; });
        journal_.Add("modal loop ended");
    }
    // Returns at once if the window is already visible, because the flag stays set after the
    // notification.
    void WaitUntilVisible() override
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return visible_; });
    }
    void Close() override
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    void SetPos(std::int32_t position) override { journal_.Add("progress " + std::to_string(position)); }
    bool IsCancelled() const override { return false; }

private:
    Journal& journal_;
    bool& destroyed_;
    std::mutex mutex_;
    // One condition serves both flags, hence notify_all: a single wake-up could reach a waiter
    // whose flag has not changed.
    std::condition_variable changed_;
    bool visible_ = false;
    bool closed_ = false;
};

// Stands for the input a dialog hands to its job; the destructor tells the test when the job data
// is released.
struct Data : CQN_WorkerJobData
{
    explicit Data(bool& freed) : freed_(freed) {}
    ~Data() override { freed_ = true; }
    bool& freed_;
    int input = 21;
};

} // namespace

TEST(WorkerThread, StepsRunInOrderBehindTheProgressWindow)
{
    Journal journal;
    bool windowDeleted = false;
    bool dataFreed = false;
    const std::thread::id caller = std::this_thread::get_id();
    CQN_WorkerThreadParams params;
    params.value0 = 0;
    params.mode = 3;
    params.progress = std::make_unique<FakeWindow>(journal, windowDeleted);
    params.jobData = std::make_unique<Data>(dataFreed);
    // The expected steps below hold no "first event", so a run with these parameters must not
    // raise it.
    params.firstEvent.AddHandler([&](CQN_WorkerThreadParams*) { journal.Add("first event"); });
    params.workEvent.AddHandler([&](CQN_WorkerThreadParams* job) {
        EXPECT_NE(std::this_thread::get_id(), caller);
        EXPECT_EQ(std::this_thread::get_id(), job->GetThreadId());
        job->progress->SetPos(50);
        // 21 * 3 = 63, which the test reads back from value0 after Run.
        job->value0 = static_cast<Data*>(job->jobData.get())->input * job->mode;
        journal.Add("work");
    });
    params.completionEvent.AddHandler([&](CQN_WorkerThreadParams* job) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        // At completion the window is gone and the parameters no longer hold the job data, but the
        // data itself is still alive. It is released before Run returns, so a handler must not
        // look for it in jobData.
        EXPECT_TRUE(windowDeleted);
        EXPECT_FALSE(dataFreed);
        EXPECT_EQ(job->jobData, nullptr);
        journal.Add("completion");
    });
    params.Run();
    EXPECT_TRUE(dataFreed);
    EXPECT_EQ(params.value0, 63);
    // The window is visible before the work starts, and it is deleted only after its modal loop
    // has ended.
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"visible", "progress 50", "work", "modal loop ended",
                                                       "window deleted", "completion"}));
}

TEST(WorkerThread, WithoutAWindowTheCallerWaitsForTheWorker)
{
    Journal journal;
    CQN_WorkerThreadParams params;
    params.workEvent.AddHandler([&](CQN_WorkerThreadParams*) { journal.Add("work"); });
    params.completionEvent.AddHandler([&](CQN_WorkerThreadParams*) { journal.Add("completion"); });
    params.Run();
    // Handlers survive a run, so the second one raises the same events in the same order.
    params.Run(); // the parameters serve every run of their dialog
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"work", "completion", "work", "completion"}));
}

TEST(WorkerThread, ResetClearsTheFieldsAndTheHandlers)
{
    CQN_WorkerThreadParams params;
    int owner = 0;
    params.owner = &owner;
    params.value2 = 9;
    params.value4 = 4;
    for (auto* event : {&params.firstEvent, &params.workEvent, &params.completionEvent})
        event->AddHandler([](CQN_WorkerThreadParams*) {});
    params.Reset();
    EXPECT_EQ(params.owner, nullptr);
    EXPECT_EQ(params.value2, 0);
    EXPECT_EQ(params.value4, 0);
    EXPECT_EQ(params.firstEvent.HandlerCount(), 0u);
    EXPECT_EQ(params.workEvent.HandlerCount(), 0u);
    EXPECT_EQ(params.completionEvent.HandlerCount(), 0u);
}

TEST(WorkerThread, DetachedThreadWaitsForItsSignal)
{
    struct Params : CQN_ThreadParams
    {
        explicit Params(bool& deleted) : deleted_(deleted) {}
        ~Params() override { deleted_ = true; }
        bool& deleted_;
    };
    bool deleted = false;
    // Atomic because this thread reads it while the other one is running. The plain variables are
    // read only after WaitForFinish.
    std::atomic<bool> worked{false};
    // Shared, since the thread destroys its parameters while this test still waits on the signal.
    auto signal = std::make_shared<CQN_ThreadSignal>();
    auto params = std::make_unique<Params>(deleted);
    params->signal = signal;
    int value = 5;
    params->userData = &value;
    ASSERT_TRUE(CQN_Thread::Start(std::move(params), [&worked](CQN_ThreadParams& p) {
        EXPECT_TRUE(p.signal->IsReleased()); // the work starts only after the release
        *static_cast<int*>(p.userData) *= 2;
        worked = true;
    }));
    // Nothing can have run yet: the thread is held until Release below.
    EXPECT_FALSE(signal->IsFinished());
    EXPECT_FALSE(worked);
    signal->Release();
    // Returns after the work and also after the parameters are destroyed, which is what makes
    // reading deleted and value valid here.
    signal->WaitForFinish();
    EXPECT_TRUE(worked);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(value, 10);

    CQN_ThreadParams released;
    released.signal = std::make_shared<CQN_ThreadSignal>();
    released.signal->Release();
    released.WaitForSignal(); // returns at once
    CQN_ThreadParams none;
    // Without a signal there is nothing to wait for, so this must return and not block.
    none.WaitForSignal();
    EXPECT_FALSE(CQN_Thread::Start(nullptr, [](CQN_ThreadParams&) {}));
}
