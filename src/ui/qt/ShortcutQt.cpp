/*
 * Translates a stored hot key into Qt's key and modifiers and back. Both directions share one
 * table and the same ranges for letters, digits, function keys and keypad digits; the way back
 * also reads a second table of shifted symbols. A stored key that the code knows therefore
 * survives the round trip, while several Qt keys can end in one stored key.
 */
#include "ui/qt/ShortcutQt.h"

#include <utility>

namespace murmex {
namespace {

// Keypad is part of the match: Qt has one Key_Minus for both minus keys, and the flag separates
// 0x6D on the keypad from 0xBD on the main block.
struct TQtKeyRow {
    int VirtualKey;
    Qt::Key Key;
    bool Keypad;
};

// The keys outside the ranges that the code computes. A virtual key stands here once, and so does
// a pair of Key and Keypad; a repeated one would make the two directions disagree.
constexpr TQtKeyRow kQtKeys[] = {
    {0x08, Qt::Key_Backspace, false}, {0x09, Qt::Key_Tab, false},          {0x0D, Qt::Key_Return, false},
    {0x13, Qt::Key_Pause, false},     {0x1B, Qt::Key_Escape, false},       {0x20, Qt::Key_Space, false},
    {0x21, Qt::Key_PageUp, false},    {0x22, Qt::Key_PageDown, false},     {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},      {0x25, Qt::Key_Left, false},         {0x26, Qt::Key_Up, false},
    {0x27, Qt::Key_Right, false},     {0x28, Qt::Key_Down, false},         {0x2D, Qt::Key_Insert, false},
    {0x2E, Qt::Key_Delete, false},    {0x6A, Qt::Key_Asterisk, true},      {0x6B, Qt::Key_Plus, true},
    {0x6C, Qt::Key_Comma, true},      {0x6D, Qt::Key_Minus, true},         {0x6E, Qt::Key_Period, true},
    {0x6F, Qt::Key_Slash, true},      {0xBA, Qt::Key_Semicolon, false},    {0xBB, Qt::Key_Equal, false},
    {0xBC, Qt::Key_Comma, false},     {0xBD, Qt::Key_Minus, false},        {0xBE, Qt::Key_Period, false},
    {0xBF, Qt::Key_Slash, false},     {0xC0, Qt::Key_QuoteLeft, false},    {0xDB, Qt::Key_BracketLeft, false},
    {0xDC, Qt::Key_Backslash, false}, {0xDD, Qt::Key_BracketRight, false}, {0xDE, Qt::Key_Apostrophe, false},
};

// What Qt reports for a key pressed with Shift on a US layout, and the key itself.
constexpr std::pair<Qt::Key, int> kShiftedSymbols[] = {
    {Qt::Key_ParenRight, '0'},  {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},      {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},   {Qt::Key_Colon, 0xBA},      {Qt::Key_Plus, 0xBB},
    {Qt::Key_Less, 0xBC},       {Qt::Key_Underscore, 0xBD}, {Qt::Key_Greater, 0xBE},
    {Qt::Key_Question, 0xBF},   {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Bar, 0xDC},        {Qt::Key_BraceRight, 0xDD}, {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Backtab, 0x09},    {Qt::Key_Enter, 0x0D},
};

constexpr int kVkF1 = 0x70;
constexpr int kVkNumpad0 = 0x60;

// The order of the lookups matters: a keypad asterisk finds its row in kQtKeys and gives 0x6A,
// while one typed with Shift matches no row there and falls through to kShiftedSymbols, which
// gives '8'.
std::optional<int> VirtualKeyOf(Qt::Key key, bool keypad) {
    const int k = static_cast<int>(key);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k; // Qt's letter codes are the upper-case ASCII letters, as are the virtual keys
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? kVkNumpad0 + (k - Qt::Key_0) : k;
    // F5 lies four past F1 in both notations, so it gives 0x70 + 4 = 0x74.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return kVkF1 + (k - Qt::Key_F1);
    for (const auto& row : kQtKeys)
        if (row.Key == key && row.Keypad == keypad)
            return row.VirtualKey;
    // The keypad flag is not compared here, so the keypad's Enter gives the same 0x0D as Return.
    for (const auto& [symbol, vk] : kShiftedSymbols)
        if (symbol == key)
            return vk;
    return std::nullopt;
}

} // namespace

std::optional<QKeyCombination> ShortcutToQt(TShortcutValue value) {
    const int vk = value.KeyCode();
    Qt::Key key = Qt::Key_unknown;
    bool keypad = false;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        key = static_cast<Qt::Key>(vk);
    else if (vk >= kVkF1 && vk < kVkF1 + 24)
        key = static_cast<Qt::Key>(Qt::Key_F1 + (vk - kVkF1));
    else if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) {
        // 0x65 becomes Key_5 with the keypad flag; without the flag it would mean the 5 of the
        // main row.
        key = static_cast<Qt::Key>(Qt::Key_0 + (vk - kVkNumpad0));
        keypad = true;
    } else {
        for (const auto& row : kQtKeys)
            if (row.VirtualKey == vk) {
                key = row.Key;
                keypad = row.Keypad;
            }
    }
    if (key == Qt::Key_unknown)
        return std::nullopt;
    Qt::KeyboardModifiers modifiers;
    if (value.HasShift())
        modifiers |= Qt::ShiftModifier;
    if (value.HasCtrl())
        modifiers |= Qt::ControlModifier;
    if (value.HasAlt())
        modifiers |= Qt::AltModifier;
    if (keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeyCombination(modifiers, key);
}

std::optional<TShortcutValue> ShortcutFromQt(QKeyCombination combination) {
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::MetaModifier)
        return std::nullopt; // the stored form has no bit for it
    // The keypad flag is spent on choosing the key code and sets no bit of its own; ShortcutToQt
    // derives it from the code again.
    const std::optional<int> vk = VirtualKeyOf(combination.key(), (modifiers & Qt::KeypadModifier) != 0);
    if (!vk)
        return std::nullopt;
    // Shift stays beside the unshifted key: Shift+1 arrives as Key_Exclam with ShiftModifier and
    // becomes '1' with scShift.
    int value = *vk;
    if (modifiers & Qt::ShiftModifier)
        value |= TShortcutValue::scShift;
    if (modifiers & Qt::ControlModifier)
        value |= TShortcutValue::scCtrl;
    if (modifiers & Qt::AltModifier)
        value |= TShortcutValue::scAlt;
    return TShortcutValue(value);
}

} // namespace murmex
