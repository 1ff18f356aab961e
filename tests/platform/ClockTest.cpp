/*
 * Checks that a manual clock advances by the time slept on it, and that a cancelled sleep answers
 * false on either clock.
 */
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <future>

namespace {

TEST(Clock, ManualClockMovesOnlyWhenAskedAndHonoursCancel)
{
    CQN_ManualClock clock;
    const ClockTime start = clock.Now();
    EXPECT_TRUE(clock.SleepFor(Milliseconds(200)));
    // The deadline is absolute: 200 ms are already slept, so this adds 300 and the total is 500,
    // not 700.
    EXPECT_TRUE(clock.SleepUntil(start + Milliseconds(500)));
    EXPECT_EQ(clock.Now() - start, Milliseconds(500));
    CQN_CancelToken cancel;
    cancel.Cancel();
    EXPECT_FALSE(clock.SleepFor(Milliseconds(100), &cancel));
    EXPECT_EQ(clock.Elapsed(), Milliseconds(500));
}

TEST(Clock, CancelWakesASleepingSystemClock)
{
    CQN_CancelToken cancel;
    auto sleeper =
        std::async(std::launch::async, [&] { return SystemClock().SleepFor(Milliseconds(60000), &cancel); });
    EXPECT_EQ(sleeper.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    cancel.Cancel();
    EXPECT_FALSE(sleeper.get());
    // The token is used again below, where a cancel still in force would end the sleep.
    cancel.Reset();
    EXPECT_FALSE(cancel.IsCancelled());
    EXPECT_TRUE(SystemClock().SleepFor(Milliseconds(1), &cancel));
}

} // namespace
