/*
 * Converts shortcut codes to Qt key combinations and back, and checks that nothing is lost on the
 * way. A code is one integer with the key in its low bits and Shift, Ctrl and Alt in 0x2000,
 * 0x4000 and 0x8000. Picked pairs are compared in both directions, then a sweep over the whole key
 * range holds the conversion against IsKnownKey. The last test covers Qt combinations that only
 * convert one way, and input that yields no value.
 */
#include "ui/qt/ShortcutQt.h"

#include <QKeySequence>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace murmex {
namespace {

// One pair that must convert both ways; Label also becomes part of the test's name.
struct TQtCase {
    const char* Label;
    int Value;
    QKeyCombination Combination;
};
// GoogleTest finds this by argument-dependent lookup and prints the label instead of the struct's
// raw bytes.
void PrintTo(const TQtCase& c, std::ostream* out) {
    *out << c.Label;
}

// 24666 is 0x605A: 0x2000 for Shift, 0x4000 for Ctrl and 0x5A for Z. Keypad keys differ from the
// main ones only by KeypadModifier on the Qt side, so it must survive both directions.
const TQtCase kQtCases[] = {
    {"DefaultHotKey", 24666, Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_Z},
    {"AllModifiers", 0xE041, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::Key_A},
    {"Digit", 0x8037, Qt::AltModifier | Qt::Key_7},
    {"F1", 0x0070, QKeyCombination(Qt::Key_F1)},
    {"F24", 0x4087, Qt::ControlModifier | Qt::Key_F24},
    {"Backspace", 0x0008, QKeyCombination(Qt::Key_Backspace)},
    {"Enter", 0x000D, QKeyCombination(Qt::Key_Return)},
    {"Pause", 0x0013, QKeyCombination(Qt::Key_Pause)},
    {"Escape", 0x001B, QKeyCombination(Qt::Key_Escape)},
    {"PageDown", 0x0022, QKeyCombination(Qt::Key_PageDown)},
    {"Down", 0x0028, QKeyCombination(Qt::Key_Down)},
    {"Delete", 0x002E, QKeyCombination(Qt::Key_Delete)},
    {"Numpad0", 0x0060, Qt::KeypadModifier | Qt::Key_0},
    {"Numpad9", 0x4069, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_9},
    {"NumpadMultiply", 0x006A, Qt::KeypadModifier | Qt::Key_Asterisk},
    {"NumpadSubtract", 0x006D, Qt::KeypadModifier | Qt::Key_Minus},
    {"NumpadDivide", 0x006F, Qt::KeypadModifier | Qt::Key_Slash},
    {"Minus", 0x00BD, QKeyCombination(Qt::Key_Minus)},
    {"Grave", 0x00C0, QKeyCombination(Qt::Key_QuoteLeft)},
    {"Apostrophe", 0x00DE, QKeyCombination(Qt::Key_Apostrophe)},
};

class ShortcutQtCase : public testing::TestWithParam<TQtCase> {};

// The optional is asserted before it is dereferenced.
TEST_P(ShortcutQtCase, RoundTrips) {
    const TQtCase& c = GetParam();
    const auto combination = ShortcutToQt(TShortcutValue(c.Value));
    ASSERT_TRUE(combination.has_value());
    EXPECT_EQ(*combination, c.Combination);
    EXPECT_EQ(ShortcutFromQt(c.Combination), TShortcutValue(c.Value));
}

// Labels must be unique and made of letters, digits or underscores, as GoogleTest requires of
// parameter names.
INSTANTIATE_TEST_SUITE_P(Keys, ShortcutQtCase, testing::ValuesIn(kQtCases),
                         [](const auto& row) { return std::string(row.param.Label); });

// Every code the core's table knows has a Qt form that comes back unchanged.
TEST(ShortcutQt, EveryKnownCodeRoundTrips) {
    int known = 0;
    // Starts at 1 because code 0 is no key, which the end of the next test checks.
    for (int code = 1; code <= TShortcutValue::scKeyMask; ++code) {
        // Ctrl is added to each code so that the sweep also shows a modifier coming through.
        const TShortcutValue value(code | TShortcutValue::scCtrl);
        const auto combination = ShortcutToQt(value);
        ASSERT_EQ(combination.has_value(), value.IsKnownKey()) << code;
        if (!combination)
            continue;
        ++known;
        EXPECT_EQ(ShortcutFromQt(*combination), value) << code;
    }
    // 103 in total. The count keeps the loop from passing when both sides wrongly agree that a key
    // is unknown.
    EXPECT_EQ(known, 26 + 10 + 24 + 43); // letters, digits, F1-F24 and the named keys
}

// Several Qt forms can share one code, so only the direction from Qt is checked. Shift+8 arrives
// as Asterisk and must give 0x2000 + 0x38, whereas Asterisk with KeypadModifier is 0x6A.
TEST(ShortcutQt, ShiftedSymbolsNameTheirKeyAndMetaIsRefused) {
    const struct {
        QKeyCombination Combination;
        std::optional<int> Expected;
    } cases[] = {
        {Qt::ShiftModifier | Qt::Key_Exclam, 0x2031},   // Shift+1 as Qt reports it
        {Qt::ShiftModifier | Qt::Key_Asterisk, 0x2038}, // Shift+8, not the keypad's *
        {Qt::ShiftModifier | Qt::Key_Colon, 0x20BA},    // Shift+;
        {Qt::ShiftModifier | Qt::Key_Backtab, 0x2009},  // Shift+Tab
        {Qt::KeypadModifier | Qt::Key_Enter, 0x000D},   // the keypad's Enter is Enter
        {Qt::MetaModifier | Qt::Key_Z, std::nullopt},   // no bit for the Windows key
        {QKeyCombination(Qt::Key_Shift), std::nullopt}, // a modifier on its own
        {QKeyCombination(Qt::Key_F25), std::nullopt},   {QKeyCombination(Qt::Key_unknown), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = ShortcutFromQt(c.Combination);
        // Once both sides agree on having a value, the dereferences below are valid.
        ASSERT_EQ(value.has_value(), c.Expected.has_value())
            << QKeySequence(c.Combination).toString().toStdString();
        if (value) {
            EXPECT_EQ(value->Value(), *c.Expected);
        }
    }
    EXPECT_FALSE(ShortcutToQt(TShortcutValue(0)).has_value());
    EXPECT_FALSE(ShortcutToQt(TShortcutValue(0x1FFF)).has_value());
}

} // namespace
} // namespace murmex
