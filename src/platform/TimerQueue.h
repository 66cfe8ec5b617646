#pragma once
// The timers of one thread kept in order of their due time, for clocks that are not a toolkit's: the manual
// clock of the tests and the headless peer's poll loop. The owner says what "now" is and when to fire.
#include "platform/Timer.h"

#include <functional>
#include <optional>
#include <vector>

namespace murmex {

class TTimerQueue {
public:
    explicit TTimerQueue(std::function<long long()> now) : FNow(std::move(now)) {}
    ~TTimerQueue();
    TTimerQueue(const TTimerQueue&) = delete;
    TTimerQueue& operator=(const TTimerQueue&) = delete;

    std::unique_ptr<ITimer> CreateTimer();
    // The due time of the earliest armed timer.
    std::optional<long long> NextDue() const;
    // Fires the earliest timer due at or before the given time; false when none is. Timers due at the same
    // moment fire in the order they were armed.
    bool FireNextDue(long long until);

private:
    class TQueuedTimer;
    TQueuedTimer* Earliest() const;
    std::function<long long()> FNow;
    std::vector<TQueuedTimer*> FTimers;
    unsigned long long FSequence = 0;
};

} // namespace murmex
