// How big the painter makes menu items, measured on real menus.
#include "MenuTestSupport.h"
#include "ui/menus/MenuPainter.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <gtest/gtest.h>

namespace murmex {
namespace {

// The switch in ItemSize builds a different action for each value; whatever it builds is the one
// that gets measured.
enum TKind { kItem, kSeparator, kShortcut, kSubMenu };

struct TMeasureCase {
    // Ends the generated test's name, so GoogleTest needs it to be unique and made of letters,
    // digits and underscores.
    const char* Name;
    int FontHeight; // line height of the menu font ("W"); 0: the default font
    bool Images;    // some item of the menu has a picture
    TKind Kind;
    int MinWidth;
    int Height; // expected
    // Expected width beyond the caption's: the menu's part of it; -1: not checked.
    int ExtraWidth;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const TMeasureCase& c, std::ostream* os) {
    *os << c.Name;
}

class MenuMeasure : public ::testing::TestWithParam<TMeasureCase> {};

TEST_P(MenuMeasure, ItemSize) {
    const TMeasureCase& c = GetParam();
    TMenuPainter painter(test::LightPalette());
    // FontOfHeight falls back to the default font when no pixel size fits. The assertion then ends
    // the row here, before its heights are compared with those of another font.
    if (c.FontHeight > 0) {
        painter.MenuFont = test::FontOfHeight(c.FontHeight);
        ASSERT_EQ(QFontMetrics(painter.MenuFont).height(), c.FontHeight);
    }
    painter.MinWidth = c.MinWidth;

    QMenu menu;
    QMenu sub(QStringLiteral("Languages"));
    sub.addAction(QStringLiteral("English"));
    const QString caption = QStringLiteral("&Clear All");
    // This neighbour carries the picture, so the measured item has none itself and shows what the
    // menu as a whole asks for. It also keeps a separator from standing first, where Qt would hide
    // it, and its one letter is too short to set the width.
    QAction* other = menu.addAction(QStringLiteral("x"));
    if (c.Images)
        other->setIcon(test::SolidIcon(Qt::red));
    QAction* measured = nullptr;
    switch (c.Kind) {
    case kItem:
        measured = menu.addAction(caption);
        break;
    case kSeparator:
        measured = menu.addSeparator();
        menu.addAction(QStringLiteral("y")); // a separator at the end is not shown
        break;
    case kShortcut:
        measured = menu.addAction(caption);
        measured->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        break;
    case kSubMenu:
        // The submenu's title is the text its item shows, so it takes the same caption and the
        // width sum below still fits.
        sub.setTitle(caption);
        measured = menu.addMenu(&sub);
        break;
    }
    painter.Attach(&menu);
    // The picture is not needed. Showing the menu lays it out, and actionGeometry is read from
    // that layout.
    test::ShowAndGrab(menu);

    const QRect geometry = menu.actionGeometry(measured);
    EXPECT_EQ(geometry.height(), c.Height);
    if (c.ExtraWidth >= 0) {
        const QFontMetrics metrics(painter.MenuFont);
        // TextShowMnemonic leaves the ampersand out of the width, so "&Clear All" is measured as
        // "Clear All". With pictures elsewhere in the menu and no shortcut, 16 + 8 + 15 = 39 is
        // added to that.
        int width = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, caption).width() + c.ExtraWidth;
        // ExtraWidth holds only the gap before the shortcut. The shortcut's own text depends on
        // font and platform, so it is measured here.
        if (c.Kind == kShortcut)
            width += metrics.horizontalAdvance(
                QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText));
        // With a MinWidth of 300 the short caption plus 35 is the smaller value and 300 is
        // expected; with 0 the sum itself counts.
        EXPECT_EQ(geometry.width(), std::max(width, c.MinWidth));
    }
    menu.hide();
}

// Widths: caption + 35 without pictures, caption + (16 + 8) + 15 with them; a submenu adds room for its
// arrow.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuMeasure,
    ::testing::Values(TMeasureCase{"SeparatorWithImagesDefaultFont", 0, true, kSeparator, 0, 5, -1},
                      TMeasureCase{"SeparatorWithImagesTallFont", 22, true, kSeparator, 0, 5, -1},
                      TMeasureCase{"SeparatorWithoutImagesSmallFont", 13, false, kSeparator, 0, 5, -1},
                      TMeasureCase{"SeparatorWithoutImagesFont20", 20, false, kSeparator, 0, 5, -1},
                      TMeasureCase{"SeparatorWithoutImagesFont21", 21, false, kSeparator, 0, 11, -1},
                      TMeasureCase{"SeparatorWithoutImagesTallFont", 22, false, kSeparator, 0, 11, -1},
                      TMeasureCase{"ItemWithoutImagesSmallFont", 13, false, kItem, 0, 18, 35},
                      TMeasureCase{"ItemWithoutImagesTallFont", 22, false, kItem, 0, 22, 35},
                      TMeasureCase{"ItemWithImagesSmallFont", 13, true, kItem, 0, 20, 39},
                      TMeasureCase{"ItemWithImagesTallFont", 22, true, kItem, 0, 26, 39},
                      TMeasureCase{"ItemWithShortcut", 13, false, kShortcut, 0, 18,
                                   35 + TMenuPainter::kShortcutGap},
                      TMeasureCase{"ItemWithShortcutAndImages", 13, true, kShortcut, 0, 20,
                                   39 + TMenuPainter::kShortcutGap},
                      TMeasureCase{"SubMenuWithoutImages", 13, false, kSubMenu, 0, 18,
                                   35 + TMenuPainter::kSubMenuArrowSpace},
                      TMeasureCase{"MinWidthHolds", 13, false, kItem, 300, 18, 35},
                      TMeasureCase{"MinWidthHoldsWithImages", 13, true, kItem, 300, 20, 39}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
