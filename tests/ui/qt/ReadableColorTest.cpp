// When a text colour reads well, and what it becomes where it does not: on the light tints of the menus,
// on a dark console, and never on a light one.
#include "ui/qt/ReadableColor.h"

#include "ui/QtPrint.h"
#include "ui/console/ConsoleWriter.h"
#include "ui/menus/ColorTable.h"
#include "ui/qt/ColorRef.h"

#include <gtest/gtest.h>

#include <vector>

namespace murmex {
namespace {

// Three dark backgrounds in rising brightness, shared by the tests below. White on the darkest has
// a contrast ratio of about 17.6, so every hue has room to get lighter there.
const QColor kNearBlack(0x19, 0x19, 0x19);
const QColor kFusionDarkBase(0x2A, 0x2A, 0x2A);
const QColor kDarkButton(0x35, 0x35, 0x35);

// The eleven colours of the colour menu, the console's own colours and a few of the colour dialog's.
std::vector<QColor> MessageColours() {
    // Joins three sources into one list, so that the two message tests run over the same colours.
    // Table and style entries are packed integers and go through FromColorRef first.
    std::vector<QColor> colours;
    for (std::uint32_t colour : ColorTable)
        colours.push_back(FromColorRef(colour));
    // A default-constructed style supplies the console's own colours.
    const TConsoleStyle style;
    for (std::uint32_t colour : {style.TimeColor, style.NoticeColor, style.WelcomeColor, style.ErrorColor})
        colours.push_back(FromColorRef(colour));
    // Extremes for both directions: yellow and white hardly show on a light background, the last
    // two hardly on a dark one.
    for (QColor colour : {QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0xFF, 0xFF), QColor(0x20, 0x40, 0xC0),
                          QColor(0x40, 0x00, 0x00), QColor(0x30, 0x30, 0x30)})
        colours.push_back(colour);
    return colours;
}

// The lighter colour is always the numerator, so swapping the arguments changes nothing. White
// over black gives (1 + 0.05) / (0 + 0.05) = 21, and a colour against itself gives 1.
TEST(ReadableColor, ContrastRatioRunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kDarkButton, kDarkButton), 1.0);
    EXPECT_NEAR(ContrastRatio(QColor(0x80, 0x80, 0x80), Qt::white), 3.95, 0.01);
}

// The two middle greys enclose the switch. On 0x77 black reaches about 4.69 and white 4.48, so it
// counts as light; on 0x73 white leads with 4.74 to 4.43.
TEST(ReadableColor, DarkIsWhereWhiteStandsOutMore) {
    struct TCase {
        QColor Background;
        bool Dark;
    };
    const TCase cases[] = {
        {Qt::white, false},
        {QColor(0xF0, 0xF0, 0xF0), false},
        {QColor(0x77, 0x77, 0x77), false},
        {QColor(0x73, 0x73, 0x73), true},
        {kDarkButton, true},
        {kNearBlack, true},
        {Qt::black, true},
        {QColor(0x00, 0x00, 0x80), true},
        {QColor(0xFF, 0xFF, 0x00), false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsDarkBackground(c.Background), c.Dark) << c.Background.name().toStdString();
}

// The result must equal the input exactly, not merely be readable. Fuchsia on near black is the
// closest call among the dark rows, at about 5.6.
TEST(ReadableColor, AColourThatReadsWellIsKept) {
    struct TCase {
        QColor Background, Text;
    };
    const TCase cases[] = {
        {Qt::white, Qt::black},
        {Qt::white, QColor(0x00, 0x00, 0x80)},
        {kNearBlack, Qt::white},
        {kNearBlack, QColor(0xFF, 0x00, 0xFF)},
        {kNearBlack, QColor(0x00, 0xFF, 0x00)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReadableOn(c.Background, c.Text), c.Text) << c.Text.name().toStdString();
}

// Black and white have no hue to keep, so those rows name the exact opposite they end at. For the
// coloured rows the contrast and the hue are checked, which leaves the lightness free.
TEST(ReadableColor, AnUnreadableColourTurnsRoundKeepingItsHue) {
    struct TCase {
        const char* Name;
        QColor Background, Text, Expected; // Expected invalid: only the hue is checked
    };
    const TCase cases[] = {
        {"black on near black", kNearBlack, Qt::black, Qt::white},
        {"white on a light tint", QColor(0xF9, 0xF8, 0xF7), Qt::white, Qt::black},
        {"navy on near black", kNearBlack, QColor(0x00, 0x00, 0x80), QColor()},
        {"maroon on a dark button", kDarkButton, QColor(0x80, 0x00, 0x00), QColor()},
        {"green on the Fusion base", kFusionDarkBase, QColor(0x00, 0x80, 0x00), QColor()},
        {"yellow on white", Qt::white, QColor(0xFF, 0xFF, 0x00), QColor()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QColor shown = ReadableOn(c.Background, c.Text);
        EXPECT_GE(ContrastRatio(c.Background, shown), kReadableContrast) << shown.name().toStdString();
        if (c.Expected.isValid()) {
            EXPECT_EQ(shown, c.Expected);
        } else {
            // Hue runs from 0 to 1 here, so 0.02 is about 7 degrees. It absorbs the rounding to
            // 8-bit components.
            EXPECT_NEAR(shown.hslHueF(), c.Text.hslHueF(), 0.02) << shown.name().toStdString();
        }
    }
}

TEST(ReadableColor, AColourGoesNoFurtherThanItMust) {
    // A grey just short of readable on near black: one step lighter than the grey that fails.
    const QColor shown = ReadableOn(kNearBlack, QColor(0x80, 0x80, 0x80));
    // The result has to be a true grey, because the check below steps all three components down
    // from red alone.
    ASSERT_EQ(shown.red(), shown.green());
    ASSERT_EQ(shown.red(), shown.blue());
    EXPECT_GT(shown.red(), 0x80);
    EXPECT_GE(ContrastRatio(kNearBlack, shown), kReadableContrast);
    // One 8-bit step back towards the original 0x80, which has a ratio of about 4.45 on this
    // background. That step must already fail, which proves the search stops at the first readable
    // grey.
    const QColor darker(shown.red() - 1, shown.red() - 1, shown.red() - 1);
    EXPECT_LT(ContrastRatio(kNearBlack, darker), kReadableContrast) << shown.name().toStdString();
}

TEST(ReadableColor, MessagesKeepTheirColourOnALightBackground) {
    // The colours are chosen for a white console: even those below the ratio (red, grey, fuchsia, yellow)
    // look exactly as they always have.
    for (const QColor background : {QColor(Qt::white), QColor(0xF5, 0xF5, 0xF5), QColor(0xE0, 0xE0, 0xD0)}) {
        // MessageColorOn differs from ReadableOn here: yellow on white has a ratio of only about
        // 1.07 and is still returned unchanged.
        for (const QColor& colour : MessageColours())
            EXPECT_EQ(MessageColorOn(background, colour), colour)
                << colour.name().toStdString() << " on " << background.name().toStdString();
    }
}

// On dark backgrounds the exemption ends and every message colour must reach the ratio. The grey
// 0x30 on the 0x35 button, for example, starts at about 1.08 and has to move.
TEST(ReadableColor, MessagesReadWellOnADarkBackground) {
    for (const QColor background : {kNearBlack, kFusionDarkBase, kDarkButton, QColor(Qt::black)}) {
        for (const QColor& colour : MessageColours()) {
            const QColor shown = MessageColorOn(background, colour);
            EXPECT_GE(ContrastRatio(background, shown), kReadableContrast)
                << colour.name().toStdString() << " on " << background.name().toStdString() << " as "
                << shown.name().toStdString();
            // The original colour's ratio decides whether a change was allowed at all; without
            // this check, turning every message white would pass.
            if (ContrastRatio(background, colour) >= kReadableContrast) {
                EXPECT_EQ(shown, colour) << "a colour that reads well stays";
            }
        }
    }
}

} // namespace
} // namespace murmex
