// How sizes, speeds and the time left read in the transfer rows.
#include "ui/transfers/TransferFormat.h"

#include "ui/QtPrint.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

// Below ten a unit shows one decimal, from ten on none, and plain bytes never do. 10239 bytes are
// 9.999 KiB, so the choice has to follow the rounded value. TiB is the last unit here: 5000 of
// them stay TiB.
TEST(TransferFormat, SizesInBinaryUnits) {
    const struct {
        std::uint64_t Bytes;
        const char* Text;
    } rows[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {10 * 1024 - 1, "10 KiB"}, // 9.999 rounds to a whole number, never "10.0"
        {8 * 1024 * 1024, "8.0 MiB"},
        {(std::uint64_t{1} << 30) + 1, "1.0 GiB"},
        {std::uint64_t{3} << 40, "3.0 TiB"},
        {std::uint64_t{5000} << 40, "5000 TiB"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ByteSizeText(row.Bytes), QString::fromLatin1(row.Text)) << row.Bytes;
}

// Zero and negative input both read as zero. 3723 seconds are 3600 + 2 * 60 + 3, hence 1:02:03;
// hours appear from 3600 on and run past 24 without turning into days.
TEST(TransferFormat, SpeedsAndTimesLeft) {
    EXPECT_EQ(SpeedText(0), QStringLiteral("0 B/s"));
    EXPECT_EQ(SpeedText(-5), QStringLiteral("0 B/s"));
    EXPECT_EQ(SpeedText(2.5 * 1024 * 1024), QStringLiteral("2.5 MiB/s"));
    const struct {
        long long Seconds;
        const char* Text;
    } rows[] = {{-3, "0:00"},    {0, "0:00"},       {42, "0:42"},      {60, "1:00"},
                {3599, "59:59"}, {3600, "1:00:00"}, {3723, "1:02:03"}, {100 * 3600 + 5, "100:00:05"}};
    for (const auto& row : rows)
        EXPECT_EQ(DurationText(row.Seconds), QString::fromLatin1(row.Text)) << row.Seconds;
}

} // namespace
} // namespace murmex
