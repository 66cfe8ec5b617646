#pragma once
// When a text colour reads well on a background, and what it becomes where it does not: one rule for the
// painted menus, the consoles and the message editor.
#include <QColor>

namespace murmex {

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// A text stands out from its background from this contrast ratio on.
inline constexpr double kReadableContrast = 4.5;

// White stands out from it more than black does.
bool IsDarkBackground(const QColor& background);

// preferred where it stands out from background (contrast ratio at least 4.5). Else the same hue turned
// round in lightness (a dark blue becomes a light blue), taken further towards black or white, whichever
// stands out more, just as far as it must: white text on a light tint becomes black, black text on a dark
// background white.
QColor ReadableOn(const QColor& background, const QColor& preferred);

// The colour a message's text is shown in on a text field of this background. On a light one it is the
// colour as sent, whatever it is: the colours are chosen for a white console, and every peer shows them so.
// On a dark one it is ReadableOn: black text must not vanish on a dark desktop.
QColor MessageColorOn(const QColor& background, const QColor& colour);

} // namespace murmex
