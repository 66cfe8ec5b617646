#include "ui/desktop/X11HotKey.h"

#include "ui/desktop/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace murmex {
namespace {

constexpr xcb_keysym_t kNumLock = 0xFF7F;
constexpr xcb_keysym_t kScrollLock = 0xFF14;

// Every keycode whose keysyms include the given one, and the keyboard map it was found in.
class TKeyboardMap {
public:
    explicit TKeyboardMap(xcb_connection_t* connection) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        FMin = setup->min_keycode;
        // The range includes both ends: keycodes 8 to 255 make 248, which still fits the byte the
        // request takes.
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        FReply.reset(xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, FMin, count), nullptr));
    }

    // The server sends one flat list with perCode keysyms for each keycode in turn. With FMin 8
    // and 7 keysyms per code, index 200 belongs to keycode 8 + 200 / 7 = 36. Entries of one
    // keycode are neighbours, so comparing with the last one found is enough to keep out
    // duplicates. A failed reply gives an empty list.
    std::vector<std::uint8_t> KeycodesOf(xcb_keysym_t keysym) const {
        std::vector<std::uint8_t> keycodes;
        if (!FReply)
            return keycodes;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(FReply.get());
        const int perCode = FReply->keysyms_per_keycode;
        const int total = xcb_get_keyboard_mapping_keysyms_length(FReply.get());
        for (int i = 0; perCode > 0 && i < total; ++i)
            if (syms[i] == keysym) {
                const auto keycode = static_cast<std::uint8_t>(FMin + i / perCode);
                if (keycodes.empty() || keycodes.back() != keycode)
                    keycodes.push_back(keycode);
            }
        return keycodes;
    }

private:
    std::uint8_t FMin = 0;
    TXcbReply<xcb_get_keyboard_mapping_reply_t> FReply;
};

// The modifier bit a lock key sets, read from the server's modifier map (0 when the key sets none).
std::uint16_t ModifierOf(xcb_connection_t* connection, const std::vector<std::uint8_t>& keycodes) {
    TXcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return 0;
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            for (std::uint8_t keycode : keycodes)
                if (map[modifier * perModifier + i] == keycode)
                    return static_cast<std::uint16_t>(1u << modifier);
    return 0;
}

// Each combination of the lock bits, so the key works whatever locks are on.
std::vector<std::uint16_t> LockCombinations(std::uint16_t caps, std::uint16_t num, std::uint16_t scroll) {
    std::vector<std::uint16_t> masks;
    for (int bits = 0; bits < 8; ++bits) {
        // A lock without a modifier bit is 0 and makes combinations repeat: caps 0x02, num 0x10
        // and scroll 0 leave four masks, 0x00, 0x02, 0x10 and 0x12.
        const auto mask = static_cast<std::uint16_t>(((bits & 1) ? caps : 0) | ((bits & 2) ? num : 0) |
                                                     ((bits & 4) ? scroll : 0));
        bool seen = false;
        for (std::uint16_t m : masks)
            seen = seen || m == mask;
        if (!seen)
            masks.push_back(mask);
    }
    return masks;
}

} // namespace

TX11HotKey::TX11HotKey() {
    FConnection = QtX11Connection();
    if (FConnection)
        qGuiApp->installNativeEventFilter(this);
}

TX11HotKey::~TX11HotKey() {
    Ungrab();
}

bool TX11HotKey::SetSysHotKey(TShortcutValue value) {
    Ungrab();
    FHotKey = value;
    if (!FConnection || value.IsEmpty())
        return false;
    const bool grabbed = Grab();
    if (!grabbed && value.IsKnownKey())
        std::fprintf(stderr, "murmex-chat: the hot key %s is held by another program\n",
                     value.Text().c_str());
    return grabbed;
}

bool TX11HotKey::Grab() {
    const auto key = FHotKey.ToX11();
    if (!key)
        return false;
    const TKeyboardMap keyboard(FConnection);
    FKeycodes = keyboard.KeycodesOf(key->Keysym);
    if (FKeycodes.empty())
        return false;
    FModifiers = key->Modifiers;
    const auto caps = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK);
    const std::uint16_t num = ModifierOf(FConnection, keyboard.KeycodesOf(kNumLock));
    const std::uint16_t scroll = ModifierOf(FConnection, keyboard.KeycodesOf(kScrollLock));
    FLockMask = static_cast<std::uint16_t>(caps | num | scroll);

    struct TPending {
        TGrab Grab;
        xcb_void_cookie_t Cookie;
    };
    std::vector<TPending> pending;
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(FConnection)); roots.rem;
         xcb_screen_next(&roots))
        for (std::uint8_t keycode : FKeycodes)
            for (std::uint16_t locks : LockCombinations(caps, num, scroll)) {
                const TGrab grab{roots.data->root, keycode, static_cast<std::uint16_t>(FModifiers | locks)};
                // Presses go to the root window, not to whichever of our windows has the focus, so the
                // combination never also reaches the editor.
                pending.push_back(
                    {grab, xcb_grab_key_checked(FConnection, 0, grab.Root, grab.Modifiers, grab.Keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
            }
    bool all = true;
    for (const TPending& p : pending) {
        if (TXcbReply<xcb_generic_error_t> error{xcb_request_check(FConnection, p.Cookie)})
            all = false;
        else
            FGrabs.push_back(p.Grab);
    }
    if (!all)
        Ungrab(); // half a grab would work with some locks only: a puzzle for the user
    return all;
}

void TX11HotKey::Ungrab() {
    if (!FConnection)
        return;
    for (const TGrab& grab : FGrabs)
        xcb_ungrab_key(FConnection, grab.Keycode, grab.Root, grab.Modifiers);
    // A round trip, not a flush: the key must be free for another program, or another value of ours, once
    // this returns, and the server reads each client's requests in its own time.
    if (!FGrabs.empty())
        std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    FGrabs.clear();
}

bool TX11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (FGrabs.empty() || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is not part of the type.
    const int type = event->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY) {
        // The keyboard map changed (another layout, a lock moved): grab the same value anew.
        const TShortcutValue value = FHotKey;
        SetSysHotKey(value);
        return false; // Qt updates its own keymap from the same event
    }
    if (type != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    bool ours = false;
    for (const TGrab& grab : FGrabs)
        ours = ours || (grab.Root == press->event && grab.Keycode == press->detail);
    // The low byte holds the modifiers; mouse buttons and the keyboard group sit above it. For a
    // Ctrl combination with Num Lock on, state 0x14 without a lock mask of 0x12 leaves 0x04, equal
    // to FModifiers.
    const auto keyState = static_cast<std::uint16_t>(press->state & 0xFF & ~FLockMask);
    if (!ours || keyState != FModifiers)
        return false;
    if (OnActivated)
        OnActivated();
    // True ends the event's way here, so Qt does not handle the press as ordinary typing.
    return true;
}

} // namespace murmex
