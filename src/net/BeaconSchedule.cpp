/*
 * Counts the beacons sent and draws each delay from that count; StartBurst resets it.
 */
#include "net/BeaconSchedule.h"

namespace murmex {

int TBeaconSchedule::StartBurst() {
    FSent = 0;
    return kFirstMinMs + FRandom(kFirstSpreadMs);
}

int TBeaconSchedule::Jittered(int meanMs) {
    const int quarter = meanMs / 4;
    // The + 1 includes the upper end: 2000 gives 1500 to 2500.
    return meanMs - quarter + FRandom(2 * quarter + 1);
}

int TBeaconSchedule::Next() {
    if (FSent < kBurstBeacons)
        ++FSent;
    if (FSent < kBurstBeacons)
        return Jittered(kBurstBaseMs + (FSent - 1) * kBurstStepMs);
    return kSteadyMinMs + FRandom(kSteadySpreadMs);
}

} // namespace murmex
