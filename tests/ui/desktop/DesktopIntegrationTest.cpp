// The desktop integration's rules over a plain main window on the offscreen platform, without a chat: what
// is counted and noted while the user looks elsewhere, the title, the tray icon, the toggle and the antiboss
// command where no hot key can be registered. Where one is, the rules of a hidden chat are
// DesktopAntibossHideTest's, on a private X server.
#include "DesktopIntegrationFixture.h"
#include "lang/TextIds.h"
#include "ui/desktop/DesktopNotifier.h"
#include "windowrules/WindowSnap.h"

#include <functional>
#include <string>
#include <vector>

namespace murmex {
namespace {

constexpr int kWaitMs = test::kDesktopWaitMs;

class DesktopIntegrationTest : public test::DesktopIntegrationFixture {};

TEST(WindowTitleText, NamesCountProgramAndNick) {
    EXPECT_EQ(WindowTitleText(QStringLiteral("Ann"), 3), QStringLiteral("(3) Murmex Chat \u2014 Ann"));
    EXPECT_EQ(WindowTitleText(QStringLiteral("Ann"), 0), QStringLiteral("Murmex Chat \u2014 Ann"));
    EXPECT_EQ(WindowTitleText(QString(), 2), QStringLiteral("(2) Murmex Chat"));
}

TEST(FlashTaskbarButtonTest, NothingWhileHiddenByAntiboss) {
    QWidget window;
    EXPECT_FALSE(FlashTaskbarButton(&window, true));
    EXPECT_FALSE(FlashTaskbarButton(nullptr, false));
}

TEST_F(DesktopIntegrationTest, CountsWhatArrivesWhileTheChatIsNotInViewUntilItIsActiveAgain) {
    Start();
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("Murmex Chat \u2014 Ann"));
    Receive(u"Bob", u"seen at once");
    EXPECT_EQ(Desktop->UnreadCount(), 0) << "the window is active";
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("Murmex Chat \u2014 Ann"));

    LookElsewhere();
    Receive(u"Bob", u"one");
    Receive(u"Bob", u"two", true);
    EXPECT_EQ(Desktop->UnreadCount(), 2);
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("(2) Murmex Chat \u2014 Ann"));

    Activate(Window);
    EXPECT_EQ(Desktop->UnreadCount(), 0);
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("Murmex Chat \u2014 Ann"));
}

TEST_F(DesktopIntegrationTest, TheSettingAndTheAntibossActionDecideWhetherTheIconIsWanted) {
    Settings.Desktop.TrayIconEnabled.Set(false);
    Start();
    EXPECT_FALSE(Tray().Wanted());
    Settings.Desktop.TrayIconEnabled.Set(true);
    Desktop->ApplySettings();
    EXPECT_TRUE(Tray().Wanted());
    EXPECT_FALSE(Tray().IsShown()) << "offscreen has no tray";

    // Minimized by the antiboss action, since no hot key could bring a hidden chat back: the icon is one
    // more way back.
    Settings.Desktop.AntibossAction.Set(0);
    Desktop->DoAntiboss();
    EXPECT_FALSE(Desktop->HiddenByAntiboss());
    EXPECT_TRUE(Tray().Wanted());

    Settings.Desktop.TrayIconEnabled.Set(false);
    Desktop->ApplySettings();
    EXPECT_FALSE(Tray().Wanted());
}

TEST_F(DesktopIntegrationTest, TheBadgeAndTheTooltipFollowTheTitle) {
    Settings.Desktop.TrayIconEnabled.Set(true);
    Start();
    EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Murmex Chat \u2014 Ann"));
    LookElsewhere();
    Receive(u"Bob", u"one");
    Receive(u"Bob", u"two");
    EXPECT_EQ(Tray().Unread(), 2);
    EXPECT_EQ(Tray().ToolTip(), QStringLiteral("(2) Murmex Chat \u2014 Ann"));
    EXPECT_EQ(Tray().ToolTip(), Window.windowTitle());

    Activate(Window);
    ASSERT_TRUE(Window.isActiveWindow());
    EXPECT_EQ(Tray().Unread(), 0);
    EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Murmex Chat \u2014 Ann"));
}

struct TMinimizeCase {
    const char* Name;
    bool TrayIcon;
    bool MinimizeToTray;
};

class TrayMinimizeTest : public DesktopIntegrationTest,
                         public ::testing::WithParamInterface<TMinimizeCase> {};

// The window stays on the taskbar (visible, minimized) unless an icon on a real tray can bring it back.
TEST_P(TrayMinimizeTest, WithoutATrayMinimizingKeepsTheTaskbarButton) {
    Settings.Desktop.TrayIconEnabled.Set(GetParam().TrayIcon);
    Settings.Desktop.MinimizeToTray.Set(GetParam().MinimizeToTray);
    Start();
    Window.showMinimized();
    Settle();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_TRUE(Window.isMinimized());
    Desktop->DoSysHotkey();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_FALSE(Window.isMinimized());
}

const TMinimizeCase kMinimizeCases[] = {
    {"NeitherSetting", false, false},
    {"MinimizeToTrayWithoutTheIcon", false, true},
    {"BothWithoutATray", true, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, TrayMinimizeTest, ::testing::ValuesIn(kMinimizeCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(DesktopIntegrationTest, TheToggleMinimizesThenBringsTheWindowBackWithTheEditorFocused) {
    Start();
    Desktop->DoSysHotkey();
    Settle();
    EXPECT_TRUE(Window.isMinimized());
    EXPECT_EQ(EditorFocused, 0);
    Desktop->DoSysHotkey();
    Settle();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_FALSE(Window.isMinimized());
    EXPECT_EQ(EditorFocused, 1);
    EXPECT_TRUE(Told.empty()) << "the chat was never hidden";
}

struct TAntibossCase {
    const char* Name;
    int Action;
    bool Visible;
    bool Minimized;
    bool Hidden;
    int Cleared;
    bool ToggleMinimizes; // the window was left in view
};

class DesktopAntibossTest : public DesktopIntegrationTest,
                            public ::testing::WithParamInterface<TAntibossCase> {};

TEST_P(DesktopAntibossTest, TheCommandRunsTheChosenAction) {
    const TAntibossCase& row = GetParam();
    Settings.Desktop.AntibossAction.Set(row.Action);
    Start();
    Desktop->DoAntiboss();
    Settle();
    EXPECT_EQ(Window.isVisible(), row.Visible);
    EXPECT_EQ(Window.isMinimized(), row.Minimized);
    EXPECT_EQ(Desktop->HiddenByAntiboss(), row.Hidden);
    EXPECT_EQ(Told, row.Hidden ? std::vector<bool>{true} : std::vector<bool>{});
    EXPECT_EQ(Cleared, row.Cleared);
    // The toggle brings back a window the command took away, and minimizes one it left in view.
    Desktop->DoSysHotkey();
    Settle();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Window.isMinimized(), row.ToggleMinimizes);
}

// No hot key can be registered here: hidden, the chat could only come back by a second start, so it is
// minimized instead, its taskbar button in place.
const TAntibossCase kAntibossCases[] = {
    {"HideMinimizesWithoutAHotKey", 0, true, true, false, 0, false},
    {"Minimize", 1, true, true, false, 0, false},
    {"ClearAll", 2, true, false, false, 1, true},
    {"UnknownActionDoesNothing", 5, true, false, false, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, DesktopAntibossTest, ::testing::ValuesIn(kAntibossCases),
                         [](const auto& row) { return std::string(row.param.Name); });

struct TWayBackCase {
    const char* Name;
    std::function<void(DesktopIntegrationTest&)> ComeBack;
};

class AntibossWayBackTest : public DesktopIntegrationTest,
                            public ::testing::WithParamInterface<TWayBackCase> {};

// Minimized by the antiboss action for want of a hot key: the first time the window is back, whichever way,
// the Conference console says how the chat comes back; later returns say nothing more.
TEST_P(AntibossWayBackTest, TheFirstReturnSaysOnceHowTheChatComesBack) {
    Settings.Desktop.AntibossAction.Set(0);
    Start();
    ASSERT_FALSE(Desktop->SysHotKeyGrabbed()) << "offscreen grabs nothing";
    for (int time = 0; time < 2; ++time) {
        Desktop->DoAntiboss();
        Settle();
        ASSERT_TRUE(Window.isMinimized()) << time;
        // The user works elsewhere meanwhile.
        LookElsewhere();
        EXPECT_EQ(Notes.size(), std::size_t(time)) << "nothing is said while the chat is away";
        GetParam().ComeBack(*this);
        EXPECT_TRUE(Window.isVisible()) << time;
        EXPECT_FALSE(Window.isMinimized()) << time;
        ASSERT_EQ(Notes.size(), 1u) << time;
    }
    EXPECT_EQ(Notes[0], Text(kTextAntibossMinimizedBackByStart));
    // A later antiboss action that only minimizes does not say it again.
    Settings.Desktop.AntibossAction.Set(1);
    Desktop->DoAntiboss();
    Settle();
    GetParam().ComeBack(*this);
    EXPECT_EQ(Notes.size(), 1u);
    EXPECT_TRUE(Told.empty()) << "never hidden, so never announced";
}

const TWayBackCase kWayBackCases[] = {
    // The window manager restores it and gives it the focus.
    {"TaskbarButton",
     [](DesktopIntegrationTest& test) {
         test.Window.showNormal();
         test.Activate(test.Window);
     }},
    {"SecondStart",
     [](DesktopIntegrationTest& test) {
         test.Desktop->DoSysHotkey();
         test.Settle();
     }},
};

INSTANTIATE_TEST_SUITE_P(Ways, AntibossWayBackTest, ::testing::ValuesIn(kWayBackCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Action 1 asks for minimizing: the taskbar button is in view, nothing to say.
TEST_F(DesktopIntegrationTest, MinimizedByAntibossTheReturnSaysNothing) {
    Settings.Desktop.AntibossAction.Set(1);
    Start();
    Desktop->DoAntiboss();
    Settle();
    LookElsewhere();
    Window.showNormal();
    Activate(Window);
    ASSERT_TRUE(Window.isActiveWindow());
    EXPECT_TRUE(Notes.empty());
}

TEST_F(DesktopIntegrationTest, TheSettingsGiveTheHotKeyAndTheSnapping) {
    Settings.Desktop.HotKey.Set(0x2000 | 0x70);
    Settings.Desktop.SnapEnabled.Set(false);
    Settings.Desktop.SnapThreshold.Set(12);
    Settings.Desktop.MoveInsideDesktop.Set(true);
    Start();
    EXPECT_EQ(Desktop->SysHotKey(), 0x2000 | 0x70);
    EXPECT_FALSE(Desktop->SysHotKeyGrabbed()) << "offscreen grabs nothing";
    ASSERT_NE(Desktop->SnapOptions(), nullptr);
    EXPECT_FALSE(Desktop->SnapOptions()->SnapEnabled);
    EXPECT_EQ(Desktop->SnapOptions()->SnapThreshold, 12);
    EXPECT_TRUE(Desktop->SnapOptions()->MoveInsideDesktop);
    Settings.Desktop.HotKey.Set(0);
    Desktop->ApplySettings();
    EXPECT_EQ(Desktop->SysHotKey(), 0);
}

TEST_F(DesktopIntegrationTest, WithoutTimersNothingSnapsAndNothingIsNotedYetTheCountGoesOn) {
    Start(false);
    EXPECT_EQ(Desktop->SnapOptions(), nullptr);
    LookElsewhere();
    Receive(u"Bob", u"one");
    EXPECT_EQ(Desktop->UnreadCount(), 1);
}

// --- Notes on the desktop ---

class DesktopNotesTest : public test::DesktopNotesFixture {};

struct TSilentCase {
    const char* Name;
    // Makes the chat one that must not notify, and the message after it one that must.
    std::function<void(DesktopNotesTest&)> Silence, Undo;
};

class DesktopNotesSilentTest : public DesktopNotesTest, public ::testing::WithParamInterface<TSilentCase> {};

TEST_P(DesktopNotesSilentTest, NothingWhileSilencedAndAgainAfterwards) {
    Start();
    GetParam().Silence(*this);
    Receive(u"Bob", u"unseen");
    GetParam().Undo(*this);
    // D-Bus keeps the order of one connection's calls: had the first gone out, it would come first.
    Receive(u"Bob", u"seen");
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Server->Calls.size(), 1u);
    EXPECT_EQ(Server->Calls[0].Body, QStringLiteral("seen"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopNotesSilentTest,
    ::testing::Values(TSilentCase{"ActiveWindow", [](DesktopNotesTest& test) { test.Activate(test.Window); },
                                  [](DesktopNotesTest& test) { test.LookElsewhere(); }},
                      TSilentCase{
                          "SettingOff",
                          [](DesktopNotesTest& test) { test.Settings.Desktop.NotifyEnabled.Set(false); },
                          [](DesktopNotesTest& test) { test.Settings.Desktop.NotifyEnabled.Set(true); }}),
    [](const ::testing::TestParamInfo<TSilentCase>& row) { return std::string(row.param.Name); });

// The own lines, and the own broadcasts that come back, are no news to the user; they still count.
TEST_F(DesktopNotesTest, TheOwnLinesAreNotNoted) {
    Start();
    Receive(u"Ann", u"mine", false, true);
    Receive(u"Ann", u"echo");
    Receive(u"Bob", u"seen");
    ASSERT_TRUE(WaitForCalls(1));
    Settle();
    EXPECT_EQ(Server->Calls.size(), 1u);
    EXPECT_EQ(Server->Calls[0].Body, QStringLiteral("seen"));
    EXPECT_EQ(Desktop->UnreadCount(), 3);
}

// A click on a note brings the window back for the console of its message; the activation takes the notes
// off the desktop.
TEST_F(DesktopNotesTest, AClickRaisesTheWindowForTheMessagesConsole) {
    Start();
    Receive(u"Bob", u"look", true);
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Server->Calls[0].Summary, QStringLiteral("Private message from Bob"));
    Window.showMinimized();
    Settle();
    Server->Click(Server->Calls[0].Id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window.isActiveWindow(); }, kWaitMs));
    EXPECT_FALSE(Window.isMinimized());
    EXPECT_EQ(RaisedPages, std::vector<TConsole>{TConsole::Private});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Closed.size() == 1; }, kWaitMs));
    EXPECT_EQ(Server->Closed[0], Server->Calls[0].Id);
    EXPECT_EQ(Desktop->UnreadCount(), 0);
}

} // namespace
} // namespace murmex
