#pragma once
/// Time as machines need it: a monotonic "now", pauses and deadlines. Every
/// pause or time-out that talks to a device goes through a CQN_Clock passed in
/// by its owner, so that tests replace it with CQN_ManualClock and run at once.
///
/// A pause may be cut short by a CQN_CancelToken: the user's Cancel wakes every
/// wait that was given the token, and the wait answers false.

#include <atomic>
#include <chrono>
#include <memory>

using Milliseconds = std::chrono::milliseconds;
using ClockTime = std::chrono::steady_clock::time_point;

/// A cancel request shared between the interface thread, which raises it, and a
/// worker, whose waits it interrupts. Holds a descriptor that becomes readable
/// when cancelled, so that waits on device descriptors can include it.
/// Owned by whoever runs the job; borrowed by the transports it reaches.
class CQN_CancelToken
{
public:
    CQN_CancelToken();
    ~CQN_CancelToken();
    CQN_CancelToken(const CQN_CancelToken&) = delete;
    CQN_CancelToken& operator=(const CQN_CancelToken&) = delete;

    void Cancel();
    /// Clears a raised request so that the token serves the next job.
    void Reset();
    [[nodiscard]] bool IsCancelled() const { return cancelled_.load(std::memory_order_acquire); }
    /// Readable while cancelled; -1 when the system gave no descriptor.
    [[nodiscard]] int WaitDescriptor() const { return fd_; }

private:
    std::atomic<bool> cancelled_{false};
    int fd_ = -1;
};

/// The source of time for device work. Owned by the application (SystemClock)
/// or by a test (CQN_ManualClock); borrowed by holders and transports.
class CQN_Clock
{
public:
    virtual ~CQN_Clock() = default;

    [[nodiscard]] virtual ClockTime Now() const = 0;
    /// Pauses for the duration; false when the token was cancelled first.
    virtual bool SleepFor(Milliseconds duration, const CQN_CancelToken* cancel = nullptr) = 0;
    /// Pauses until the moment; false when the token was cancelled first.
    bool SleepUntil(ClockTime deadline, const CQN_CancelToken* cancel = nullptr)
    {
        const ClockTime now = Now();
        if (deadline <= now)
            return cancel == nullptr || !cancel->IsCancelled();
        return SleepFor(std::chrono::ceil<Milliseconds>(deadline - now), cancel);
    }
    /// Whether the clock stands still between calls (a test clock). Code that
    /// waits on a descriptor with a time-out then polls without blocking and
    /// advances the clock itself, so that a time-out takes no real time.
    [[nodiscard]] virtual bool IsManual() const { return false; }
};

/// The steady clock of the system. Lives for the whole process.
CQN_Clock& SystemClock();

/// A clock for tests: time moves only when someone sleeps or calls Advance,
/// and every sleep returns at once after moving the time on.
class CQN_ManualClock final : public CQN_Clock
{
public:
    [[nodiscard]] ClockTime Now() const override { return ClockTime(ClockTime::duration(elapsed_.load())); }
    bool SleepFor(Milliseconds duration, const CQN_CancelToken* cancel = nullptr) override;
    [[nodiscard]] bool IsManual() const override { return true; }

    void Advance(Milliseconds duration)
    {
        elapsed_ += std::chrono::duration_cast<ClockTime::duration>(duration).count();
    }
    /// The total of all sleeps and advances so far.
    [[nodiscard]] Milliseconds Elapsed() const
    {
        return std::chrono::duration_cast<Milliseconds>(ClockTime::duration(elapsed_.load()));
    }

private:
    std::atomic<ClockTime::rep> elapsed_{0}; ///< in steady-clock ticks
};
