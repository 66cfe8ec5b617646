/*
 * Turns byte counts, speeds and times into short display text; sizes and speeds share one scaling
 * helper, so both change units at the same points.
 */
#include "ui/transfers/TransferFormat.h"

#include "lang/LangFormat.h"

#include <algorithm>
#include <cmath>

namespace murmex {

namespace {

QString Scaled(double value) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    // TiB is the last unit, so a larger value just grows in front of it. 1536 is divided once and
    // reads "1.5 KiB".
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    if (unit == 0)
        return QString::number(static_cast<long long>(value)) + QStringLiteral(" B");
    // 1023.96 KiB would show as "1024.0 KiB" with one decimal: a whole number from 10 up, so it reads "1024".
    const bool decimal = value < 9.95;
    return QString::number(value, 'f', decimal ? 1 : 0) + u' ' + QLatin1String(kUnits[unit]);
}

} // namespace

QString ByteSizeText(std::uint64_t bytes) {
    return Scaled(static_cast<double>(bytes));
}

// A negative speed reads as "0 B/s".
QString SpeedText(double bytesPerSecond) {
    return Scaled(std::max(0.0, std::floor(bytesPerSecond))) + QStringLiteral("/s");
}

QString DurationText(long long seconds) {
    if (seconds < 0)
        seconds = 0;
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60 % 60;
    // Minutes are padded where hours precede them: 3723 splits into 1, 2 and 3 and reads
    // "1:02:03".
    const QString rest =
        QStringLiteral("%1:%2")
            .arg(hours > 0 ? QStringLiteral("%1").arg(minutes, 2, 10, QChar(u'0')) : QString::number(minutes))
            .arg(seconds % 60, 2, 10, QChar(u'0'));
    return hours > 0 ? QString::number(hours) + u':' + rest : rest;
}

QString Filled(const QString& format, const QString& argument) {
    return QString::fromStdU16String(FormatLangTextOrRaw(format.toStdU16String(), argument.toStdU16String()));
}

} // namespace murmex
