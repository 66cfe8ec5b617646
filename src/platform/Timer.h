#pragma once
// Timers as the core sees them: an interval, an enabled flag and one handler, like a desktop toolkit's timer.
// The window backs them with real timers; tests back them with TManualClock.
#include <functional>
#include <memory>
#include <utility>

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

// What every backing of a timer keeps alike; each says in Rearm how a change of interval or of the flag
// restarts its count.
class TTimerBase : public ITimer {
public:
    void SetInterval(int ms) override {
        FInterval = ms;
        Rearm();
    }
    int Interval() const override { return FInterval; }
    void SetEnabled(bool enabled) override {
        FEnabled = enabled;
        Rearm();
    }
    bool Enabled() const override { return FEnabled; }
    void SetOnTimer(std::function<void()> handler) override { FHandler = std::move(handler); }

protected:
    virtual void Rearm() = 0;
    // Through a copy, since the handler may destroy this timer.
    void RunHandler() const {
        auto handler = FHandler;
        if (handler)
            handler();
    }

    int FInterval = 1000; // the toolkit's default
    bool FEnabled = true;

private:
    std::function<void()> FHandler;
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
