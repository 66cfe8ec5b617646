/*
 * Formats times as local time in the environment's LC_TIME locale, held in a locale object of its
 * own, so the result does not depend on the process calling setlocale.
 */
#include "platform/LocaleTime.h"

#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace murmex {
namespace {

locale_t TimeLocale() {
    static const locale_t loc = [] {
        // newlocale returns null when the environment names a locale that is not installed; "C"
        // then takes its place. The object is made once and never freed.
        locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        return user != nullptr ? user : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

std::string Format(std::time_t when, const char* format) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[128] = {};
    // A text that does not fit gives length 0, and so an empty string.
    std::size_t length = strftime_l(text, sizeof text, format, &local, TimeLocale());
    return std::string(text, length);
}

} // namespace

std::string ShortDateText(std::time_t when) {
    return Format(when, "%x");
}

std::string LongTimeText(std::time_t when) {
    std::string format = nl_langinfo_l(T_FMT, TimeLocale());
    // A few locales put the zone into their time format; the history never shows one.
    for (std::string_view zone : {" %Z", "%Z", " %z", "%z"})
        if (auto pos = format.find(zone); pos != std::string::npos)
            format.erase(pos, zone.size());
    // Empty when the locale defines no time format or had nothing in it but the zone.
    if (format.empty())
        format = "%H:%M:%S";
    return Format(when, format.c_str());
}

} // namespace murmex
