#pragma once
// A small real-time event loop for the headless peer: timers of the core's kind and readable file
// descriptors, driven by poll(2). It sleeps until the earliest timer is due or a descriptor is readable, and
// with neither for as long as that takes. Pauses run the loop nested, as the window's event pump does.
#include "platform/IoWatch.h"
#include "platform/TimerQueue.h"

#include <functional>
#include <poll.h>
#include <vector>

namespace murmex {

class TPollLoop final : public ITimerService, public IIoWatch {
public:
    // now: milliseconds on a monotonic clock (the system's unless a test hands in its own).
    explicit TPollLoop(std::function<long long()> now = {});
    TPollLoop(const TPollLoop&) = delete;
    TPollLoop& operator=(const TPollLoop&) = delete;

    std::unique_ptr<ITimer> CreateTimer() override;
    void PauseWithEvents(int ms) override;
    long long NowMs() const override;

    void Watch(int fd, std::function<void()> onReadable) override;
    void Unwatch(int fd) override;
    // Runs due timers and ready descriptors, waiting at most maxWaitMs (without a bound when negative) for
    // something to happen.
    void RunOnce(int maxWaitMs = -1);
    // How long RunOnce(maxWaitMs) would sleep now: until the earliest timer, at most maxWaitMs; -1 when
    // nothing but a descriptor can end the wait.
    long long WaitMs(int maxWaitMs = -1) const;
    // Runs each time before the loop waits: output gathered meanwhile goes out as one write.
    void SetBeforeWait(std::function<void()> beforeWait) { FBeforeWait = std::move(beforeWait); }
    void RunUntil(const std::function<bool()>& done);

private:
    struct TWatch {
        int fd;
        std::function<void()> onReadable;
    };
    void FireDueTimers();
    std::function<long long()> FNow;
    TTimerQueue FTimers{[this] { return NowMs(); }};
    std::vector<TWatch> FWatches;
    std::vector<std::vector<pollfd>> FReady; // the descriptors of one wait per nesting depth
    std::size_t FDepth = 0;
    std::function<void()> FBeforeWait;
};

} // namespace murmex
