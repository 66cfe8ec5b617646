/*
 * Runs timers from a list of plain pointers; whoever called CreateTimer owns the timers
 * themselves. A timer enters the list when built and leaves it when destroyed, while a dying queue
 * detaches the timers that outlive it, so either side may go first.
 */
#include "platform/TimerQueue.h"

#include <algorithm>

namespace murmex {

class TTimerQueue::TQueuedTimer final : public TTimerBase {
public:
    explicit TQueuedTimer(TTimerQueue& queue) : FQueue(&queue) {
        queue.FTimers.push_back(this);
        Rearm();
    }
    ~TQueuedTimer() override {
        if (FQueue != nullptr)
            std::erase(FQueue->FTimers, this);
    }
    // A disabled timer, or one with an interval of 0 or less, stays listed but is passed over by
    // Earliest.
    bool Armed() const { return FQueue != nullptr && FEnabled && FInterval > 0; }
    void Rearm() override {
        if (FQueue == nullptr)
            return;
        FDue = FQueue->FNow() + FInterval;
        // A fresh number at each arming breaks ties in Before: of two timers due at 500, the one
        // armed first fires first.
        FSequence = ++FQueue->FSequence;
    }
    // Rearms first, so the timer repeats and the handler can still change or disable it. Nothing
    // may touch this object after RunHandler, since the handler may have destroyed it.
    void Fire() {
        Rearm();
        RunHandler();
    }
    bool Before(const TQueuedTimer& other) const {
        return FDue < other.FDue || (FDue == other.FDue && FSequence < other.FSequence);
    }

    TTimerQueue* FQueue;
    long long FDue = 0;
    unsigned long long FSequence = 0;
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

// Fires one timer at most and searches again on the next call, because a handler may add, remove
// or rearm timers.
bool TTimerQueue::FireNextDue(long long until) {
    TQueuedTimer* timer = Earliest();
    if (timer == nullptr || timer->FDue > until)
        return false;
    timer->Fire();
    return true;
}

} // namespace murmex
