/*
 * Runs a private Xvfb as a child process and drives it over one xcb connection. The constructor
 * forks the server, learns its display number through a pipe and connects; the other methods send
 * requests on that connection, so IsRunning must be true before they are called. The window
 * manager and the tray are further children, started through one helper that polls a readiness
 * check. Input and window manager messages end in a round trip, which proves that the server has
 * handled them but not that another client has reacted. The destructor ends the children and reaps
 * them.
 */
#include "XvfbServer.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace murmex::test {

TXvfbServer::TXvfbServer(const char* screen) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the programs started here; only the child's copy
    // on descriptor 3 is meant to survive the exec.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    FPid = fork();
    if (FPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its servers along
        dup2(fds[1], 3);                  // dup2 clears close-on-exec on the copy
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen,
              static_cast<char*>(nullptr));
        // Reached only if the exec failed. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    // With the parent's write end closed, a server that dies early gives end of file on the read
    // at once instead of a full timeout.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // Xvfb picks a free display and writes its number and a newline to the descriptor. The ten
    // seconds apply to each byte, not to the whole number; the bytes "4", "2" and newline give the
    // display ":42".
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // No number means a timeout or a server that ended. FPid stays set, so the destructor still
    // ends and reaps the child.
    if (number.empty())
        return;
    FDisplay = ":" + number;
    FConnection = xcb_connect(FDisplay.c_str(), nullptr);
    // xcb_connect returns an object even on failure, and that object must be released too. The
    // null left behind is what makes IsRunning false.
    if (xcb_connection_has_error(FConnection)) {
        xcb_disconnect(FConnection);
        FConnection = nullptr;
    }
}

// The clients go before the server they are connected to. The tests for a positive pid matter
// because kill with -1 would signal every process this user may signal, and each waitpid keeps a
// zombie from staying behind.
TXvfbServer::~TXvfbServer() {
    if (FTrayPid > 0) {
        kill(FTrayPid, SIGTERM);
        waitpid(FTrayPid, nullptr, 0);
    }
    if (FWmPid > 0) {
        kill(FWmPid, SIGTERM);
        waitpid(FWmPid, nullptr, 0);
    }
    if (FConnection)
        xcb_disconnect(FConnection);
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
}

void TXvfbServer::Kill() {
    if (FConnection)
        xcb_disconnect(FConnection);
    FConnection = nullptr;
    if (FPid > 0) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    // Keeps the destructor from signalling a pid that is already reaped and may have been reused.
    // The window manager and tray pids stay set for the destructor to reap.
    FPid = -1;
}

std::uint32_t TXvfbServer::Root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
}

std::uint8_t TXvfbServer::KeycodeOf(std::uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(FConnection);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(
            FConnection, xcb_get_keyboard_mapping(FConnection, setup->min_keycode, count), nullptr),
        &std::free);
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int total = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    // The table holds keysyms_per_keycode entries for each keycode, starting at min_keycode. With
    // 7 entries a key and a first keycode of 8, index 15 belongs to keycode 8 + 15 / 7 = 10. The
    // column is dropped, so a shifted symbol yields its key without the Shift.
    for (int i = 0; i < total; ++i)
        if (syms[i] == keysym)
            return static_cast<std::uint8_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
    return 0;
}

void TXvfbServer::Chord(std::initializer_list<std::uint32_t> keysyms) const {
    std::vector<std::uint8_t> keys;
    // The keycodes are looked up before the first press, so no round trip falls between the key
    // events.
    for (std::uint32_t keysym : keysyms)
        keys.push_back(KeycodeOf(keysym));
    for (std::uint8_t key : keys)
        xcb_test_fake_input(FConnection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        xcb_test_fake_input(FConnection, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
}

std::uint16_t TXvfbServer::ModifierState() const {
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(FConnection, xcb_query_pointer(FConnection, Root()), nullptr), &std::free);
    // The low eight bits are the modifiers, Shift to Mod5; the pointer buttons lie above them and
    // are cut off. A failed query also reads as 0.
    return reply ? static_cast<std::uint16_t>(reply->mask & 0xFF) : 0;
}

void TXvfbServer::Sync() const {
    // Any request with a reply would do: waiting for it flushes xcb's buffer, and the server
    // handles one connection's requests in order.
    std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
}

std::uint32_t TXvfbServer::Atom(const char* name) const {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

bool TXvfbServer::StartClient(pid_t& pid, const std::vector<const char*>& argv,
                              const std::function<bool()>& ready) {
    // Checking in the parent reports a program that is not installed without a fork or a wait.
    if (!IsRunning() || access(argv[0], X_OK) != 0)
        return false;
    pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its servers along
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setenv("DISPLAY", FDisplay.c_str(), 1);
        std::vector<char*> args;
        for (const char* arg : argv)
            args.push_back(const_cast<char*>(arg));
        // execv finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // A bounded wait on a program starting.
    for (int i = 0; i < 500; ++i) {
        if (ready())
            return true;
        // A client that ended is reaped here, and its pid is cleared so that the destructor does
        // not signal it.
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        poll(nullptr, 0, 20);
    }
    return false;
}

bool TXvfbServer::StartWindowManager() {
    // Up once it has named itself on the root window.
    return StartClient(FWmPid, {"/usr/bin/openbox", "--sm-disable"}, [this] {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(FConnection,
                                   xcb_get_property(FConnection, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"),
                                                    XCB_ATOM_WINDOW, 0, 1),
                                   nullptr),
            &std::free);
        // An absent property still gets a reply, but with length 0; one window id is 4 bytes.
        return reply && xcb_get_property_value_length(reply.get()) == 4;
    });
}

bool TXvfbServer::StartTray() {
    // Up once it owns the tray's selection.
    return StartClient(
        FTrayPid,
        {"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height",
         "32", "--SetDockType", "true", "--transparent", "false", "--tint", "0xC0C0C0"},
        [this] {
            std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
                xcb_get_selection_owner_reply(
                    FConnection, xcb_get_selection_owner(FConnection, Atom("_NET_SYSTEM_TRAY_S0")), nullptr),
                &std::free);
            return reply && reply->owner != XCB_NONE;
        });
}

void TXvfbServer::Click(int x, int y, std::uint8_t button) const {
    // The motion comes first because button events take effect wherever the pointer is. Detail 0
    // makes the coordinates absolute on the root window.
    xcb_test_fake_input(FConnection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root(),
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    xcb_test_fake_input(FConnection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(FConnection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
}

void TXvfbServer::RequestMinimize(std::uint32_t window) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_CHANGE_STATE");
    event.data.data32[0] = 3; // IconicState
    // The message goes to the root window with the masks a window manager listens on, while
    // event.window names the window meant. The window manager may act after this returns, so
    // callers have to wait for the effect.
    xcb_send_event(FConnection, 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    Sync();
}

bool TXvfbServer::IsListedClient(std::uint32_t window) const {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            FConnection,
            xcb_get_property(FConnection, 0, Root(), Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096),
            nullptr),
        &std::free);
    if (!reply)
        return false;
    // The length is in bytes and an id takes 4, so 12 bytes are three windows. An empty list
    // leaves both ends equal and gives false.
    const auto* windows = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(windows, windows + count, window) != windows + count;
}

bool TXvfbServer::IsViewable(std::uint32_t window) const {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(FConnection, xcb_get_window_attributes(FConnection, window), nullptr),
        &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool TXvfbServer::HasKeyboardFocus(std::uint32_t window) const {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr), &std::free);
    if (!focus)
        return false;
    // The focus may sit on a descendant of the window, so the walk climbs from the focused window
    // through its parents. It stops below the root, or at once when nothing holds the focus or it
    // follows the pointer.
    for (xcb_window_t at = focus->focus; at != XCB_NONE && at != XCB_INPUT_FOCUS_POINTER_ROOT;) {
        if (at == window)
            return true;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(FConnection, xcb_query_tree(FConnection, at), nullptr), &std::free);
        if (!tree || tree->parent == tree->root)
            return false;
        at = tree->parent;
    }
    return false;
}

bool TXvfbServer::TypeInto(std::uint32_t window, std::uint32_t keysym) const {
    // Up to 250 waits of 20 ms, about five seconds. The check after the loop tells a focus that
    // came from a wait that ran out.
    for (int i = 0; i < 250 && !HasKeyboardFocus(window); ++i)
        poll(nullptr, 0, 20);
    if (!HasKeyboardFocus(window))
        return false;
    Chord({keysym});
    return true;
}

void TXvfbServer::ReportMinimized(std::uint32_t window, bool minimized) const {
    const std::uint32_t wmState = Atom("WM_STATE");
    // WM_STATE holds two 32-bit values, the state and an icon window, and is its own property
    // type.
    const std::uint32_t iccc[2] = {minimized ? 3u : 1u, XCB_NONE}; // IconicState or NormalState
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, iccc);
    const std::uint32_t hidden = Atom("_NET_WM_STATE_HIDDEN");
    // Replacing with a count of 0 empties the list. Either way, other states stored in
    // _NET_WM_STATE are lost.
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        minimized ? 1 : 0, &hidden);
    Sync();
}

} // namespace murmex::test
