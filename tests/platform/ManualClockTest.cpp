/*
 * Checks the clock that moves only when told to: Advance and PauseWithEvents step through time and
 * run the handlers that fall due on the way, each seeing its own due time in NowMs.
 */
#include "platform/ManualClock.h"

#include <gtest/gtest.h>
#include <string>

namespace murmex {
namespace {

TEST(ManualClock, FiresDueTimersInOrder) {
    TManualClock clock;
    std::string log;
    auto fast = clock.CreateTimer();
    auto slow = clock.CreateTimer();
    fast->SetInterval(60);
    slow->SetInterval(100);
    fast->SetOnTimer([&] { log += "f" + std::to_string(clock.NowMs()) + " "; });
    slow->SetOnTimer([&] { log += "s" + std::to_string(clock.NowMs()) + " "; });
    clock.Advance(200);
    EXPECT_EQ(log, "f60 s100 f120 f180 s200 ");
    EXPECT_EQ(clock.NowMs(), 200);
}

// The timer fires at 500 and stays off until it is enabled at 2499, so the next shot is due at
// 2999, not at a multiple of 500.
TEST(ManualClock, DisabledAndRearmedTimers) {
    TManualClock clock;
    int fired = 0;
    auto timer = clock.CreateTimer();
    timer->SetInterval(500);
    timer->SetOnTimer([&] {
        ++fired;
        timer->SetEnabled(false); // a one-shot, as the registration timer is
    });
    clock.Advance(499);
    EXPECT_EQ(fired, 0);
    clock.Advance(2000);
    EXPECT_EQ(fired, 1);
    timer->SetEnabled(true); // enabling restarts the count from now
    clock.Advance(499);
    EXPECT_EQ(fired, 1);
    clock.Advance(1);
    EXPECT_EQ(fired, 2);
}

TEST(ManualClock, PauseRunsTimersNested) {
    TManualClock clock;
    int ticks = 0;
    auto receive = clock.CreateTimer();
    receive->SetInterval(60);
    receive->SetOnTimer([&] { ++ticks; });
    auto sender = clock.CreateTimer();
    sender->SetInterval(10);
    sender->SetOnTimer([&] {
        // Without this the sender would fall due again every 10 ms during its own pause and nest
        // deeper.
        sender->SetEnabled(false);
        clock.PauseWithEvents(120);
    });
    clock.Advance(10);
    EXPECT_EQ(ticks, 2); // the receive loop ran at 60 and 120 while the sender paused
    EXPECT_EQ(clock.PausedMs(), 120);
    // The pause counts as time passed: 10 for Advance and 120 inside the handler.
    EXPECT_EQ(clock.NowMs(), 130);
}

// The handler destroys the timer that is calling it, so the clock must not touch that timer
// afterwards.
TEST(ManualClock, TimerDestroyedInsideItsHandler) {
    TManualClock clock;
    auto timer = clock.CreateTimer();
    timer->SetInterval(5);
    timer->SetOnTimer([&] { timer.reset(); });
    clock.Advance(50);
    EXPECT_EQ(timer, nullptr);
}

} // namespace
} // namespace murmex
