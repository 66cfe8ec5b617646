// Widget tests that need a real X server: the application runs on the xcb platform of a private Xvfb
// managed by openbox. Listing the tests needs no server.
// A private session bus with the desktop's accessibility bus on it lets Qt's accessibility bridge come
// up, told (as a screen reader would tell it) that assistive technology listens: accessibility events are
// then raised as they are on a desktop with a screen reader.
#include "SharedXvfb.h"
#include "support/HelperProcess.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#ifndef MURMEX_XVFB_SCREEN
#define MURMEX_XVFB_SCREEN "1024x768x24"
#endif

namespace murmex::test {

namespace {

TXvfbServer* Shared = nullptr;

template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    TReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

TReply<xcb_get_property_reply_t> Property(const TXvfbServer& x, std::uint32_t window, const char* property,
                                          xcb_atom_t type) {
    xcb_connection_t* c = x.Connection();
    return {xcb_get_property_reply(c, xcb_get_property(c, 0, window, InternAtom(c, property), type, 0, 256),
                                   nullptr),
            &std::free};
}

} // namespace

TXvfbServer* SharedXvfb() {
    return Shared;
}

std::vector<std::string> AtomNames(const TXvfbServer& x, std::uint32_t window, const char* property) {
    std::vector<std::string> names;
    const auto reply = Property(x, window, property, XCB_ATOM_ATOM);
    if (!reply)
        return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        TReply<xcb_get_atom_name_reply_t> name(
            xcb_get_atom_name_reply(x.Connection(), xcb_get_atom_name(x.Connection(), atoms[i]), nullptr),
            &std::free);
        if (name)
            names.emplace_back(xcb_get_atom_name_name(name.get()),
                               static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

std::uint32_t WindowProperty(const TXvfbServer& x, std::uint32_t window, const char* property) {
    const auto reply = Property(x, window, property, XCB_ATOM_WINDOW);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

} // namespace murmex::test

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    using murmex::test::THelperProcess;
    std::unique_ptr<THelperProcess> bus;
    std::unique_ptr<murmex::test::TXvfbServer> x;
    std::unique_ptr<THelperProcess> accessibility;
    if (!listing) {
        // A message bus on a private socket, for this process alone.
        bus = std::make_unique<THelperProcess>(
            std::vector<const char*>{"/usr/bin/dbus-daemon", "--session", "--nofork"}, true);
        x = std::make_unique<murmex::test::TXvfbServer>(MURMEX_XVFB_SCREEN);
        if (x->IsRunning() && x->StartWindowManager()) {
            murmex::test::Shared = x.get();
            setenv("DISPLAY", x->Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            if (!bus->Address().empty()) {
                // The desktop's accessibility bus on it, as a desktop session runs it.
                setenv("DBUS_SESSION_BUS_ADDRESS", bus->Address().c_str(), 1);
                accessibility = std::make_unique<THelperProcess>(
                    std::vector<const char*>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                    false);
                setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
            }
        }
    }
    if (murmex::test::Shared == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifdef MURMEX_SCALE_FACTOR
    setenv("QT_SCALE_FACTOR", MURMEX_SCALE_FACTOR, 1);
#endif
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
