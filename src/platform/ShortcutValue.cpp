/*
 * Converts the stored 16-bit shortcut to and from X11 keysyms with modifier masks, and turns it
 * into display text. Letters, digits and function keys are converted by arithmetic; the remaining
 * keys go through one table, searched by virtual key or by keysym. Both directions use the same
 * ranges and rows, so a known key sent through ToX11 and back through FromX11 yields the same
 * value. A key outside these sets gives an empty string or an empty optional.
 */
#include "platform/ShortcutValue.h"

namespace murmex {
namespace {

// No virtual key or keysym may appear in two rows, since both searches stop at the first match.
// Rows must also stay out of the letter, digit and function-key ranges, which the conversions test
// before the table.
struct TKeyRow {
    int VirtualKey;
    std::uint32_t Keysym;
    const char* Name;
};

// The keys a user can press for the hot key: US layout, Windows virtual-key codes, X11 keysyms.
constexpr TKeyRow kNamedKeys[] = {
    {0x08, 0xFF08, "BkSp"},
    {0x09, 0xFF09, "Tab"},
    {0x0D, 0xFF0D, "Enter"},
    {0x13, 0xFF13, "Pause"},
    {0x1B, 0xFF1B, "Esc"},
    {0x20, 0x0020, "Space"},
    {0x21, 0xFF55, "PgUp"},
    {0x22, 0xFF56, "PgDn"},
    {0x23, 0xFF57, "End"},
    {0x24, 0xFF50, "Home"},
    {0x25, 0xFF51, "Left"},
    {0x26, 0xFF52, "Up"},
    {0x27, 0xFF53, "Right"},
    {0x28, 0xFF54, "Down"},
    {0x2D, 0xFF63, "Ins"},
    {0x2E, 0xFFFF, "Del"},
    // The keypad's digits and operators (VK_NUMPAD0 .. VK_DIVIDE); its digits follow below.
    {0x6A, 0xFFAA, "Num *"},
    {0x6B, 0xFFAB, "Num +"},
    {0x6C, 0xFFAC, "Num ,"},
    {0x6D, 0xFFAD, "Num -"},
    {0x6E, 0xFFAE, "Num ."},
    {0x6F, 0xFFAF, "Num /"},
    // The punctuation keys of a US layout (VK_OEM_*).
    {0xBA, 0x003B, ";"},
    {0xBB, 0x003D, "="},
    {0xBC, 0x002C, ","},
    {0xBD, 0x002D, "-"},
    {0xBE, 0x002E, "."},
    {0xBF, 0x002F, "/"},
    {0xC0, 0x0060, "`"},
    {0xDB, 0x005B, "["},
    {0xDC, 0x005C, "\\"},
    {0xDD, 0x005D, "]"},
    {0xDE, 0x0027, "'"},
    {0x60, 0xFFB0, "Num 0"},
    {0x61, 0xFFB1, "Num 1"},
    {0x62, 0xFFB2, "Num 2"},
    {0x63, 0xFFB3, "Num 3"},
    {0x64, 0xFFB4, "Num 4"},
    {0x65, 0xFFB5, "Num 5"},
    {0x66, 0xFFB6, "Num 6"},
    {0x67, 0xFFB7, "Num 7"},
    {0x68, 0xFFB8, "Num 8"},
    {0x69, 0xFFB9, "Num 9"},
};

constexpr int kFirstFunctionKey = 0x70; // VK_F1
constexpr int kFunctionKeys = 24;
// The keysyms run in step with the virtual keys: F5 is 0x74, 4 above F1, so its keysym is 0xFFBE +
// 4 = 0xFFC2.
constexpr std::uint32_t kKeysymF1 = 0xFFBE;

const TKeyRow* FindByVirtualKey(int vk) {
    for (const auto& row : kNamedKeys)
        if (row.VirtualKey == vk)
            return &row;
    return nullptr;
}

const TKeyRow* FindByKeysym(std::uint32_t keysym) {
    for (const auto& row : kNamedKeys)
        if (row.Keysym == keysym)
            return &row;
    return nullptr;
}

// Only the capitals' codes count as letters here: 'a' is 0x61, which is the virtual key of "Num 1"
// in the table.
bool IsLetter(int vk) {
    return vk >= 'A' && vk <= 'Z';
}
bool IsDigit(int vk) {
    return vk >= '0' && vk <= '9';
}
bool IsFunctionKey(int vk) {
    return vk >= kFirstFunctionKey && vk < kFirstFunctionKey + kFunctionKeys;
}

} // namespace

bool TShortcutValue::IsKnownKey() const {
    const int vk = KeyCode();
    return IsLetter(vk) || IsDigit(vk) || IsFunctionKey(vk) || FindByVirtualKey(vk) != nullptr;
}

// Letter and digit codes equal their ASCII characters, so the code itself is the name. Function
// keys count from 1: 0x7B - 0x70 + 1 gives "F12".
std::string TShortcutValue::KeyName() const {
    const int vk = KeyCode();
    if (IsLetter(vk) || IsDigit(vk))
        return std::string(1, static_cast<char>(vk));
    if (IsFunctionKey(vk))
        return "F" + std::to_string(vk - kFirstFunctionKey + 1);
    if (const TKeyRow* row = FindByVirtualKey(vk))
        return row->Name;
    return {};
}

// For example 0x6041 holds 0x2000, 0x4000 and 0x41, which gives "Shift+Ctrl+A".
std::string TShortcutValue::Text() const {
    std::string name = KeyName();
    // Tested before the modifiers are added, so that a value of modifiers alone, such as 0x2000,
    // gives no dangling "Shift+".
    if (name.empty())
        return {};
    std::string text;
    if (HasShift())
        text += "Shift+";
    if (HasCtrl())
        text += "Ctrl+";
    if (HasAlt())
        text += "Alt+";
    return text + name;
}

// For example 0xC05A (Ctrl, Alt and 'Z') becomes keysym 0x7A with modifiers 0x0004 | 0x0008 =
// 0x000C.
std::optional<TX11Key> TShortcutValue::ToX11() const {
    const int vk = KeyCode();
    TX11Key key;
    if (IsLetter(vk))
        key.Keysym = static_cast<std::uint32_t>(vk - 'A' + 'a'); // the unshifted keysym names the key
    else if (IsDigit(vk))
        key.Keysym = static_cast<std::uint32_t>(vk);
    else if (IsFunctionKey(vk))
        key.Keysym = kKeysymF1 + static_cast<std::uint32_t>(vk - kFirstFunctionKey);
    else if (const TKeyRow* row = FindByVirtualKey(vk))
        key.Keysym = row->Keysym;
    else
        return std::nullopt;
    if (HasShift())
        key.Modifiers |= x11Shift;
    if (HasCtrl())
        key.Modifiers |= x11Control;
    if (HasAlt())
        key.Modifiers |= x11Alt;
    return key;
}

std::optional<TShortcutValue> TShortcutValue::FromX11(std::uint32_t keysym, std::uint16_t modifiers) {
    int vk = 0;
    // Both cases of a letter lead to one virtual key. A capital keysym does not imply Shift; only
    // the modifier mask sets it.
    if (keysym >= 'a' && keysym <= 'z')
        vk = static_cast<int>(keysym - 'a' + 'A');
    else if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9'))
        vk = static_cast<int>(keysym);
    else if (keysym >= kKeysymF1 && keysym < kKeysymF1 + kFunctionKeys)
        vk = kFirstFunctionKey + static_cast<int>(keysym - kKeysymF1);
    else if (const TKeyRow* row = FindByKeysym(keysym))
        vk = row->VirtualKey;
    else
        return std::nullopt;
    // The largest key code reached here is 0xDE, well inside the low 13 bits, so the flags can be
    // added without touching the key.
    if (modifiers & x11Shift)
        vk |= scShift;
    if (modifiers & x11Control)
        vk |= scCtrl;
    if (modifiers & x11Alt)
        vk |= scAlt;
    return TShortcutValue(vk);
}

} // namespace murmex
