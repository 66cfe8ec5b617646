/*
 * Subtracts two kernel clocks, each cut to whole milliseconds and read in turn, so the result can
 * waver slightly without a sleep.
 */
#include "platform/SuspendClock.h"

#include <ctime>

namespace murmex {
namespace {

long long Milliseconds(clockid_t clock) {
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return 0;
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

long long SuspendedMs() {
    return Milliseconds(CLOCK_BOOTTIME) - Milliseconds(CLOCK_MONOTONIC);
}

} // namespace murmex
