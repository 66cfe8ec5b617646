#pragma once
// A clock for tests: time moves only when Advance is called, and due timers fire in order of their due time.
#include "platform/TimerQueue.h"

namespace murmex {

class TManualClock final : public ITimerService {
public:
    TManualClock() = default;
    TManualClock(const TManualClock&) = delete;
    TManualClock& operator=(const TManualClock&) = delete;

    std::unique_ptr<ITimer> CreateTimer() override { return FQueue.CreateTimer(); }
    // A pause advances the clock, so timers due meanwhile fire nested inside it, as with a real pump.
    void PauseWithEvents(int ms) override {
        FPaused += ms;
        Advance(ms);
    }
    long long NowMs() const override { return FNow; }

    void Advance(long long ms);
    // Total time spent in PauseWithEvents: lets tests see that a sender paused instead of blocking.
    long long PausedMs() const { return FPaused; }
    // When the earliest armed timer is due; none while every timer sleeps.
    std::optional<long long> NextDue() const { return FQueue.NextDue(); }

private:
    long long FNow = 0;
    long long FPaused = 0;
    TTimerQueue FQueue{[this] { return FNow; }};
};

} // namespace murmex
