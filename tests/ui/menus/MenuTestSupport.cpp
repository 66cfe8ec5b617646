/*
 * Supplies fixed palettes, plain icons and fonts of a known height, and turns a shown menu into a
 * picture whose pixels can be measured. A test builds a painter from a palette, attaches it to a
 * menu, gets the picture from ShowAndGrab and hands it to the ink functions with an area and its
 * background colour. Those clip the area to the picture, so an empty picture yields no ink instead
 * of an invalid read. Nothing is shared between calls.
 */
#include "MenuTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPixmap>
#include <QTest>

#include <cstdlib>

namespace murmex::test {

// Tests state colours derived from these as plain numbers, such as 183, 203, 235 from Highlight,
// so a change here changes them too. Without a group, setColor fills all three groups: a disabled
// item finds the same Text as an active one.
QPalette LightPalette() {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(0xD4, 0xD0, 0xC8));
    palette.setColor(QPalette::Highlight, QColor(0x31, 0x6A, 0xC5));
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    return palette;
}

QPalette DarkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    palette.setColor(QPalette::Dark, QColor(0x23, 0x23, 0x23));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

QIcon SolidIcon(const QColor& colour) {
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

QImage ShowAndGrab(QMenu& menu) {
    menu.popup(QPoint(0, 0));
    // The caller gets a null picture, on which its pixel checks fail. On success the menu stays
    // open, and hiding it is up to the caller.
    if (!QTest::qWaitForWindowExposed(&menu))
        return {};
    QApplication::processEvents();
    // RGB32 has no transparency, so pixels compare equal to opaque colours.
    return menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int InkCount(const QImage& image, const QRect& rect, const QColor& background) {
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) != background ? 1 : 0;
    return count;
}

QRect InkBounds(const QImage& image, const QRect& rect, const QColor& background) {
    // Starts null, and uniting with a null rectangle gives the other one. Without ink it stays
    // null.
    QRect bounds;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool HasPixel(const QImage& image, const QRect& rect, const QColor& colour) {
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

QColor StrongestInk(const QImage& image, const QRect& rect, const QColor& background) {
    QColor strongest = background;
    // Below any distance, so the first pixel is always taken; an empty area returns the
    // background. Of equally distant pixels the first, row by row, wins.
    int best = -1;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - background.red()) +
                                 std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue());
            if (distance > best) {
                best = distance;
                strongest = c;
            }
        }
    return strongest;
}

bool Near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QFont FontOfHeight(int height) {
    QFont font = QApplication::font("QMenu");
    // Tries sizes upwards and returns the smallest that fits. Line height may skip a value between
    // two sizes, so a caller that needs the exact height has to check it.
    for (int pixels = 4; pixels < 64; ++pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() == height)
            return font;
    }
    return QApplication::font("QMenu");
}

} // namespace murmex::test
