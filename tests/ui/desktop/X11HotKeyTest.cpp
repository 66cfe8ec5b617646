// The system hot key on a real X server: a private Xvfb, the probe holding the key in a process of its own,
// and keys sent through XTest, with and without the lock keys on.
#include "ui/desktop/X11HotKey.h"
#include "XvfbServer.h"
#include "support/PipedChild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace murmex {
namespace {

const std::string kProbe = std::string(MURMEX_BINARY_DIR) + "/tests/ui/desktop/murmex_desktop_probe";

// X keysyms, from which KeycodeOf finds the key to press. A Latin letter's keysym is its character
// code, so 'z' serves directly.
constexpr std::uint32_t kShiftL = 0xFFE1, kControlL = 0xFFE3, kAltL = 0xFFE9, kNumLock = 0xFF7F,
                        kCapsLock = 0xFFE5, kF12 = 0xFFC9, kKp5 = 0xFFB5, kZ = 'z';

// GoogleTest builds a new fixture for each test, so each has its own server, and grabs or lock
// states cannot leak from one test into the next.
class X11HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!X.IsRunning())
            GTEST_SKIP() << "Xvfb could not be started";
    }
    // The shell gets the probe's path as $0 and the value as $1, so neither needs quoting, and
    // exec puts the probe in the shell's place: the exit status is then the probe's own.
    std::unique_ptr<test::TPipedChild> StartProbe(int value) {
        // Standard error joins the output, so the line about a held key can be seen.
        return std::make_unique<test::TPipedChild>(
            std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" hotkey \"$1\" 2>&1", kProbe,
                                     std::to_string(value)},
            std::vector<std::pair<std::string, std::string>>{{"QT_QPA_PLATFORM", "xcb"},
                                                             {"DISPLAY", X.Display()}});
    }
    // Everything the probe was sent before has been handled once it answers.
    void Sync(test::TPipedChild& probe, const std::string& tag) {
        // Needed before checking that a key did nothing: without the answer, a missing line could
        // just mean that the probe had not got to it yet.
        probe.Send(tag);
        ASSERT_TRUE(probe.WaitFor({"echo " + tag})) << probe.Output();
    }
    void Toggle(std::uint32_t lockKeysym) {
        const std::uint16_t before = X.ModifierState();
        X.Chord({lockKeysym});
        ASSERT_NE(X.ModifierState(), before) << "the lock did not change";
    }

    test::TXvfbServer X;
};

TEST_F(X11HotKeyTest, TheKeyWorksWhateverLocksAreOn) {
    auto probe = StartProbe(24666);
    ASSERT_TRUE(probe->WaitFor({"grabbed 1 available 1 value 24666"})) << probe->Output();
    struct TStep {
        std::uint32_t Toggle; // a lock to switch before the press, 0 for none
        const char* Expected;
    };
    // The locks build up as none, Num, Num and Caps, Caps, none. X matches a grab's modifiers
    // exactly, so a single grab without lock bits would be heard only in the first and last steps.
    const TStep steps[] = {{0, "activated 1"},
                           {kNumLock, "activated 2"},
                           {kCapsLock, "activated 3"},
                           {kNumLock, "activated 4"},
                           {kCapsLock, "activated 5"}};
    for (const TStep& step : steps) {
        if (step.Toggle)
            Toggle(step.Toggle);
        X.Chord({kControlL, kShiftL, kZ});
        EXPECT_TRUE(probe->WaitFor({step.Expected})) << step.Expected << "\n" << probe->Output();
    }
}

TEST_F(X11HotKeyTest, OnlyTheExactCombinationActivates) {
    auto probe = StartProbe(24666);
    ASSERT_TRUE(probe->WaitFor({"grabbed 1"})) << probe->Output();
    X.Chord({kControlL, kZ});
    X.Chord({kShiftL, kZ});
    X.Chord({kControlL, kShiftL, kAltL, kZ});
    X.Chord({kZ});
    Sync(*probe, "wrong-keys");
    X.Chord({kControlL, kShiftL, kZ});
    ASSERT_TRUE(probe->WaitFor({"activated 1"})) << probe->Output();
    Sync(*probe, "done");
    // Had a wrong combination activated, it would have taken "activated 1" and the right one
    // "activated 2", so this check covers the four chords above as well.
    EXPECT_EQ(probe->Output().find("activated 2"), std::string::npos) << probe->Output();
}

TEST_F(X11HotKeyTest, AChangedKeyReleasesTheOldOne) {
    auto probe = StartProbe(24666);
    ASSERT_TRUE(probe->WaitFor({"grabbed 1"})) << probe->Output();
    probe->Send("set 123"); // F12
    ASSERT_TRUE(probe->WaitFor({"grabbed 1 available 1 value 123"})) << probe->Output();
    // If the old key still worked it would take "activated 1" and the later counts would move up
    // by one, so the last check for "activated 3" would fail.
    X.Chord({kControlL, kShiftL, kZ});
    Sync(*probe, "old-key");
    X.Chord({kF12});
    ASSERT_TRUE(probe->WaitFor({"activated 1"})) << probe->Output();

    // 24677 is 0x6065: the Shift and Ctrl bits make 0x6000, and 0x65 is the keypad's 5.
    probe->Send("set 24677"); // Ctrl+Shift+Num 5, with Num Lock on
    ASSERT_TRUE(probe->WaitFor({"grabbed 1 available 1 value 24677"})) << probe->Output();
    Toggle(kNumLock);
    X.Chord({kControlL, kShiftL, kKp5});
    ASSERT_TRUE(probe->WaitFor({"activated 2"})) << probe->Output();

    probe->Send("set 0"); // no hot key at all
    ASSERT_TRUE(probe->WaitFor({"grabbed 0 available 1 value 0"})) << probe->Output();
    X.Chord({kControlL, kShiftL, kKp5});
    Sync(*probe, "none");
    EXPECT_EQ(probe->Output().find("activated 3"), std::string::npos) << probe->Output();
}

// What another client can grab, the probe no longer holds.
bool CanGrab(const test::TXvfbServer& x, std::uint32_t keysym, std::uint16_t modifiers) {
    // The server refuses a grab that another client holds for the same key and modifiers; the
    // checked call lets that error be collected here.
    xcb_void_cookie_t cookie =
        xcb_grab_key_checked(x.Connection(), 0, x.Root(), modifiers, x.KeycodeOf(keysym), XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(x.Connection(), cookie);
    std::free(error);
    // A successful try is undone at once, so that asking leaves the key free for the probe.
    if (error == nullptr)
        xcb_ungrab_key(x.Connection(), x.KeycodeOf(keysym), x.Root(), modifiers);
    x.Sync();
    return error == nullptr;
}

TEST_F(X11HotKeyTest, AKeyHeldElsewhereIsKeptAndToldOnce) {
    constexpr std::uint16_t kCtrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    // The test plays the other program and takes only the combination without locks, so the
    // variants with a lock bit stay free.
    xcb_grab_key(X.Connection(), 0, X.Root(), kCtrlShift, X.KeycodeOf(kZ), XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    // Gets the grab to the server before the probe starts; left in xcb's buffer, it could lose to
    // the probe's own.
    X.Sync();
    auto probe = StartProbe(24666);
    ASSERT_TRUE(probe->WaitFor({"grabbed 0 available 1 value 24666"})) << probe->Output();
    EXPECT_NE(probe->Output().find("murmex-chat: the hot key Shift+Ctrl+Z is held by another program\n"),
              std::string::npos)
        << probe->Output();
    // Asked with Mod2 added because the test itself holds the plain combination: a client may grab
    // its own key again, and CanGrab would then release that grab.
    EXPECT_TRUE(CanGrab(X, kZ, kCtrlShift | XCB_MOD_MASK_2)) << "no half grab is left behind";

    xcb_ungrab_key(X.Connection(), X.KeycodeOf(kZ), X.Root(), kCtrlShift);
    X.Sync();
    probe->Send("set 24666");
    ASSERT_TRUE(probe->WaitFor({"grabbed 1 available 1 value 24666"})) << probe->Output();
    EXPECT_FALSE(CanGrab(X, kZ, kCtrlShift));
    probe->Send("quit");
    EXPECT_EQ(probe->Wait(), 0);
    EXPECT_TRUE(CanGrab(X, kZ, kCtrlShift)) << "released when the probe ended";
    EXPECT_TRUE(CanGrab(X, kZ, kCtrlShift | XCB_MOD_MASK_2));
}

// Offscreen (as Wayland) nothing is grabbed, but the value is held for the status panel.
TEST(X11HotKeyElsewhere, HoldsTheValueWithoutGrabbing) {
    TX11HotKey hotKey;
    EXPECT_FALSE(hotKey.IsAvailable());
    // False says that no grab was made, not that the value was refused.
    EXPECT_FALSE(hotKey.SetSysHotKey(TShortcutValue(24666)));
    EXPECT_EQ(hotKey.HotKey(), TShortcutValue(24666));
    EXPECT_FALSE(hotKey.IsGrabbed());
}

} // namespace
} // namespace murmex
