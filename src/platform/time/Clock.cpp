/*
 * Builds pauses that can be cut short on an event descriptor: Cancel raises a flag and makes the
 * descriptor readable, which ends the poll in SteadyClock, whose loop then finds the flag and
 * answers false. The descriptor stays readable until Reset drains it, so a used token needs Reset
 * before its next job. The manual clock checks the token once and moves its time on without
 * waiting.
 */
#include "platform/time/Clock.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CQN_CancelToken::CQN_CancelToken() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CQN_CancelToken::~CQN_CancelToken()
{
    if (fd_ >= 0)
        close(fd_);
}

void CQN_CancelToken::Cancel()
{
    // The flag goes up before the write, so that a sleeper woken by the descriptor finds it set.
    cancelled_.store(true, std::memory_order_release);
    if (fd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
    }
}

void CQN_CancelToken::Reset()
{
    cancelled_.store(false, std::memory_order_release);
    if (fd_ >= 0) {
        uint64_t value = 0;
        // One read empties the counter however often Cancel ran: after three calls it takes 3 and
        // leaves 0.
        [[maybe_unused]] const ssize_t n = read(fd_, &value, sizeof value);
    }
}

namespace {

/// Sleeps on the token's descriptor so that Cancel wakes the sleeper at once.
class SteadyClock final : public CQN_Clock
{
public:
    [[nodiscard]] ClockTime Now() const override { return std::chrono::steady_clock::now(); }

    bool SleepFor(Milliseconds duration, const CQN_CancelToken* cancel) override
    {
        const ClockTime deadline = Now() + duration;
        for (;;) {
            if (cancel != nullptr && cancel->IsCancelled())
                return false;
            const ClockTime now = Now();
            if (now >= deadline)
                return true;
            // Rounded up, since 0.4 ms cut to 0 would make poll return at once and the loop spin.
            const auto left = std::chrono::ceil<Milliseconds>(deadline - now).count();
            pollfd wait{cancel != nullptr ? cancel->WaitDescriptor() : -1, POLLIN, 0};
            const int ms = left > 1000000 ? 1000000 : static_cast<int>(left);
            if (poll(&wait, 1, ms) < 0 && errno != EINTR)
                return true;
        }
    }
};

} // namespace

CQN_Clock& SystemClock()
{
    static SteadyClock clock;
    return clock;
}

bool CQN_ManualClock::SleepFor(Milliseconds duration, const CQN_CancelToken* cancel)
{
    if (cancel != nullptr && cancel->IsCancelled())
        return false;
    Advance(duration);
    return true;
}
