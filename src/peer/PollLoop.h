#pragma once
// A small real-time event loop for the headless peer: timers of the core's kind and readable file
// descriptors, driven by poll(2). Pauses run the loop nested, as the window's event pump does.
#include "platform/IoWatch.h"
#include "platform/TimerQueue.h"

#include <functional>
#include <vector>

namespace murmex {

class TPollLoop final : public ITimerService, public IIoWatch {
public:
    TPollLoop() = default;
    TPollLoop(const TPollLoop&) = delete;
    TPollLoop& operator=(const TPollLoop&) = delete;

    std::unique_ptr<ITimer> CreateTimer() override;
    void PauseWithEvents(int ms) override;
    long long NowMs() const override;

    void Watch(int fd, std::function<void()> onReadable) override;
    void Unwatch(int fd) override;
    // Runs due timers and ready descriptors, waiting at most maxWaitMs for something to happen.
    void RunOnce(int maxWaitMs);
    // Runs each time before the loop waits: output gathered meanwhile goes out as one write.
    void SetBeforeWait(std::function<void()> beforeWait) { FBeforeWait = std::move(beforeWait); }
    void RunUntil(const std::function<bool()>& done);

private:
    struct TWatch {
        int fd;
        std::function<void()> onReadable;
    };
    void FireDueTimers();
    TTimerQueue FTimers{[this] { return NowMs(); }};
    std::vector<TWatch> FWatches;
    std::function<void()> FBeforeWait;
};

} // namespace murmex
