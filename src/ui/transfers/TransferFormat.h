#pragma once
// How a transfer's numbers read in the window: sizes and speeds in binary units ("1.5 MiB", "820 KiB/s")
// and the time left ("0:42", "1:02:03"). The units are the same in every language.
#include <QString>

#include <cstdint>

namespace murmex {

// Bytes below 1 KiB as a whole number ("512 B"); above, one decimal below 10 of the unit ("1.5 MiB",
// "12 MiB"), up to TiB.
QString ByteSizeText(std::uint64_t bytes);
QString SpeedText(double bytesPerSecond);
// Minutes and seconds, with hours in front from one hour up; a negative count reads as 0:00.
QString DurationText(long long seconds);
// A transfer's text from the language control with its one argument in place (the text as it stands where
// the argument has no place in it).
QString Filled(const QString& format, const QString& argument);

} // namespace murmex
