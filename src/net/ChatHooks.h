#pragma once
// The chat engine's window hooks: everything it shows or asks of the user. The window binds them; an unbound
// hook does nothing, so the engine runs without any window (tests, the headless peer).
#include "net/IMessageEditor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace murmex {

enum TChatState : std::uint8_t {
    csReady = 0,        // registered and idle; incoming messages are checked against the contact list
    csConnecting = 1,   // socket opened, not registered (nick dialog open, or after a rejected nick)
    csStarting = 2,     // window created, socket not opened yet
    csRegistering = 3,  // nick query sent, waiting 500 ms for an objection
    csInterrogating = 4 // list query sent, collecting replies for 1000 ms
};

// The state's name where a script reads it (the peer's events, the window's script input).
constexpr std::string_view ChatStateName(TChatState state) {
    switch (state) {
    case csReady:
        return "ready";
    case csConnecting:
        return "connecting";
    case csStarting:
        return "starting";
    case csRegistering:
        return "registering";
    case csInterrogating:
        return "interrogating";
    }
    return "unknown";
}

// The two consoles: Conference (edGeneral) and Private (edPrivate).
enum class TConsole { Conference, Private };

// One message line for a console. Nick, recipient and text are already decoded from the ANSI code page.
struct TChatLine {
    TConsole Console = TConsole::Conference;
    bool WithTime = true;
    std::uint32_t Color = 0; // 0x00BBGGRR
    std::u16string Nick;
    std::u16string Recipient;
    std::u16string Text;
    bool IsPrivate = false;
    bool IsOwn = false;
};

// Runs a hook when it is bound; an unbound hook does nothing.
template <typename THook, typename... TArgs> void CallHook(const THook& hook, TArgs&&... args) {
    if (hook)
        hook(std::forward<TArgs>(args)...);
}

// The text of a network error line: the "Network error!" title (text kTextNetworkError), the message and
// " #" with the error code.
inline std::u16string NetworkErrorText(const std::u16string& title, const std::u16string& message, int code) {
    std::u16string number;
    for (char digit : std::to_string(code))
        number += static_cast<char16_t>(digit);
    return title + u" " + message + u" #" + number;
}

struct TChatHooks {
    std::function<void(const TChatLine& line)> AddChatLine;
    // Entering and leaving notices.
    std::function<void(TConsole console, bool withTime, const std::u16string& text)> AddNoticeLine;
    // A network error line: the console puts "Network error!" in front and " #code" after the message.
    // intoView: shown even while the user holds the console where it is (a lost control message).
    std::function<void(TConsole console, const std::u16string& message, int code, bool intoView)>
        AddErrorLine;
    // The own mkEnter did not come back: one line for the Conference console, and the likely causes with
    // what to check for the address panel's tooltip. Passed: it came back after all (the tooltip goes).
    std::function<void(const std::u16string& line, const std::u16string& advice)> NetworkSelfTestFailed;
    std::function<void()> NetworkSelfTestPassed;
    // The network under the peer changed and has settled: the transport's own address may be another now.
    std::function<void()> NetworkChanged;
    // A message arrived (the line AddChatLine was given): the tab blinks when not shown, the desktop may
    // be told.
    std::function<void(const TChatLine& line)> NotifyConferenceMessage;
    std::function<void(const TChatLine& line)> NotifyPrivateMessage;
    // The window flashes its taskbar entry when it is not active and not hidden by the antiboss action.
    std::function<void()> FlashTaskbarButton;
    // Modal: returns when the dialog has stored user_name and user_gender. The short form asks nick and
    // gender only. Events (the receive loop) keep running while it is open; the engine never opens it twice.
    std::function<void(bool shortForm)> ShowNickDialog;
    // The state changed (the engine holds it): show its text in the status bar.
    std::function<void(TChatState state)> SetChatState;
    std::function<void()> ShowNicInStatusBar;
    std::function<void()> FocusEditor;
    // Modal warning box (the nick clash), application title as caption.
    std::function<void(const std::u16string& text)> ShowWarning;
    std::function<void()> UpdateEditCommands;
    // The missing-recipient hint over the editor, replacing one still shown; the window takes it away.
    std::function<void(const std::u16string& text)> PrivateHint;
};

} // namespace murmex
