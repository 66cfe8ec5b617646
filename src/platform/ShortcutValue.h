#pragma once
// The stored hot key: a 16-bit shortcut whose low 13 bits hold a Windows virtual-key code, with one bit each
// for Shift, Ctrl and Alt. Windows peers and settings files carry this form, so it stays the one we store;
// the X11 grab, Qt's key fields and the status panel convert from and to it here.
#include <cstdint>
#include <optional>
#include <string>

namespace murmex {

// An X11 key as the server names it: a keysym and a modifier mask with X11's own bit values.
struct TX11Key {
    std::uint32_t Keysym = 0;
    std::uint16_t Modifiers = 0;
    bool operator==(const TX11Key&) const = default;
};

class TShortcutValue {
public:
    static constexpr int scKeyMask = 0x1FFF;
    static constexpr int scShift = 0x2000;
    static constexpr int scCtrl = 0x4000;
    static constexpr int scAlt = 0x8000;

    // X11's ShiftMask, ControlMask and Mod1Mask (Alt on every usual keymap).
    static constexpr std::uint16_t x11Shift = 0x0001;
    static constexpr std::uint16_t x11Control = 0x0004;
    static constexpr std::uint16_t x11Alt = 0x0008;

    constexpr TShortcutValue() = default;
    // Bits above the 16 of the stored form are dropped, as a 16-bit field would.
    constexpr explicit TShortcutValue(int value) : FValue(static_cast<std::uint16_t>(value & 0xFFFF)) {}

    constexpr int Value() const { return FValue; }
    constexpr int KeyCode() const { return FValue & scKeyMask; }
    constexpr bool HasShift() const { return (FValue & scShift) != 0; }
    constexpr bool HasCtrl() const { return (FValue & scCtrl) != 0; }
    constexpr bool HasAlt() const { return (FValue & scAlt) != 0; }
    constexpr bool IsEmpty() const { return FValue == 0; }
    constexpr bool operator==(const TShortcutValue&) const = default;

    // Whether the key code is one the key table knows; the rest converts to nothing.
    bool IsKnownKey() const;
    // The key's name without modifiers ("Z", "F12", "PgUp", "Num 5"); empty for an unknown key.
    std::string KeyName() const;
    // The status panel's form: "Shift+", "Ctrl+", "Alt+" as present, then the key's name; empty when the key
    // is unknown or the value is 0.
    std::string Text() const;

    std::optional<TX11Key> ToX11() const;
    // Lock and other modifier bits in the mask are ignored; an unknown keysym gives nothing.
    static std::optional<TShortcutValue> FromX11(std::uint32_t keysym, std::uint16_t modifiers);

private:
    std::uint16_t FValue = 0;
};

} // namespace murmex
