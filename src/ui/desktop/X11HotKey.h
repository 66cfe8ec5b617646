#pragma once
// The system-wide hot key on X11: the key combination is grabbed on the root window, so its press reaches
// the chat whichever program has the keyboard. On other platforms (Wayland, offscreen) nothing is grabbed,
// but the value is still held, so the status panel can show it.
#include "platform/ShortcutValue.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

struct xcb_connection_t;

namespace murmex {

class TX11HotKey final : public QAbstractNativeEventFilter {
public:
    // Takes Qt's own X11 connection when the application runs on xcb; otherwise the object holds values only.
    TX11HotKey();
    ~TX11HotKey() override;
    TX11HotKey(const TX11HotKey&) = delete;
    TX11HotKey& operator=(const TX11HotKey&) = delete;

    // Releases the previous key and grabs the new one; the value is kept whether or not the grab worked.
    // A combination another program holds is not an error to the caller (true only when grabbed), but one
    // line on standard error tells a user why the key does nothing.
    bool SetSysHotKey(TShortcutValue value);
    TShortcutValue HotKey() const { return FHotKey; }
    bool IsGrabbed() const { return !FGrabs.empty(); }
    // Whether this platform can grab at all.
    bool IsAvailable() const { return FConnection != nullptr; }

    // Runs when the grabbed combination is pressed (the window's DoSysHotkey).
    std::function<void()> OnActivated;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct TGrab {
        std::uint32_t Root;
        std::uint8_t Keycode;
        std::uint16_t Modifiers;
    };

    void Ungrab();
    bool Grab();

    xcb_connection_t* FConnection = nullptr;
    TShortcutValue FHotKey;
    std::vector<TGrab> FGrabs;
    std::vector<std::uint8_t> FKeycodes; // every keycode that produces the key's keysym
    std::uint16_t FModifiers = 0;        // Shift, Control, Mod1 as the press must show them
    std::uint16_t FLockMask = 0;         // Caps, Num and Scroll Lock bits, ignored when matching
};

} // namespace murmex
