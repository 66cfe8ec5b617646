/*
 * Checks the conversions between a stored shortcut number, its readable text and an X11 keysym
 * with modifiers. In the number the low 13 bits are the key code, and the top three are Shift
 * (0x2000), Ctrl (0x4000) and Alt (0x8000). One table drives the full round trip for known keys
 * and a second one drives codes that must map to nothing. The remaining tests cover what the
 * tables cannot: input that X11 reports in more than one form, and numbers wider than 16 bits.
 */
#include "platform/ShortcutValue.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace murmex {
namespace {

constexpr std::uint16_t kShift = TShortcutValue::x11Shift;
constexpr std::uint16_t kCtrl = TShortcutValue::x11Control;
constexpr std::uint16_t kAlt = TShortcutValue::x11Alt;

// Label becomes part of the test's name, so it must be unique and made of letters and digits only.
struct TKnownCase {
    const char* Label;
    int Value;
    const char* Text;
    std::uint32_t Keysym;
    std::uint16_t X11Modifiers;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const TKnownCase& c, std::ostream* out) {
    *out << c.Label;
}

// One row per kind of key, each with modifiers, so a slip in any column of the table shows.
constexpr TKnownCase kKnown[] = {
    {"DefaultHotKey", 24666, "Shift+Ctrl+Z", 'z', kShift | kCtrl},
    {"LetterA", 0x0041, "A", 'a', 0},
    {"AllModifiers", 0xE041, "Shift+Ctrl+Alt+A", 'a', kShift | kCtrl | kAlt},
    {"AltOnly", 0x8000 | 'M', "Alt+M", 'm', kAlt},
    {"Digit0", 0x4030, "Ctrl+0", '0', kCtrl},
    {"Digit9", 0x2039, "Shift+9", '9', kShift},
    {"F1", 0x0070, "F1", 0xFFBE, 0},
    {"F12", 0x407B, "Ctrl+F12", 0xFFC9, kCtrl},
    {"F24", 0x0087, "F24", 0xFFD5, 0},
    {"Backspace", 0x0008, "BkSp", 0xFF08, 0},
    {"Tab", 0x4009, "Ctrl+Tab", 0xFF09, kCtrl},
    {"Enter", 0x000D, "Enter", 0xFF0D, 0},
    {"Pause", 0x0013, "Pause", 0xFF13, 0},
    {"Escape", 0x001B, "Esc", 0xFF1B, 0},
    {"Space", 0x4020, "Ctrl+Space", 0x0020, kCtrl},
    {"PageUp", 0x0021, "PgUp", 0xFF55, 0},
    {"PageDown", 0x0022, "PgDn", 0xFF56, 0},
    {"End", 0x0023, "End", 0xFF57, 0},
    {"Home", 0x0024, "Home", 0xFF50, 0},
    {"Left", 0x0025, "Left", 0xFF51, 0},
    {"Up", 0x0026, "Up", 0xFF52, 0},
    {"Right", 0x0027, "Right", 0xFF53, 0},
    {"Down", 0x0028, "Down", 0xFF54, 0},
    {"Insert", 0x002D, "Ins", 0xFF63, 0},
    {"Delete", 0x602E, "Shift+Ctrl+Del", 0xFFFF, kShift | kCtrl},
    {"Numpad0", 0x0060, "Num 0", 0xFFB0, 0},
    {"Numpad9", 0x4069, "Ctrl+Num 9", 0xFFB9, kCtrl},
    {"NumpadMultiply", 0x006A, "Num *", 0xFFAA, 0},
    {"NumpadAdd", 0x006B, "Num +", 0xFFAB, 0},
    {"NumpadSeparator", 0x006C, "Num ,", 0xFFAC, 0},
    {"NumpadSubtract", 0x006D, "Num -", 0xFFAD, 0},
    {"NumpadDecimal", 0x006E, "Num .", 0xFFAE, 0},
    {"NumpadDivide", 0x006F, "Num /", 0xFFAF, 0},
    {"Semicolon", 0x00BA, ";", 0x003B, 0},
    {"Equal", 0x00BB, "=", 0x003D, 0},
    {"Comma", 0x00BC, ",", 0x002C, 0},
    {"Minus", 0x00BD, "-", 0x002D, 0},
    {"Period", 0x00BE, ".", 0x002E, 0},
    {"Slash", 0x00BF, "/", 0x002F, 0},
    {"Grave", 0x00C0, "`", 0x0060, 0},
    {"BracketLeft", 0x00DB, "[", 0x005B, 0},
    {"Backslash", 0x00DC, "\\", 0x005C, 0},
    {"BracketRight", 0x00DD, "]", 0x005D, 0},
    {"Apostrophe", 0x80DE, "Alt+'", 0x0027, kAlt},
};

class ShortcutKnown : public testing::TestWithParam<TKnownCase> {};

// For 24666, which is 0x605A, the code is 0x5A or 'Z' and the rest is 0x2000 + 0x4000. The text is
// therefore "Shift+Ctrl+Z", but the keysym is the lower-case 'z', with Shift told only by the
// modifiers.
TEST_P(ShortcutKnown, TextAndX11RoundTrip) {
    const TKnownCase& c = GetParam();
    const TShortcutValue value(c.Value);
    EXPECT_TRUE(value.IsKnownKey());
    EXPECT_EQ(value.Text(), c.Text);
    const auto x11 = value.ToX11();
    // Stops the case here, since the lines below read through the optional.
    ASSERT_TRUE(x11.has_value());
    EXPECT_EQ(x11->Keysym, c.Keysym);
    EXPECT_EQ(x11->Modifiers, c.X11Modifiers);
    // An empty optional never equals a value, so this also fails when the way back finds no key.
    EXPECT_EQ(TShortcutValue::FromX11(x11->Keysym, x11->Modifiers), value);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortcutKnown, testing::ValuesIn(kKnown),
                         [](const auto& row) { return std::string(row.param.Label); });

struct TUnknownCase {
    const char* Label;
    int Value;
};
void PrintTo(const TUnknownCase& c, std::ostream* out) {
    *out << c.Label;
}

// Codes a Windows peer could store that the table leaves out, and values that carry no key at all.
constexpr TUnknownCase kUnknown[] = {
    {"Zero", 0},           {"ModifiersOnly", 0xE000}, {"LeftWindowsKey", 0x005B}, {"F25", 0x0088},
    {"Shift", 0x0010},     {"MouseButton", 0x0001},   {"HighestCode", 0x1FFF},    {"CodeAboveTable", 0x00FF},
    {"PrintScreen", 0x2C},
};

class ShortcutUnknown : public testing::TestWithParam<TUnknownCase> {};

// Modifiers without a known key must not leave a half-made text: 0xE000 gives "" and not
// "Shift+Ctrl+Alt+". F25 (0x88) lies just past the last function key in the known table, 0x87.
TEST_P(ShortcutUnknown, MapsToNothing) {
    const TShortcutValue value(GetParam().Value);
    EXPECT_FALSE(value.IsKnownKey());
    EXPECT_EQ(value.KeyName(), "");
    EXPECT_EQ(value.Text(), "");
    EXPECT_FALSE(value.ToX11().has_value());
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortcutUnknown, testing::ValuesIn(kUnknown),
                         [](const auto& row) { return std::string(row.param.Label); });

TEST(ShortcutValue, FromX11TakesShiftedLettersAndIgnoresLockBits) {
    // X11 reports lock states in the same mask as the real modifiers. If they were not dropped, a
    // shortcut would stop matching as soon as Num Lock was on.
    constexpr std::uint16_t kLock = 0x0002, kNumLock = 0x0010, kScrollLock = 0x0080;
    struct TCase {
        std::uint32_t Keysym;
        std::uint16_t Modifiers;
        int Expected;
    };
    // Both forms of the letter must give the same number, 0x605A. In the last row 0x807B is Alt
    // (0x8000) plus the code of F12 (0x7B).
    const TCase cases[] = {
        {'Z', kShift | kCtrl, 24666},                    // the server reports Shift+z as "Z"
        {'z', kShift | kCtrl | kLock | kNumLock, 24666}, // Caps Lock and Num Lock on
        {0xFFC9, kScrollLock | kAlt, 0x807B},            // Alt+F12 with Scroll Lock
    };
    for (const auto& c : cases)
        EXPECT_EQ(TShortcutValue::FromX11(c.Keysym, c.Modifiers), TShortcutValue(c.Expected)) << c.Keysym;
    EXPECT_FALSE(TShortcutValue::FromX11(0xFFE1, kShift).has_value()); // Shift_L on its own
    EXPECT_FALSE(TShortcutValue::FromX11(0x00E9, 0).has_value());      // eacute: not a US key
}

TEST(ShortcutValue, KeepsOnlySixteenBits) {
    // 0x1605A loses its 0x10000 and leaves 0x605A, which is 24666.
    EXPECT_EQ(TShortcutValue(0x1605A).Value(), 24666);
    EXPECT_EQ(TShortcutValue(-1).Text(), ""); // 0xFFFF: all modifiers on code 0x1FFF
}

} // namespace
} // namespace murmex
