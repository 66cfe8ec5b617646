#pragma once
// Timers as the core sees them: an interval, an enabled flag and one handler, like a desktop toolkit's timer.
// The window backs them with real timers; tests back them with TManualClock.
#include <functional>
#include <memory>

namespace murmex {

class ITimer {
public:
    virtual ~ITimer() = default;
    // Changing the interval or enabling restarts the count, as the toolkit's timer does.
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetOnTimer(std::function<void()> handler) = 0;
};

class ITimerService {
public:
    virtual ~ITimerService() = default;
    virtual std::unique_ptr<ITimer> CreateTimer() = 0;
    // Waits about ms milliseconds while pending events (timers, window messages) keep running.
    virtual void PauseWithEvents(int ms) = 0;
    // Milliseconds on a monotonic clock: a budget for work done inside one event.
    virtual long long NowMs() const = 0;
};

} // namespace murmex
