/*
 * Measures and paints menu items as a proxy over a fresh copy of the desktop's style. Attach gives
 * a menu or bar this style and font; Qt then asks sizeFromContents for each menu item's size and
 * calls drawControl and drawPrimitive to paint. MeasureItem and DrawItem share one layout, a
 * picture column followed by text, and both choose it by maxIconWidth, so a change to the widths
 * in one needs the matching change in the other. Elements not handled here go on to the base
 * style.
 */
#include "ui/menus/MenuPainter.h"

#include "ui/menus/ColorTable.h"
#include "ui/menus/MenuDisabledImages.h"
#include "ui/menus/MenuGlyphs.h"
#include "ui/qt/ReadableColor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace murmex {

namespace {

constexpr int kCheckBoxHalf = 10; // the box behind a glyph is 20 x 20
constexpr int kRadioCorner = 6;   // corner size of the box behind a radio item's image
const QColor kGreyText(0x80, 0x80, 0x80);
const QColor kBlack(0, 0, 0);

// Fills the rectangle from (l, t) to (r, b), right and bottom edges excluded, inside a one-pixel frame.
void FramedRect(QPainter& p, int l, int t, int r, int b, const QColor& fill, const QColor& frame,
                int corner = 0) {
    // A square box is filled first and only outlined afterwards. A rounded one is filled by the
    // shape's own brush, so the ground beneath stays visible outside its corners.
    if (corner == 0) {
        p.fillRect(QRect(l, t, r - l, b - t), fill);
        p.setBrush(Qt::NoBrush);
    } else {
        p.setBrush(fill);
    }
    p.setPen(frame);
    // A one-pixel outline covers one pixel more than its rectangle's width and height, hence the -
    // 1: from 2 to 22 the frame runs over pixels 2 to 21. The corner size is a diameter, so 6
    // gives a radius of 3.
    const QRect outline(l, t, r - l - 1, b - t - 1);
    if (corner == 0)
        p.drawRect(outline);
    else
        p.drawRoundedRect(outline, corner / 2.0, corner / 2.0);
}

// Every pixel of image that is not white over a white ground, in colour.
QImage ShadowOf(const QImage& image, const QColor& colour) {
    // The premultiplied format makes the white test below a plain comparison with alpha:
    // half-transparent white is stored as 128, 128, 128 with alpha 128 and casts no shadow. Other
    // pixels that are not fully transparent get the full ink, so the shadow has hard edges.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage shadow(source.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    const QRgb ink = colour.rgb();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb px = in[x];
            const int a = qAlpha(px);
            // Premultiplied over white, a component is white exactly when it equals alpha.
            if (a > 0 && (qRed(px) != a || qGreen(px) != a || qBlue(px) != a))
                out[x] = ink;
        }
    }
    // Without the ratio, a 32 x 32 shadow made for a ratio of 2 would be drawn twice as large as
    // its picture.
    shadow.setDevicePixelRatio(image.devicePixelRatio());
    return shadow;
}

// Qt passes caption and shortcut in one string, separated by a tab; text without a tab is all
// caption.
QString CaptionOf(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? text : text.left(tab);
}

QString ShortcutPartOf(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? QString() : text.mid(tab + 1);
}

} // namespace

// The style option carries no action, so the item is found by position: the centre of its
// rectangle, which must be in the widget's own coordinates. Callers must expect null, as for any
// widget that is neither a menu nor a bar.
QAction* ItemOfOption(const QStyleOption& option, const QWidget* widget) {
    if (const auto* menu = qobject_cast<const QMenu*>(widget))
        return menu->actionAt(option.rect.center());
    if (const auto* bar = qobject_cast<const QMenuBar*>(widget))
        return bar->actionAt(option.rect.center());
    return nullptr;
}

// The proxy takes ownership of its base style, so it gets a new instance by name; handing it the
// application's own style object would take that away from the application.
TMenuPainter::TMenuPainter(const QPalette& palette)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())),
      MenuFont(QApplication::font("QMenu")), FColors(palette) {}

TMenuPainter::TMenuPainter() : TMenuPainter(QApplication::palette()) {}

// A widget's style is not passed on to its submenus, hence the recursion. setStyle does not take
// ownership either, so the painter must outlive the menus it is attached to. The self check keeps
// a menu that lists itself from recursing without end.
void TMenuPainter::Attach(QMenu* menu) {
    if (menu == nullptr)
        return;
    menu->setStyle(this);
    menu->setFont(MenuFont);
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu(); sub != nullptr && sub != menu)
            Attach(sub);
}

void TMenuPainter::Attach(QMenuBar* bar) {
    if (bar == nullptr)
        return;
    bar->setStyle(this);
    bar->setFont(MenuFont);
    for (QAction* action : bar->actions())
        Attach(action->menu());
    // The bar's own overflow menu lists the menus a narrow window has no room for; the bar makes it when
    // it first runs out of room.
    for (QMenu* overflow : bar->findChildren<QMenu*>())
        Attach(overflow);
    // Watches for menus that the bar creates later; installing the same filter again on a repeated
    // Attach does not make it run twice.
    bar->installEventFilter(this);
}

bool TMenuPainter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && qobject_cast<QMenuBar*>(watched) != nullptr) {
        // The child is not built yet: it is looked at once the event loop runs again.
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        // ChildAdded is sent while the child's QObject part is being constructed, when a cast to
        // QMenu would still fail. The guarded pointer turns null if the child is deleted before
        // the queued call runs, and using this as context drops the call if the painter goes
        // first.
        QMetaObject::invokeMethod(
            this,
            [this, child] {
                if (auto* menu = qobject_cast<QMenu*>(child.data()))
                    Attach(menu);
            },
            Qt::QueuedConnection);
    }
    // The event is only observed; the bar still receives it.
    return QProxyStyle::eventFilter(watched, event);
}

QString TMenuPainter::ShortcutText(const QKeySequence& shortcut) {
    if (shortcut == QKeySequence(Qt::Key_Pause))
        return QStringLiteral("Pause");
    return shortcut.toString(QKeySequence::NativeText);
}

int TMenuPainter::TextHeight() const {
    return QFontMetrics(MenuFont).height();
}

QSize TMenuPainter::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
    // Only CT_MenuItem is measured here; bar items have their own contents type and fall through
    // to the base style.
    if (type == CT_MenuItem)
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QSize measured = MeasureItem(*item);
            if (measured.width() < 0)
                measured.setWidth(size.width());
            return measured;
        }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

// The menu adds the widest shortcut to the width of all its items itself, so an item measures its caption
// only; a width below 0 leaves it to the menu.
QSize TMenuPainter::MeasureItem(const QStyleOptionMenuItem& item) const {
    // Mnemonic markers are left out of the width. With a 60 pixel caption, text 15 high and the
    // default minimums, an item in a menu with pictures measures 60 + 24 + 15 = 99 by 20, and 111
    // wide if it has a shortcut. Without pictures it is 60 + 35 = 95 by 18.
    const QFontMetrics metrics(MenuFont);
    const int textHeight = TextHeight();
    const bool separator = item.menuItemType == QStyleOptionMenuItem::Separator;
    int textWidth = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, CaptionOf(item.text)).width();
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu)
        textWidth += kSubMenuArrowSpace;
    if (!ShortcutPartOf(item.text).isEmpty())
        textWidth += kShortcutGap;

    if (item.maxIconWidth <= 0) {
        int height = std::max(textHeight, MinHeight);
        if (separator)
            height = height <= 20 ? 5 : 11;
        return {std::max(textWidth + 35, MinWidth), height};
    }
    // A separator in a menu with pictures has no width of its own; sizeFromContents replaces the
    // -1 by the width the menu proposed. The height is 5 for the default MinHeight of 18, and 11
    // once MinHeight exceeds 20.
    if (separator)
        return {-1, std::max(MinHeight, kImageSize) <= 20 ? 5 : 11};
    const int imagePart = kImageSize < 8 ? 16 : kImageSize + 8;
    return {std::max(textWidth + imagePart + 15, MinWidth),
            std::max(std::max(textHeight, kImageSize) + 4, MinHeight)};
}

void TMenuPainter::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    switch (element) {
    case CE_MenuItem:
    case CE_MenuBarItem:
        // An option of another type leaves the switch and is drawn by the base style.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            DrawItem(*item, *painter, widget, element == CE_MenuBarItem);
            return;
        }
        break;
    case CE_MenuEmptyArea:
        painter->fillRect(option->rect, FColors.MenuColor);
        return;
    case CE_MenuBarEmptyArea:
        painter->fillRect(option->rect, FColors.GutterColor);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TMenuPainter::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    switch (element) {
    case PE_PanelMenu:
        painter->fillRect(option->rect, FColors.MenuColor);
        return;
    case PE_FrameMenu:
        painter->setPen(FColors.ButtonShadow);
        painter->setBrush(Qt::NoBrush);
        // Shrunk by one pixel so that the right and bottom lines fall inside the rectangle.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        return;
    case PE_PanelMenuBar:
        painter->fillRect(option->rect, FColors.GutterColor);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

int TMenuPainter::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    // These metrics hold for menus only. The panel width of 1 leaves room for the frame drawn for
    // PE_FrameMenu, and zero margins let the items, with their column and highlight, reach that
    // frame.
    if (qobject_cast<const QMenu*>(widget) != nullptr)
        switch (metric) {
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 0;
        case PM_SmallIconSize:
            return kImageSize;
        default:
            break;
        }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void TMenuPainter::DrawItem(const QStyleOptionMenuItem& item, QPainter& p, const QWidget* widget,
                            bool bar) const {
    const QAction* action = ItemOfOption(item, widget);
    // An item without an action, or whose data is not a number, gets tag 0 and is painted as an
    // ordinary item.
    const int tag = action != nullptr ? action->data().toInt() : 0;
    const bool separator = item.menuItemType == QStyleOptionMenuItem::Separator;
    const bool enabled = (item.state & State_Enabled) != 0;
    const bool highlighted = (item.state & State_Selected) != 0;
    // On the bar an item is selected while its menu is open and hot while only the mouse is over it.
    const bool selected = highlighted && (!bar || (item.state & State_Sunken) != 0);
    const bool hot = bar && !selected && (highlighted || (item.state & State_MouseOver) != 0);
    const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    const bool images = !bar && item.maxIconWidth > 0;

    // Pen, brush, font and translation are changed below, so both ways out, the separator's early
    // return and the end, must restore.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(MenuFont);
    // The gutter counts from the item's left edge.
    p.translate(item.rect.left(), 0);
    // Only the horizontal origin was moved; the vertical coordinates are still those of the
    // widget.
    const QRect r(0, item.rect.top(), item.rect.width(), item.rect.height());
    const int top = r.top();
    const int bottom = top + r.height();
    const int right = r.width();
    // With pictures the column is 25 wide. Without them it follows the row height, 18 + 4 = 22,
    // but a separator is only 5 high and would get a column of 9, so it uses the height of a
    // normal row to keep the column's edge straight.
    const int gutter = images      ? kImageSize + 9
                       : separator ? std::max(TextHeight(), MinHeight) + 4
                                   : r.height() + 4;

    // The order of the cases matters: a disabled menu item under the cursor fails the first test
    // and gets the plain two-part ground, without a highlight. The colour noted in background is
    // the one the text will stand on, and ReadableOn needs it below.
    QColor background;
    if (selected && enabled) {
        FramedRect(p, 0, top, right, bottom, FColors.SelectColor, kBlack);
        background = FColors.SelectColor;
    } else if (!bar) {
        p.fillRect(QRect(0, top, gutter, r.height()), FColors.GutterColor);
        p.fillRect(QRect(gutter, top, right - gutter, r.height()), FColors.MenuColor);
        background = FColors.MenuColor;
    } else if (hot) {
        FramedRect(p, 0, top, right, bottom, FColors.SelectColor, FColors.ButtonShadow);
        background = FColors.SelectColor;
    } else {
        p.fillRect(r, FColors.GutterColor);
        background = FColors.GutterColor;
    }

    // The check box goes over the ground but under the picture, which would otherwise be covered
    // by the box's fill.
    if (checked && !bar)
        DrawCheck(item, p, r, gutter);
    if (images && !item.icon.isNull())
        DrawImage(item, p, r, selected, checked);

    QFont font = MenuFont;
    QColor text;
    // Named colours are shown exactly as they are, without a contrast correction and even when
    // disabled, since the entry is a sample of its colour. The dialog entry is never greyed, but
    // its text is adjusted to the ground.
    if (IsColorTag(tag)) {
        text = ColorOfTag(tag);
        font.setBold(true);
    } else if (tag == kColorTagMore) {
        text = ReadableOn(background, FColors.Text);
    } else {
        font.setBold(item.menuItemType == QStyleOptionMenuItem::DefaultItem);
        text = enabled ? ReadableOn(background, bar ? FColors.BarText : FColors.Text) : kGreyText;
    }
    p.setFont(font);

    // Text starts 5 pixels past the column, at 30 with pictures; MeasureItem's 24 + 15 leaves 9
    // pixels to the right of the caption.
    const int left = bar ? 0 : gutter + 5;
    if (separator) {
        const int middle = top + r.height() / 2;
        p.setPen(FColors.ButtonShadow);
        // An item narrower than its column would otherwise get a line running backwards.
        if (right - 1 >= left)
            p.drawLine(left, middle, right - 1, middle);
        p.restore();
        return;
    }

    // The base style decides whether mnemonics are underlined. Eliding keeps the & marker in
    // either case, because drawText needs it to underline the letter or to hide the marker.
    const bool underline = proxy()->styleHint(SH_UnderlineShortcut, &item, widget) != 0;
    const int mnemonic = underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    const QFontMetrics metrics(font);
    QRect textRect(left, top, right - left, r.height());
    p.setPen(text);
    const QString caption =
        metrics.elidedText(CaptionOf(item.text), Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic);
    p.drawText(textRect,
               Qt::TextSingleLine | Qt::AlignVCenter | (bar ? Qt::AlignHCenter : Qt::AlignLeft) | mnemonic,
               caption);

    // The text after the tab decides whether a shortcut is shown at all; the action's own sequence
    // then replaces it, so that ShortcutText sets the wording. Text without a matching sequence is
    // shown as it stands.
    QString shortcut = ShortcutPartOf(item.text);
    if (!shortcut.isEmpty() && action != nullptr && !action->shortcut().isEmpty())
        shortcut = ShortcutText(action->shortcut());
    if (!shortcut.isEmpty()) {
        textRect.setRight(textRect.right() - 5);
        p.drawText(textRect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignRight, shortcut);
    }
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int middle = top + r.height() / 2;
        // For an item 100 wide with its middle at 9, the corners are (91, 5), (91, 13) and (95,
        // 9), inside the 12 pixels that MeasureItem adds for a submenu.
        const QPoint arrow[3] = {{right - 9, middle - 4}, {right - 9, middle + 4}, {right - 5, middle}};
        p.setPen(text);
        p.setBrush(text);
        p.drawPolygon(arrow, 3);
    }
    p.restore();
}

void TMenuPainter::DrawCheck(const QStyleOptionMenuItem& item, QPainter& p, const QRect& r,
                             int gutter) const {
    const bool radio = item.checkType == QStyleOptionMenuItem::Exclusive;
    const int top = r.top();
    const int bottom = top + r.height();
    // An item with its own picture gets no glyph, only a box behind the picture. In a column of 25
    // the box covers pixels 2 to 21 and the flat picture 4 to 19, leaving 2 on each side; rounded
    // corners tell a radio item from a check item.
    if (item.maxIconWidth > 0 && !item.icon.isNull()) {
        FramedRect(p, 2, top, gutter - 3, bottom, FColors.CheckColor, kBlack, radio ? kRadioCorner : 0);
        return;
    }
    // In a column of 25 and a row from 0 to 20, the centre is (12, 10), the box covers 2 to 21
    // across, and the glyph starts at (6, 4), so both share one centre.
    const int cx = (gutter - 1) / 2;
    const int cy = (top + bottom) / 2;
    FramedRect(p, cx - kCheckBoxHalf, cy - kCheckBoxHalf, cx + kCheckBoxHalf, cy + kCheckBoxHalf,
               FColors.CheckColor, kBlack);
    p.drawImage(QPoint((gutter - kGlyphSize - 1) / 2, (top + bottom - kGlyphSize) / 2),
                radio ? RadioGlyph() : CheckGlyph());
}

void TMenuPainter::DrawImage(const QStyleOptionMenuItem& item, QPainter& p, const QRect& r, bool selected,
                             bool checked) const {
    // The picture is requested in device pixels for the surface painted on, so it stays sharp on a
    // scaled screen while taking up 16 logical pixels.
    const qreal ratio = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
    const QSize size(kImageSize, kImageSize);
    const int y = (r.top() + r.top() + r.height() - kImageSize) / 2;
    // Disabled items return here, so a grey picture is never raised, even under the cursor.
    if ((item.state & State_Enabled) == 0) {
        const QPixmap grey = DisabledImages != nullptr ? DisabledImages->Image(item.icon, kImageSize, ratio)
                                                       : item.icon.pixmap(size, ratio, QIcon::Disabled);
        p.drawPixmap(4, y, grey);
        return;
    }
    const QPixmap image = item.icon.pixmap(size, ratio);
    // The raised picture moves one pixel up and left of its flat place at 4, and the shadow one
    // pixel down and right, so they lie 2 pixels apart. The shadow is drawn first to stay beneath.
    // A checked picture stays flat, centred in its box.
    if (selected && !checked) {
        p.drawImage(5, y + 1, ShadowOf(image.toImage(), FColors.ShadowColor));
        p.drawPixmap(3, y - 1, image);
        return;
    }
    p.drawPixmap(4, y, image);
}

} // namespace murmex
