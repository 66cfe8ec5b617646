#pragma once
// Keeps a report that can repeat many times a second (a flood of unreadable datagrams) from burying the
// console: the first goes out at once, later ones at most once per interval, each telling how many were
// held back since the report before it.
#include <optional>

namespace murmex {

class TReportLimiter {
public:
    explicit TReportLimiter(long long intervalMs) : FIntervalMs(intervalMs) {}

    // One occurrence at nowMs: a report is due now, with the number held back since the last report; or none
    // (this one is held back).
    std::optional<int> Occur(long long nowMs);
    // When occurrences were held back and the interval since the last report has run out: their number, and
    // a report is due now (the flood may have ended, and nothing else would tell them).
    std::optional<int> Overdue(long long nowMs);
    // When Overdue will next have a report (none while nothing is held back).
    std::optional<long long> OverdueAt() const {
        if (FHeldBack == 0)
            return std::nullopt;
        return FReported ? FLastReportMs + FIntervalMs : 0;
    }

private:
    bool Due(long long nowMs) const { return !FReported || nowMs - FLastReportMs >= FIntervalMs; }
    int Take(long long nowMs);

    long long FIntervalMs;
    long long FLastReportMs = 0;
    bool FReported = false;
    int FHeldBack = 0;
};

} // namespace murmex
