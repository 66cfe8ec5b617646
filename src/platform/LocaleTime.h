#pragma once
// Date and time in the user's locale: the short date and the long time (with seconds, no time zone),
// as the history file and the consoles' time stamps show them.
#include <ctime>
#include <string>

namespace murmex {

std::string ShortDateText(std::time_t when); // "%x" of LC_TIME
std::string LongTimeText(std::time_t when);  // the locale's time format, e.g. "14:03:07" or "02:03:07 PM"

} // namespace murmex
