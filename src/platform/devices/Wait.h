#pragma once
/// Waiting for a descriptor to become ready, with an optional deadline on the
/// caller's clock and a cancel request that ends the wait at once. Under a
/// manual (test) clock a finite deadline is not waited for in real time: the
/// descriptor is checked once and the clock moved on to the deadline.

#include "platform/time/Clock.h"

#include <optional>

enum class WaitResult { Ready, TimedOut, Cancelled, Failed };

/// Waits for `events` (poll bits) on fd; `revents` receives what poll reported.
[[nodiscard]] WaitResult WaitForDescriptor(int fd, short events, std::optional<ClockTime> deadline,
                                           CQN_Clock& clock, const CQN_CancelToken* cancel,
                                           short* revents = nullptr);
