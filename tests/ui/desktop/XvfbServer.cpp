#include "XvfbServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace murmex::test {

TXvfbServer::TXvfbServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    FPid = fork();
    if (FPid == 0) {
        dup2(fds[1], 3); // dup2 clears close-on-exec on the copy
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    FDisplay = ":" + number;
    FConnection = xcb_connect(FDisplay.c_str(), nullptr);
    if (xcb_connection_has_error(FConnection)) {
        xcb_disconnect(FConnection);
        FConnection = nullptr;
    }
}

TXvfbServer::~TXvfbServer() {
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
    for (int i = 0; i < total; ++i)
        if (syms[i] == keysym)
            return static_cast<std::uint8_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
    return 0;
}

void TXvfbServer::Chord(std::initializer_list<std::uint32_t> keysyms) const {
    std::vector<std::uint8_t> keys;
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
    return reply ? static_cast<std::uint16_t>(reply->mask & 0xFF) : 0;
}

void TXvfbServer::Sync() const {
    std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
}

} // namespace murmex::test
