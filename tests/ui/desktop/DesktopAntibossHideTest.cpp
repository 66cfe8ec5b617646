// The antiboss action's hiding, where a system hot key is registered to bring the window back: on a private
// X server with a window manager, the key grabbed for real. A hidden chat is off the desktop and the
// taskbar, counts and notes nothing, shows no tray icon and keeps its title; the toggle brings it back, and
// the first return says once how.
#include "DesktopIntegrationFixture.h"
#include "SharedXvfb.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"

#include <algorithm>
#include <vector>

namespace murmex {
namespace {

constexpr int kWaitMs = test::kDesktopWaitMs;

// The fixture's integration with the default hot key (Ctrl+Shift+Z) grabbed on the private server.
template <class TFixture> class THotKeyFixture : public TFixture {
protected:
    void SetUp() override {
        if (test::SharedXvfb() == nullptr)
            GTEST_SKIP() << "Xvfb with openbox could not be started";
    }
    void StartWithHotKey() {
        this->Start();
        ASSERT_TRUE(this->Desktop->SysHotKeyGrabbed()) << "the key is free on a server of the test's own";
    }
    // The toggle, as the hot key's press runs it, and the window manager's mapping; the callers check it.
    // (Whether the window manager also gives the focus to a window that asks without a user's key press is
    // its own choice: the running program's test presses the key.)
    void ToggleBack() {
        this->Desktop->DoSysHotkey();
        static_cast<void>(QTest::qWaitForWindowExposed(&this->Window, kWaitMs));
        this->Settle();
    }
};

using DesktopAntibossHideTest = THotKeyFixture<test::DesktopIntegrationFixture>;
using DesktopAntibossHideNotesTest = THotKeyFixture<test::DesktopNotesFixture>;

TEST_F(DesktopAntibossHideTest, HiddenUntilTheToggleAndTheFirstReturnSaysHowOnce) {
    Settings.Desktop.AntibossAction.Set(0);
    StartWithHotKey();
    const QString said = QString::fromStdU16String(
        FormatLangTextOrRaw(Text(kTextAntibossBackByHotKey).toStdU16String(), u"Shift+Ctrl+Z"));
    for (std::size_t time = 0; time < 2; ++time) {
        Desktop->DoAntiboss();
        Settle();
        EXPECT_FALSE(Window.isVisible()) << time;
        EXPECT_FALSE(Window.isMinimized()) << time;
        EXPECT_TRUE(Desktop->HiddenByAntiboss()) << time;
        EXPECT_EQ(Notes.size(), time) << "nothing is said while the chat is away";
        ToggleBack();
        EXPECT_TRUE(Window.isVisible()) << time;
        EXPECT_FALSE(Window.isMinimized()) << time;
        EXPECT_FALSE(Desktop->HiddenByAntiboss()) << time;
        EXPECT_EQ(EditorFocused, int(time) + 1);
        ASSERT_EQ(Notes, std::vector<QString>{said}) << time;
    }
    EXPECT_EQ(Told, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DesktopAntibossHideTest, WhileHiddenNothingIsCountedAndTheTitleStays) {
    StartWithHotKey();
    LookElsewhere();
    Settings.Nick.UserName.Set(u"Carl");
    HideByAntiboss();
    Receive(u"Bob", u"while hidden");
    Desktop->UpdateWindowTitle();
    EXPECT_EQ(Desktop->UnreadCount(), 0);
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("Murmex Chat \u2014 Ann"));
}

TEST_F(DesktopAntibossHideTest, AHiddenChatShowsNoTrayIcon) {
    Settings.Desktop.TrayIconEnabled.Set(true);
    StartWithHotKey();
    EXPECT_TRUE(Tray().Wanted());
    HideByAntiboss();
    EXPECT_FALSE(Tray().Wanted()) << "a hidden chat gives itself away by no icon";
    Desktop->ApplySettings();
    EXPECT_FALSE(Tray().Wanted()) << "nor after the settings are applied again";
    ToggleBack();
    EXPECT_TRUE(Tray().Wanted());
}

// D-Bus keeps the order of one connection's calls: had the first gone out, it would come first.
TEST_F(DesktopAntibossHideNotesTest, NothingIsNotedWhileHiddenAndAgainAfterwards) {
    Start();
    ASSERT_TRUE(Desktop->SysHotKeyGrabbed());
    HideByAntiboss();
    Receive(u"Bob", u"unseen");
    ToggleBack();
    ASSERT_FALSE(Desktop->HiddenByAntiboss());
    LookElsewhere();
    Receive(u"Bob", u"seen");
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Server->Calls.size(), 1u);
    EXPECT_EQ(Server->Calls[0].Body, QStringLiteral("seen"));
}

TEST_F(DesktopAntibossHideNotesTest, HidingTakesTheNotesOffTheDesktop) {
    Start();
    ASSERT_TRUE(Desktop->SysHotKeyGrabbed());
    Receive(u"Bob", u"one");
    Receive(u"Carl", u"two", true);
    ASSERT_TRUE(WaitForCalls(2));
    HideByAntiboss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Closed.size() >= 2; }, kWaitMs));
    std::sort(Server->Closed.begin(), Server->Closed.end());
    EXPECT_EQ(Server->Closed, (std::vector<uint>{Server->Calls[0].Id, Server->Calls[1].Id}));
}

} // namespace
} // namespace murmex
