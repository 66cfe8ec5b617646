#pragma once
// Menus for the painter's tests: shown on the offscreen platform and read back as pictures.
#include "ui/QtPrint.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <ostream>

class QMenu;

namespace murmex::test {

// A desktop of the classic light kind and a dark one.
QPalette LightPalette();
QPalette DarkPalette();

// A 16 x 16 picture of one colour.
QIcon SolidIcon(const QColor& colour);

// Pops the menu up at the top left corner and returns what it shows.
QImage ShowAndGrab(QMenu& menu);

// Pixels of rect that differ from background, and the bounds of them.
int InkCount(const QImage& image, const QRect& rect, const QColor& background);
QRect InkBounds(const QImage& image, const QRect& rect, const QColor& background);
bool HasPixel(const QImage& image, const QRect& rect, const QColor& colour);
// The pixel of rect farthest from background.
QColor StrongestInk(const QImage& image, const QRect& rect, const QColor& background);

// Each component within tolerance: antialiased text of a thin font need not reach its full colour.
bool Near(const QColor& a, const QColor& b, int tolerance);

// A font of the menu's family whose line height is height pixels; the default font when none is.
QFont FontOfHeight(int height);

} // namespace murmex::test
