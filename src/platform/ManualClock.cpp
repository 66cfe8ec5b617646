/*
 * Steps the clock from one due timer to the next, then to the target time.
 */
#include "platform/ManualClock.h"

#include <algorithm>

namespace murmex {

void TManualClock::Advance(long long ms) {
    const long long target = FNow + ms;
    while (auto due = FQueue.NextDue()) {
        if (*due > target)
            break;
        // A nested Advance may already have moved time past this point; it must not run backwards.
        FNow = std::max(FNow, *due);
        FQueue.FireNextDue(FNow);
    }
    FNow = std::max(FNow, target);
}

} // namespace murmex
