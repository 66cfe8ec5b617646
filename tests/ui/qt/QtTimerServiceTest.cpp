// The Qt timer service against the real event loop: timers fire, stop, and pauses keep them running.
#include "ui/qt/QtTimerService.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

// With both timers at 10 ms, a 120 ms pause leaves room for about twelve ticks; asking for three,
// and for 100 ms of elapsed time, leaves slack for a busy machine and a coarse clock.
TEST(QtTimerServiceTest, PauseRunsDueTimersAndDisabledTimersStayQuiet) {
    TQtTimerService service;
    auto ticking = service.CreateTimer();
    auto stopped = service.CreateTimer();
    int ticks = 0;
    int stoppedTicks = 0;
    ticking->SetOnTimer([&] { ++ticks; });
    ticking->SetInterval(10);
    stopped->SetOnTimer([&] { ++stoppedTicks; });
    stopped->SetInterval(10);
    stopped->SetEnabled(false);
    EXPECT_TRUE(ticking->Enabled());
    EXPECT_FALSE(stopped->Enabled());
    EXPECT_EQ(ticking->Interval(), 10);

    const long long before = service.NowMs();
    service.PauseWithEvents(120);
    EXPECT_GE(service.NowMs() - before, 100);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(stoppedTicks, 0);
}

TEST(QtTimerServiceTest, HandlerMayDisableAndDestroyItsOwnTimer) {
    TQtTimerService service;
    auto timer = service.CreateTimer();
    int ticks = 0;
    timer->SetInterval(5);
    // reset() comes last because it destroys the timer whose handler is still running, so no
    // capture is touched afterwards. A surviving 5 ms timer would tick about twelve times in the
    // 60 ms pause; exactly one tick shows that destruction stopped it.
    timer->SetOnTimer([&] {
        ++ticks;
        timer.reset();
    });
    service.PauseWithEvents(60);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer, nullptr);
}

TEST(QtTimerServiceTest, ZeroIntervalNeverFires) {
    TQtTimerService service;
    auto timer = service.CreateTimer();
    int ticks = 0;
    timer->SetOnTimer([&] { ++ticks; });
    // A plain QTimer with interval 0 fires on each pass of the event loop, so 30 ms would bring
    // many ticks; here zero has to mean off.
    timer->SetInterval(0);
    service.PauseWithEvents(30);
    EXPECT_EQ(ticks, 0);
}

} // namespace
} // namespace murmex
