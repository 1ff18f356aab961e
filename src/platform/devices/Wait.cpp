/*
 * Blocks in poll on the descriptor and the cancel token's descriptor together, going round again
 * after signals and capped waits until one is ready, the deadline has passed or poll fails. When
 * one round finds both, cancelling wins over readiness.
 */
#include "platform/devices/Wait.h"

#include <cerrno>
#include <poll.h>

WaitResult WaitForDescriptor(int fd, short events, std::optional<ClockTime> deadline, CQN_Clock& clock,
                             const CQN_CancelToken* cancel, short* revents)
{
    for (;;) {
        if (cancel != nullptr && cancel->IsCancelled())
            return WaitResult::Cancelled;
        int timeoutMs = -1;
        if (deadline) {
            const ClockTime now = clock.Now();
            // A deadline already passed still gets one poll, so a descriptor that is ready gives
            // Ready and not TimedOut.
            if (now >= *deadline)
                timeoutMs = 0;
            else if (clock.IsManual())
                timeoutMs = 0;
            else {
                // Rounds up: 0.4 ms left becomes 1, not 0, which would spin until the deadline.
                // The cap keeps the value within int; a longer wait takes several rounds.
                const auto left = std::chrono::ceil<Milliseconds>(*deadline - now).count();
                timeoutMs = left > 1000000 ? 1000000 : static_cast<int>(left);
            }
        }
        // poll skips a negative descriptor, so -1 stands for no token.
        pollfd fds[2] = {{fd, events, 0}, {cancel != nullptr ? cancel->WaitDescriptor() : -1, POLLIN, 0}};
        const int n = poll(fds, 2, timeoutMs);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return WaitResult::Failed;
        }
        if (fds[1].revents != 0 && cancel != nullptr && cancel->IsCancelled())
            return WaitResult::Cancelled;
        if (fds[0].revents != 0) {
            if (revents != nullptr)
                *revents = fds[0].revents;
            return WaitResult::Ready;
        }
        if (deadline) {
            if (clock.IsManual()) {
                const ClockTime now = clock.Now();
                if (now < *deadline &&
                    !clock.SleepFor(std::chrono::ceil<Milliseconds>(*deadline - now), cancel))
                    return WaitResult::Cancelled;
                return WaitResult::TimedOut;
            }
            if (clock.Now() >= *deadline)
                return WaitResult::TimedOut;
        }
    }
}
