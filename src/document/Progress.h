#pragma once
/// The progress report of a running cut or machine operation. A worker (a
/// driver polling its machine, a scan) reports through it and learns of a
/// cancel; the interface thread's progress window derives from it and shows
/// what is reported. The base keeps the flags and ignores the display calls.
///
/// Threads: every flag is atomic, so a worker may read cancel and pause while
/// the interface thread writes them. A reporter that polls a device holds the
/// mutex (`Lock`) around each poll; the interface thread holds it while it
/// reads or updates the shown state.

#include "foundation/text/WideString.h"
#include "platform/time/Clock.h"

#include <atomic>
#include <memory>
#include <mutex>

class CQN_VeskProgress
{
public:
    CQN_VeskProgress();
    virtual ~CQN_VeskProgress();
    CQN_VeskProgress(const CQN_VeskProgress&) = delete;
    CQN_VeskProgress& operator=(const CQN_VeskProgress&) = delete;

    /// Clears cancel, paused, close-when-done and pause re-enable, puts the
    /// position to 0 and the message to empty through the own operations, and
    /// clears the eight flags from cancel allowed to done requested and busy.
    virtual void Reset();

    // --- display (empty in the base) ------------------------------------------
    /// Shows the string-table text of a number (160 "Cutting...", 610 "Load
    /// Mat", 924 "Scanning...").
    virtual void SetMessageId(int stringId) { (void)stringId; }
    void SetMessageById(int stringId) { SetMessageId(stringId); }
    virtual void SetMessage(const CQN_WideString& text) { (void)text; }
    virtual void SetRange(int low, int high)
    {
        (void)low;
        (void)high;
    }
    [[nodiscard]] virtual int GetPosition() const { return 0; }
    virtual void SetPosition(int position) { (void)position; }
    virtual void Step(int delta) { (void)delta; }
    void StepBy(int delta) { Step(delta); }
    virtual void FreeMessageRecord() {}
    virtual void Close() {}
    /// When the pause was acknowledged: clears that and enables Pause again.
    virtual void OnPaused();
    void ReenablePause() { OnPaused(); }

    // --- storing operations ---------------------------------------------------
    /// Raises or clears the cancel request; raising it also wakes every
    /// transport wait that was given CancelToken.
    virtual void SetCancelRequested(bool flag);
    virtual void EnableCancel(bool flag) { cancel_allowed = flag; }
    void SetCancelAllowed(bool flag) { EnableCancel(flag); }
    /// Pause is allowed only while cancel is allowed too.
    virtual void EnablePause(bool flag) { pause_allowed = flag && cancel_allowed; }
    void SetPauseAllowed(bool flag) { EnablePause(flag); }
    virtual void HidePause()
    {
        pause_hidden = true;
        pause_allowed = false;
    }
    virtual void SetCallerFlagA(bool flag) { caller_flag_a = flag; }
    virtual void SetCallerFlagB(bool flag) { caller_flag_b = flag; }
    virtual void ShowDone(bool flag) { done_shown = flag; }
    virtual void ShowRewind(bool flag) { rewind_shown = flag; }
    virtual void SetRewindRequested(bool flag) { rewind_requested = flag; }
    virtual void SetDoneRequested(bool flag) { done_requested = flag; }

    // --- the mutex reporters hold around a poll ---------------------------------
    /// Makes the mutex when absent; the lock operations call it too.
    void EnsureMutex();
    void Lock();
    void Unlock();
    [[nodiscard]] bool IsHeld() const { return held; }

    /// The cancel request as the transports of a run wait on it: a write to a
    /// machine that stopped reading ends when the user cancels. Raised and
    /// cleared with cancel_requested through SetCancelRequested and Reset.
    [[nodiscard]] const CQN_CancelToken& CancelToken() const { return cancelToken_; }

    // --- state (atomic; read by workers) ---------------------------------------
    std::atomic<bool> busy{false}; ///< the reporter waits for the machine; cleared by a cancel
    std::atomic<bool> cancel_requested{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> paused_acknowledged{false};
    std::atomic<bool> close_when_done{false};
    std::atomic<bool> cancel_allowed{false};
    std::atomic<bool> pause_allowed{false};
    std::atomic<bool> caller_flag_a{false};
    std::atomic<bool> caller_flag_b{false};
    std::atomic<bool> done_shown{false};
    std::atomic<bool> rewind_shown{false};
    std::atomic<bool> rewind_requested{false};
    std::atomic<bool> done_requested{false};
    std::atomic<bool> pause_reenable_pending{false};
    std::atomic<bool> pause_hidden{false};

private:
    CQN_CancelToken cancelToken_;
    std::once_flag mutex_once_;
    std::unique_ptr<std::mutex> mutex_;
    std::atomic<bool> held{false};
};
