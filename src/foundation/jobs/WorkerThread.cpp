#include "foundation/jobs/WorkerThread.h"

#include <system_error>

CQN_WorkerThreadParams::~CQN_WorkerThreadParams()
{
    if (thread_.joinable())
        thread_.join();
}

void CQN_WorkerThreadParams::Reset()
{
    value0 = value1 = value2 = value3 = 0;
    value4 = 0;
    mode = 0;
    owner = nullptr;
    progress.reset();
    jobData.reset();
    threadId_ = {};
    firstEvent.DeleteAllHandlers();
    workEvent.DeleteAllHandlers();
    completionEvent.DeleteAllHandlers();
}

void CQN_WorkerThreadParams::Work()
{
    // The work starts only once the user can see that it runs.
    if (progress)
        progress->WaitUntilVisible();
    workEvent.Fire(this);
    if (progress)
        progress->Close();
}

void CQN_WorkerThreadParams::Run()
{
    thread_ = std::thread([this] { Work(); });
    threadId_ = thread_.get_id();
    if (progress)
        progress->ShowModal(); // returns once the worker has closed the window
    thread_.join();
    threadId_ = {};
    progress.reset();
    const std::unique_ptr<CQN_WorkerJobData> data = std::move(jobData);
    completionEvent.Fire(this);
    // The job data goes with `data`, after the completion.
}

void CQN_ThreadSignal::Release()
{
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

bool CQN_ThreadSignal::IsReleased() const
{
    const std::lock_guard lock(mutex_);
    return released_;
}

void CQN_ThreadSignal::WaitForRelease()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return released_; });
}

void CQN_ThreadSignal::Finish()
{
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

bool CQN_ThreadSignal::IsFinished() const
{
    const std::lock_guard lock(mutex_);
    return finished_;
}

void CQN_ThreadSignal::WaitForFinish()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_; });
}

void CQN_ThreadParams::WaitForSignal()
{
    if (signal)
        signal->WaitForRelease();
}

bool CQN_Thread::Start(std::unique_ptr<CQN_ThreadParams> params, Procedure procedure)
{
    if (!params || !procedure)
        return false;
    try {
        std::thread([params = std::move(params), procedure = std::move(procedure)]() mutable {
            params->WaitForSignal();
            procedure(*params);
            if (const auto signal = params->signal) {
                params.reset(); // the parameters go before the starter hears of the end
                signal->Finish();
            }
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
