#pragma once
// The colours the menu painter works with, taken once from the desktop's palette: the button face for the
// image column and the bar, and four light tints of the button face and of the highlight.
#include <QColor>
#include <QPalette>

namespace murmex {

// Each component c becomes c + (255 - c) * p / 100, rounded to the nearest integer, halves to even.
QColor Lighten(const QColor& colour, int percent);

struct TMenuColors {
    explicit TMenuColors(const QPalette& palette);

    QColor GutterColor;  // button face
    QColor MenuColor;    // Lighten(button face, 85)
    QColor SelectColor;  // Lighten(highlight, 65)
    QColor CheckColor;   // Lighten(highlight, 75)
    QColor ShadowColor;  // Lighten(highlight, 30)
    QColor ButtonShadow; // separators and the frame of a hot bar item
    QColor Text;         // item text; the menu text colour of the palette
    QColor BarText;      // text on the button face
};

} // namespace murmex
