/*
 * Derives the menu tints from a palette and picks text colours that stay legible on them.
 */
#include "ui/menus/MenuColors.h"

#include <algorithm>
#include <cmath>

namespace murmex {

namespace {

// For c = 100 and 85 percent: 100 + 155 * 0.85 = 231.75, which becomes 232.
int LightenComponent(int c, int percent) {
    // std::nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(c + (255 - c) * (percent / 100.0)));
}

double Luminance(const QColor& colour) {
    // Undoes the sRGB gamma, as WCAG's relative luminance asks, before the channels are weighted.
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor Lighten(const QColor& colour, int percent) {
    const QColor rgb = colour.toRgb();
    return QColor(LightenComponent(rgb.red(), percent), LightenComponent(rgb.green(), percent),
                  LightenComponent(rgb.blue(), percent));
}

QColor ReadableOn(const QColor& background, const QColor& preferred) {
    if (Contrast(background, preferred) >= 4.5)
        return preferred;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // The two contrasts multiply to 21, so the larger is at least about 4.58 and meets the 4.5
    // limit; a tie goes to black.
    return Contrast(background, black) >= Contrast(background, white) ? black : white;
}

// GutterColor has to stay declared before MenuColor, which is computed from it.
TMenuColors::TMenuColors(const QPalette& palette)
    : GutterColor(palette.color(QPalette::Active, QPalette::Button).toRgb()),
      MenuColor(Lighten(GutterColor, 85)),
      SelectColor(Lighten(palette.color(QPalette::Active, QPalette::Highlight), 65)),
      CheckColor(Lighten(palette.color(QPalette::Active, QPalette::Highlight), 75)),
      ShadowColor(Lighten(palette.color(QPalette::Active, QPalette::Highlight), 30)),
      ButtonShadow(palette.color(QPalette::Active, QPalette::Dark).toRgb()),
      Text(palette.color(QPalette::Active, QPalette::Text).toRgb()),
      BarText(palette.color(QPalette::Active, QPalette::ButtonText).toRgb()) {}

} // namespace murmex
