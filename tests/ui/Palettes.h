#pragma once
// Desktop palettes for the tests of colours: the dark one a dark desktop theme gives, set on the whole
// application for as long as a test needs it.
#include <QApplication>
#include <QColor>
#include <QPalette>

namespace murmex::test {

// A dark theme of the common kind: near-black text fields, dark grey windows and buttons, white text.
inline QPalette DarkDesktopPalette() {
    QPalette palette(QColor(0x35, 0x35, 0x35)); // buttons and windows
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x19, 0x19, 0x19));
    palette.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0x19, 0x19, 0x19));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, QColor(0x2A, 0x82, 0xDA));
    return palette;
}

// The application's palette for the life of this object, as a desktop switching its theme sets it; the one
// before comes back at its end. The widgets hear of a change from the event loop: each time, it runs once.
class TApplicationPalette {
public:
    explicit TApplicationPalette(const QPalette& palette) : FBefore(QApplication::palette()) {
        QApplication::setPalette(palette);
        QApplication::processEvents();
    }
    ~TApplicationPalette() {
        QApplication::setPalette(FBefore);
        QApplication::processEvents();
    }
    TApplicationPalette(const TApplicationPalette&) = delete;
    TApplicationPalette& operator=(const TApplicationPalette&) = delete;

private:
    QPalette FBefore;
};

} // namespace murmex::test
