#include "platform/TimerQueue.h"

#include <algorithm>

namespace murmex {

class TTimerQueue::TQueuedTimer final : public ITimer {
public:
    explicit TQueuedTimer(TTimerQueue& queue) : FQueue(&queue) {
        queue.FTimers.push_back(this);
        Rearm();
    }
    ~TQueuedTimer() override {
        if (FQueue != nullptr)
            std::erase(FQueue->FTimers, this);
    }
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

    bool Armed() const { return FQueue != nullptr && FEnabled && FInterval > 0; }
    void Rearm() {
        if (FQueue == nullptr)
            return;
        FDue = FQueue->FNow() + FInterval;
        FSequence = ++FQueue->FSequence;
    }
    void Fire() {
        Rearm();
        auto handler = FHandler; // the handler may destroy this timer
        if (handler)
            handler();
    }
    bool Before(const TQueuedTimer& other) const {
        return FDue < other.FDue || (FDue == other.FDue && FSequence < other.FSequence);
    }

    TTimerQueue* FQueue;
    int FInterval = 1000; // the toolkit's default
    bool FEnabled = true;
    long long FDue = 0;
    unsigned long long FSequence = 0;
    std::function<void()> FHandler;
};

TTimerQueue::~TTimerQueue() {
    for (auto* timer : FTimers)
        timer->FQueue = nullptr;
}

std::unique_ptr<ITimer> TTimerQueue::CreateTimer() {
    return std::make_unique<TQueuedTimer>(*this);
}

TTimerQueue::TQueuedTimer* TTimerQueue::Earliest() const {
    TQueuedTimer* earliest = nullptr;
    for (auto* timer : FTimers)
        if (timer->Armed() && (earliest == nullptr || timer->Before(*earliest)))
            earliest = timer;
    return earliest;
}

std::optional<long long> TTimerQueue::NextDue() const {
    if (const TQueuedTimer* timer = Earliest())
        return timer->FDue;
    return std::nullopt;
}

bool TTimerQueue::FireNextDue(long long until) {
    TQueuedTimer* timer = Earliest();
    if (timer == nullptr || timer->FDue > until)
        return false;
    timer->Fire();
    return true;
}

} // namespace murmex
