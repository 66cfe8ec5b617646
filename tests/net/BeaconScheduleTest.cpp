// The beacon timing: a burst after a start, then a slow jittered rate, and peers started together spread.
#include "net/BeaconSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace murmex {
namespace {

TBeaconSchedule::TRandom Seeded(unsigned seed) {
    return [generator = std::mt19937(seed)](int bound) mutable {
        return bound <= 1 ? 0 : static_cast<int>(generator() % static_cast<unsigned>(bound));
    };
}

// The moments (from the burst's start) of the beacons sent before untilMs.
std::vector<long long> BeaconTimes(TBeaconSchedule& schedule, long long untilMs) {
    std::vector<long long> times;
    for (long long at = schedule.StartBurst(); at < untilMs; at += schedule.Next())
        times.push_back(at);
    return times;
}

TEST(BeaconSchedule, BurstThenAtMostOnePerFifteenSecondsOnAverage) {
    for (unsigned seed : {1u, 2u, 3u, 42u}) {
        TBeaconSchedule schedule(Seeded(seed));
        const auto times = BeaconTimes(schedule, 3600000);
        ASSERT_FALSE(times.empty());
        EXPECT_GE(times.front(), TBeaconSchedule::kFirstMinMs);
        EXPECT_LT(times.front(), TBeaconSchedule::kFirstMinMs + TBeaconSchedule::kFirstSpreadMs);
        const auto inFirst = [&](long long ms) {
            return std::count_if(times.begin(), times.end(), [&](long long at) { return at < ms; });
        };
        // With 10 % loss, seven chances leave a pair unrepaired with probability 1e-7.
        EXPECT_GE(inFirst(30000), 7) << "seed " << seed;
        // After the first minute: the steady rate, jittered.
        std::vector<long long> steady;
        for (std::size_t i = 1; i < times.size(); ++i)
            if (times[i - 1] >= 60000)
                steady.push_back(times[i] - times[i - 1]);
        ASSERT_GT(steady.size(), 100u);
        const double mean = static_cast<double>(times.back() - 60000) /
                            static_cast<double>(inFirst(3600000) - inFirst(60000));
        EXPECT_GE(mean, 15000.0) << "seed " << seed;
        EXPECT_GE(*std::min_element(steady.begin(), steady.end()), TBeaconSchedule::kSteadyMinMs);
        EXPECT_LT(*std::max_element(steady.begin(), steady.end()),
                  TBeaconSchedule::kSteadyMinMs + TBeaconSchedule::kSteadySpreadMs);
        EXPECT_GT(std::set<long long>(steady.begin(), steady.end()).size(), steady.size() / 2) << "jittered";
    }
}

// Thirty peers switched on in the same second neither start nor go on in step.
TEST(BeaconSchedule, PeersStartedTogetherSpreadOut) {
    std::mt19937 seeds(7);
    std::vector<std::vector<long long>> peers;
    for (int i = 0; i < 30; ++i) {
        TBeaconSchedule schedule(Seeded(seeds()));
        peers.push_back(BeaconTimes(schedule, 600000));
    }
    std::set<long long> firsts;
    for (const auto& times : peers)
        firsts.insert(times.front() / 100);
    EXPECT_GE(firsts.size(), 10u) << "first beacons in half the 100 ms slots of their 2 s at least";
    // Five minutes on, beacons share a 10 ms slot about as often as chance has them (some 5 of 570 times),
    // not in step (some 540).
    std::vector<long long> late;
    for (const auto& times : peers)
        for (long long at : times)
            if (at >= 300000)
                late.push_back(at / 10);
    const std::size_t slots = std::set<long long>(late.begin(), late.end()).size();
    EXPECT_GT(late.size(), 500u);
    EXPECT_LE(late.size() - slots, 30u);
}

TEST(BeaconSchedule, ANewBurstStartsOverFromTheSteadyRate) {
    TBeaconSchedule schedule([](int) { return 0; });
    schedule.StartBurst();
    for (int i = 0; i < 20; ++i)
        schedule.Next();
    EXPECT_FALSE(schedule.InBurst());
    EXPECT_EQ(schedule.StartBurst(), TBeaconSchedule::kFirstMinMs);
    EXPECT_TRUE(schedule.InBurst());
    EXPECT_LT(schedule.Next(), TBeaconSchedule::kSteadyMinMs);
}

} // namespace
} // namespace murmex
