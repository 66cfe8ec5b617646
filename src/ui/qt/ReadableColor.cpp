#include "ui/qt/ReadableColor.h"

#include <algorithm>
#include <cmath>

namespace murmex {
namespace {

double Luminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// colour moved by step/255 of the way to target, each component rounded.
QColor Towards(const QColor& colour, const QColor& target, int step) {
    const auto mix = [step](int from, int to) {
        return from + ((to - from) * step + (to > from ? 127 : -127)) / 255;
    };
    return QColor(mix(colour.red(), target.red()), mix(colour.green(), target.green()),
                  mix(colour.blue(), target.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkBackground(const QColor& background) {
    return ContrastRatio(background, Qt::white) > ContrastRatio(background, Qt::black);
}

QColor ReadableOn(const QColor& background, const QColor& preferred) {
    if (ContrastRatio(background, preferred) >= kReadableContrast)
        return preferred;
    const bool dark = IsDarkBackground(background);
    const QColor target = dark ? QColor(Qt::white) : QColor(Qt::black);
    QColor start = preferred.toRgb();
    // Turned round only when that moves it away from the background: a light grey on a dark background
    // would otherwise become darker still.
    const double lightness = start.lightnessF();
    if (dark ? lightness < 0.5 : lightness > 0.5)
        start = QColor::fromHslF(start.hslHueF(), start.hslSaturationF(), 1.0 - lightness).toRgb();
    // Luminance only grows (or only falls) on the way to the target, and the target itself always stands
    // out (black or white reaches a ratio of at least 4.58 on any background): the first step that reads
    // well is found by halving.
    int low = -1;
    int high = 255;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (ContrastRatio(background, Towards(start, target, middle)) >= kReadableContrast)
            high = middle;
        else
            low = middle;
    }
    return Towards(start, target, high);
}

QColor MessageColorOn(const QColor& background, const QColor& colour) {
    return IsDarkBackground(background) ? ReadableOn(background, colour) : colour;
}

} // namespace murmex
