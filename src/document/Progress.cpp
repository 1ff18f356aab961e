/*
 * Keeps the cancel flag and the cancel token in step, so that a worker polling the one and a
 * transport waiting on the other learn of the same request.
 */
#include "document/Progress.h"

CQN_VeskProgress::CQN_VeskProgress() = default;
CQN_VeskProgress::~CQN_VeskProgress() = default;

void CQN_VeskProgress::SetCancelRequested(bool flag)
{
    cancel_requested = flag;
    if (flag)
        cancelToken_.Cancel();
    else
        cancelToken_.Reset();
}

void CQN_VeskProgress::Reset()
{
    cancel_requested = false;
    cancelToken_.Reset();
    paused = false;
    close_when_done = false;
    pause_reenable_pending = false;
    SetPosition(0);
    SetMessage(CQN_WideString());
    cancel_allowed = false;
    pause_allowed = false;
    caller_flag_a = false;
    caller_flag_b = false;
    done_shown = false;
    rewind_shown = false;
    rewind_requested = false;
    done_requested = false;
    busy = false;
}

void CQN_VeskProgress::OnPaused()
{
    // The exchange reads and clears in one step, so of two callers only one enables Pause again.
    if (paused_acknowledged.exchange(false))
        EnablePause(true);
}

void CQN_VeskProgress::EnsureMutex()
{
    std::call_once(mutex_once_, [this] { mutex_ = std::make_unique<std::mutex>(); });
}

void CQN_VeskProgress::Lock()
{
    EnsureMutex();
    mutex_->lock();
    held = true;
}

void CQN_VeskProgress::Unlock()
{
    EnsureMutex();
    // Cleared while the mutex is still owned; after the release it could wipe out the next
    // holder's flag.
    held = false;
    mutex_->unlock();
}
