// The peer's event loop on a clock of the test's own and a real pipe: how long it would sleep, and that work
// a descriptor brings moves the next wake-up.
#include "peer/PollLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace murmex {
namespace {

struct PollLoop : ::testing::Test {
    long long Now = 1000;
    TPollLoop Loop{[this] { return Now; }};
    int Pipe[2] = {-1, -1};

    void SetUp() override { ASSERT_EQ(::pipe(Pipe), 0); }
    void TearDown() override {
        ::close(Pipe[0]);
        ::close(Pipe[1]);
    }
    std::unique_ptr<ITimer> Timer(int intervalMs, std::function<void()> handler) {
        auto timer = Loop.CreateTimer();
        timer->SetEnabled(false);
        timer->SetInterval(intervalMs);
        timer->SetOnTimer(std::move(handler));
        timer->SetEnabled(true);
        return timer;
    }
};

TEST_F(PollLoop, SleepsUntilTheEarliestTimerAndWithoutBoundWhenNoneIsArmed) {
    EXPECT_EQ(Loop.WaitMs(), -1) << "nothing armed: only a descriptor ends the wait";
    auto late = Timer(5000, [] {});
    auto early = Timer(1500, [] {});
    EXPECT_EQ(Loop.WaitMs(), 1500);
    EXPECT_EQ(Loop.WaitMs(200), 200) << "a bound the caller sets still holds";
    Now += 1000;
    EXPECT_EQ(Loop.WaitMs(), 500);
    early->SetEnabled(false);
    EXPECT_EQ(Loop.WaitMs(), 4000);
    late->SetEnabled(false);
    EXPECT_EQ(Loop.WaitMs(), -1);
}

TEST_F(PollLoop, ADueTimerFiresWithoutWaitingAndThenSleepsAgain) {
    int fired = 0;
    std::unique_ptr<ITimer> once;
    once = Timer(300, [&] {
        ++fired;
        once->SetEnabled(false);
    });
    Now += 300;
    EXPECT_EQ(Loop.WaitMs(), 0);
    Loop.RunOnce(); // nothing to wait for: it is due
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Loop.WaitMs(), -1);
}

TEST_F(PollLoop, WorkADescriptorBringsMovesTheNextWakeEarlier) {
    auto idle = Timer(60'000, [] {});
    std::unique_ptr<ITimer> due;
    int fired = 0;
    Loop.Watch(Pipe[0], [&] {
        char byte = 0;
        ASSERT_EQ(::read(Pipe[0], &byte, 1), 1);
        // What a datagram brings: something due soon (a reply, a message half waiting for its twin).
        due = Timer(20, [&] { ++fired; });
    });
    EXPECT_EQ(Loop.WaitMs(), 60'000);
    ASSERT_EQ(::write(Pipe[1], "x", 1), 1);
    Loop.RunOnce(); // readable at once: the minute's wait ends here
    ASSERT_NE(due, nullptr) << "the descriptor's handler ran";
    EXPECT_EQ(Loop.WaitMs(), 20) << "the next sleep ends when the new work is due";
    Now += 20;
    Loop.RunOnce();
    EXPECT_EQ(fired, 1);
}

} // namespace
} // namespace murmex
