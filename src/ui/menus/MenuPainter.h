#pragma once
// TMenuPainter: paints the program's menus instead of the desktop's style: a light text area beside a
// button-face column for pictures, a framed highlight, raised pictures with a shadow, grey pictures for
// disabled items, boxed check marks and radio dots, right-aligned shortcuts, and the colour menu's entries
// in their own colours. It is a style given to our menus only (Attach), never to dialogs.
#include "ui/menus/MenuColors.h"

#include <QFont>
#include <QProxyStyle>

class QAction;
class QMenu;
class QMenuBar;
class QStyleOptionMenuItem;

namespace murmex {

class TMenuDisabledImages;

class TMenuPainter : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kImageSize = 16; // the menu pictures
    // Where a submenu's arrow goes; the desktop adds this room to an owner-drawn item itself.
    static constexpr int kSubMenuArrowSpace = 12;
    // Between a caption and its shortcut. The desktop's menu widens an owner-drawn item by a check mark's
    // width; here the shortcut column starts right after the widest caption's room, which alone would leave
    // only 4 pixels.
    static constexpr int kShortcutGap = 12;

    // The colours are taken from palette now; the menu font is a copy of the desktop's.
    explicit TMenuPainter(const QPalette& palette);
    TMenuPainter();

    // A menu and, recursively, all its submenus. Again after a submenu is rebuilt: new submenus
    // need it, the items of an attached menu are painted anyway.
    void Attach(QMenu* menu);
    // The bar's own items (their size is left to the desktop's style), every menu on it and its overflow
    // menu, also when that comes later. A bar that the desktop shows itself (a global menu) is not
    // painted by anyone; the menus still work.
    void Attach(QMenuBar* bar);

    const TMenuColors& Colors() const { return FColors; }

    QFont MenuFont;
    int MinWidth = 0;
    int MinHeight = 18;
    // The grey pictures of disabled items; the desktop style's disabled form when unset.
    TMenuDisabledImages* DisabledImages = nullptr;

    // The text a shortcut is shown by; the Pause key alone is written "Pause".
    static QString ShortcutText(const QKeySequence& shortcut);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize MeasureItem(const QStyleOptionMenuItem& item) const;
    void DrawItem(const QStyleOptionMenuItem& item, QPainter& painter, const QWidget* widget, bool bar) const;
    void DrawCheck(const QStyleOptionMenuItem& item, QPainter& painter, const QRect& r, int gutter) const;
    void DrawImage(const QStyleOptionMenuItem& item, QPainter& painter, const QRect& r, bool selected,
                   bool checked) const;
    int TextHeight() const;

    TMenuColors FColors;
};

// The item of a menu or menu bar that an option's rectangle belongs to, or none.
QAction* ItemOfOption(const QStyleOption& option, const QWidget* widget);

} // namespace murmex
