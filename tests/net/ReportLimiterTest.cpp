#include "net/ReportLimiter.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

// A steady flood, looked at every receive tick: a bounded number of reports that together tell every one.
TEST(ReportLimiter, FloodGivesOneReportPerIntervalAndTellsEveryOccurrence) {
    struct TRow {
        const char* Name;
        int PerSecond, Seconds;
        int Reports; // the first at once, then one per 5 s interval, the last after the flood
    };
    const TRow rows[] = {
        {"one", 1, 1, 1},
        {"50/s for 60 s", 50, 60, 13},
        {"1000/s for 10 s", 1000, 10, 3},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TReportLimiter limiter(5000);
        int reports = 0;
        int told = 0;
        const long long gapMs = 1000 / row.PerSecond;
        const long long endMs = row.Seconds * 1000LL;
        long long nextMs = 0;
        for (long long now = 0; now < endMs + 20000; now += 60) { // the receive ticks, then 20 s of quiet
            if (auto held = limiter.Overdue(now)) {
                ++reports;
                told += *held;
            }
            for (; nextMs < endMs && nextMs <= now; nextMs += gapMs)
                if (auto held = limiter.Occur(now)) {
                    ++reports;
                    told += 1 + *held;
                }
        }
        EXPECT_EQ(reports, row.Reports);
        EXPECT_EQ(told, row.PerSecond * row.Seconds);
    }
}

} // namespace
} // namespace murmex
