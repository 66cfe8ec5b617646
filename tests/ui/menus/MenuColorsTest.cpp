// The painter's colours: the lightening rule and what a light and a dark desktop give.
#include "ui/menus/MenuColors.h"
#include "MenuTestSupport.h"
#include "ui/qt/ReadableColor.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

TEST(MenuColors, LightenRoundsHalvesToEven) {
    struct TCase {
        QColor In;
        int Percent;
        QColor Out;
    };
    // Every component of the first five rows lands on a half; rounding half up would give one more.
    const TCase cases[] = {
        {QColor(25, 65, 105), 85, QColor(220, 226, 232)},
        {QColor(25, 65, 105), 65, QColor(174, 188, 202)},
        {QColor(5, 13, 21), 75, QColor(192, 194, 196)},
        {QColor(0, 20, 40), 30, QColor(76, 90, 104)},
        {QColor(2, 6, 10), 50, QColor(128, 130, 132)},
        {QColor(0xD4, 0xD0, 0xC8), 85, QColor(249, 248, 247)},
        {QColor(0x31, 0x6A, 0xC5), 65, QColor(183, 203, 235)},
        {QColor(255, 255, 255), 30, QColor(255, 255, 255)},
        {QColor(0, 0, 0), 0, QColor(0, 0, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.In.name().toStdString() + " " + std::to_string(c.Percent));
        EXPECT_EQ(Lighten(c.In, c.Percent), c.Out);
    }
}

TEST(MenuColors, TakenFromThePalette) {
    const TMenuColors colours(test::LightPalette());
    EXPECT_EQ(colours.GutterColor, QColor(0xD4, 0xD0, 0xC8));
    EXPECT_EQ(colours.MenuColor, Lighten(QColor(0xD4, 0xD0, 0xC8), 85));
    EXPECT_EQ(colours.SelectColor, QColor(183, 203, 235));
    EXPECT_EQ(colours.CheckColor, Lighten(QColor(0x31, 0x6A, 0xC5), 75));
    EXPECT_EQ(colours.ShadowColor, Lighten(QColor(0x31, 0x6A, 0xC5), 30));
    EXPECT_EQ(colours.ButtonShadow, QColor(0x80, 0x80, 0x80));
}

TEST(MenuColors, TextStaysReadableOnTheLightTints) {
    struct TCase {
        const char* Name;
        QPalette Palette;
        QColor ItemText; // on MenuColor and SelectColor
        QColor BarText;  // on the button face
    };
    const TCase cases[] = {
        {"light", test::LightPalette(), Qt::black, Qt::black},
        // The tints of a dark theme are light: its white text would vanish there, not on the bar.
        {"dark", test::DarkPalette(), Qt::black, Qt::white},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMenuColors colours(c.Palette);
        EXPECT_EQ(ReadableOn(colours.MenuColor, colours.Text), c.ItemText);
        EXPECT_EQ(ReadableOn(colours.SelectColor, colours.Text), c.ItemText);
        EXPECT_EQ(ReadableOn(colours.GutterColor, colours.BarText), c.BarText);
    }
    // A coloured text colour that reads well is kept.
    EXPECT_EQ(ReadableOn(QColor(250, 250, 250), QColor(0, 0, 0x80)), QColor(0, 0, 0x80));
}

} // namespace
} // namespace murmex
