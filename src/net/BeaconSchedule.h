#pragma once
// When a peer of ours sends its next presence beacon: a quick burst after it joins or its network changes,
// so that a lossy segment repairs every list within seconds, then a slow steady rate. Every delay is
// jittered, and the first one falls at a random phase, so that peers started together do not send together.
#include <functional>

namespace murmex {

class TBeaconSchedule {
public:
    // A number in [0, bound).
    using TRandom = std::function<int(int bound)>;

    // The burst: the first beacon within kFirstMinMs + [0, kFirstSpreadMs), then kBurstBeacons - 1 more, the
    // n-th interval about kBurstBaseMs + n * kBurstStepMs (each within ±25 %): all seven within 27 s. With
    // 10 % loss, a receiver misses all seven with probability 1e-7.
    static constexpr int kFirstMinMs = 500;
    static constexpr int kFirstSpreadMs = 2000;
    static constexpr int kBurstBeacons = 7;
    static constexpr int kBurstBaseMs = 2000;
    static constexpr int kBurstStepMs = 500;
    // Steady state: uniform in [kSteadyMinMs, kSteadyMinMs + kSteadySpreadMs), 16 s on average.
    static constexpr int kSteadyMinMs = 12000;
    static constexpr int kSteadySpreadMs = 8000;

    explicit TBeaconSchedule(TRandom random) : FRandom(std::move(random)) {}

    // A burst begins: the delay until its first beacon.
    int StartBurst();
    // A beacon went out: the delay until the next one.
    int Next();
    bool InBurst() const { return FSent < kBurstBeacons; }

private:
    int Jittered(int meanMs);

    TRandom FRandom;
    int FSent = kBurstBeacons; // beacons of the current burst sent so far
};

} // namespace murmex
