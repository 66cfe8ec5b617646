/*
 * Occurrences are counted between reports, and each report goes through Take, which restarts the
 * interval and empties the count.
 */
#include "net/ReportLimiter.h"

namespace murmex {

int TReportLimiter::Take(long long nowMs) {
    const int held = FHeldBack;
    FHeldBack = 0;
    FLastReportMs = nowMs;
    FReported = true;
    return held;
}

std::optional<int> TReportLimiter::Occur(long long nowMs) {
    if (Due(nowMs))
        return Take(nowMs);
    ++FHeldBack;
    return std::nullopt;
}

std::optional<int> TReportLimiter::Overdue(long long nowMs) {
    // With nothing held back the interval is not restarted.
    if (FHeldBack == 0 || !Due(nowMs))
        return std::nullopt;
    return Take(nowMs);
}

} // namespace murmex
