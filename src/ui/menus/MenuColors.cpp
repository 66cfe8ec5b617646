/*
 * Derives the menu painter's colours from the active group of a palette: Lighten moves each RGB
 * component towards white, and the constructor applies it to the button and highlight colours.
 */
#include "ui/menus/MenuColors.h"

#include <cmath>

namespace murmex {

namespace {

// At 85 percent a component of 100 becomes 100 + 155 * 0.85 = 231.75, stored as 232; 255 stays
// 255.
int LightenComponent(int c, int percent) {
    // std::nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(c + (255 - c) * (percent / 100.0)));
}

} // namespace

QColor Lighten(const QColor& colour, int percent) {
    const QColor rgb = colour.toRgb();
    return QColor(LightenComponent(rgb.red(), percent), LightenComponent(rgb.green(), percent),
                  LightenComponent(rgb.blue(), percent));
}

// Members are initialised in declaration order, so GutterColor must stay declared before
// MenuColor, which is computed from it.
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
