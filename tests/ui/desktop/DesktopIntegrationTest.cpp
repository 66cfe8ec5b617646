// The desktop integration's rules over a plain main window on the offscreen platform, without a chat: what
// is counted and noted while the user looks elsewhere, the title, the tray icon, the toggle and the antiboss
// command. Notes go to a notification server of the test's own on a bus of its own.
#include "ui/desktop/DesktopIntegration.h"
#include "NotificationServer.h"
#include "lang/DefaultTexts.h"
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"
#include "platform/ManualClock.h"
#include "support/TempDir.h"
#include "ui/desktop/DesktopNotifier.h"
#include "ui/desktop/TrayIcon.h"
#include "windowrules/WindowSnap.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace murmex {
namespace {

constexpr int kWaitMs = 5000;

// What the main window reports to the integration, read off a plain window's events as TMainForm does.
class TWindowReports final : public QObject {
public:
    TWindowReports(QWidget& window, TDesktopIntegration& desktop) : FWindow(window), FDesktop(desktop) {
        window.installEventFilter(this);
    }
    ~TWindowReports() override { FWindow.removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FWindow && event->type() == QEvent::ActivationChange)
            FDesktop.WindowActivationChanged(FWindow.isActiveWindow());
        if (watched == &FWindow && event->type() == QEvent::WindowStateChange && FWindow.isMinimized())
            FDesktop.WindowMinimized();
        return false;
    }

private:
    QWidget& FWindow;
    TDesktopIntegration& FDesktop;
};

class DesktopIntegrationTest : public ::testing::Test {
public:
    DesktopIntegrationTest() {
        Settings.Nick.UserName.Set(u"Ann");
        Window.setWindowTitle(QStringLiteral("Murmex Chat"));
    }
    ~DesktopIntegrationTest() override {
        Reports.reset();
        Desktop.reset();
    }

    // The integration over the window, as the program makes it; the window shown and active.
    void Start(bool withTimers = true) {
        TDesktopWindow window;
        window.Window = &Window;
        window.RaisePage = [this](TConsole console) { RaisedPages.push_back(console); };
        window.FocusEditor = [this] { ++EditorFocused; };
        window.ClearAll = [this] { ++Cleared; };
        TDesktopParts parts;
        parts.Timers = withTimers ? &Clock : nullptr;
        parts.Settings = &Settings.Desktop;
        parts.Nick = &Settings.Nick;
        parts.LangText = [](int number) { return QString::fromLatin1(DefaultTexts.at(number)); };
        parts.NotificationBus = NotificationBus;
        parts.HiddenByAntiboss = [this] { return Hidden; };
        parts.SetHiddenByAntiboss = [this](bool hidden) {
            Hidden = hidden;
            Told.push_back(hidden);
        };
        Desktop = std::make_unique<TDesktopIntegration>(std::move(window), std::move(parts));
        Reports = std::make_unique<TWindowReports>(Window, *Desktop);
        Desktop->ApplySettings();
        Desktop->ApplyTexts();
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Activate(Window);
        ASSERT_TRUE(Window.isActiveWindow());
        Desktop->UpdateWindowTitle(); // the nick registered
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    static void Activate(QWidget& window) {
        window.activateWindow();
        Settle();
    }
    void LookElsewhere() {
        if (!Other.isVisible()) {
            Other.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&Other));
        }
        Activate(Other);
        ASSERT_FALSE(Window.isActiveWindow());
    }
    void Receive(const std::u16string& nick, const std::u16string& text, bool isPrivate = false,
                 bool own = false) {
        TChatLine line;
        line.Console = isPrivate ? TConsole::Private : TConsole::Conference;
        line.Nick = nick;
        line.Text = text;
        line.IsPrivate = isPrivate;
        line.IsOwn = own;
        Desktop->MessageShown(line);
    }
    // antiboss_action 0: off the desktop, and the chat told.
    void HideByAntiboss() {
        Settings.Desktop.AntibossAction.Set(0);
        Desktop->DoAntiboss();
        ASSERT_TRUE(Desktop->HiddenByAntiboss());
    }
    TTrayIcon& Tray() { return *Desktop->TrayIcon(); }

    test::TTempDir Home;
    TCodePageInUse CodePage;
    TConfigStore Store{Home.File("settings.reg"), CodePage};
    TSettings Settings{Store};
    TManualClock Clock;
    // No session bus of the desktop's: the notification tests bring one of their own.
    QString NotificationBus = QString::fromStdString("unix:path=" + Home.File("no-bus"));
    QMainWindow Window;
    QWidget Other;
    bool Hidden = false;
    std::vector<bool> Told; // what the chat was told of the antiboss state
    std::vector<TConsole> RaisedPages;
    int EditorFocused = 0;
    int Cleared = 0;
    std::unique_ptr<TDesktopIntegration> Desktop;
    std::unique_ptr<TWindowReports> Reports;
};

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

    // Hidden by the antiboss action: nothing is counted and the title stays as it was.
    LookElsewhere();
    Settings.Nick.UserName.Set(u"Carl");
    HideByAntiboss();
    Receive(u"Bob", u"while hidden");
    Desktop->UpdateWindowTitle();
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

    HideByAntiboss();
    EXPECT_FALSE(Tray().Wanted()) << "a hidden chat gives itself away by no icon";
    Desktop->ApplySettings();
    EXPECT_FALSE(Tray().Wanted()) << "nor after the settings are applied again";
    Desktop->DoSysHotkey();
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

    HideByAntiboss();
    Desktop->DoSysHotkey();
    Settle();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_FALSE(Desktop->HiddenByAntiboss());
    EXPECT_EQ(Told, (std::vector<bool>{true, false}));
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

const TAntibossCase kAntibossCases[] = {
    {"Hide", 0, false, false, true, 0, false},
    {"Minimize", 1, true, true, false, 0, false},
    {"ClearAll", 2, true, false, false, 1, true},
    {"UnknownActionDoesNothing", 5, true, false, false, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, DesktopAntibossTest, ::testing::ValuesIn(kAntibossCases),
                         [](const auto& row) { return std::string(row.param.Name); });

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

class DesktopNotesTest : public DesktopIntegrationTest {
public:
    void Start() {
        NotificationBus = Bus.Address();
        ASSERT_FALSE(NotificationBus.isEmpty()) << "dbus-daemon did not start";
        Server.emplace(Bus.Address());
        ASSERT_TRUE(Server->Registered);
        DesktopIntegrationTest::Start();
        LookElsewhere();
    }
    bool WaitForCalls(std::size_t count) {
        return QTest::qWaitFor([&] { return Server->Calls.size() >= count; }, kWaitMs);
    }

    test::TTestBus Bus{Home};
    std::optional<test::TNotificationServer> Server;
};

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
                          [](DesktopNotesTest& test) { test.Settings.Desktop.NotifyEnabled.Set(true); }},
                      TSilentCase{"HiddenByAntiboss", [](DesktopNotesTest& test) { test.HideByAntiboss(); },
                                  [](DesktopNotesTest& test) {
                                      test.Desktop->DoSysHotkey();
                                      ASSERT_FALSE(test.Desktop->HiddenByAntiboss());
                                      test.LookElsewhere();
                                  }}),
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

TEST_F(DesktopNotesTest, HidingByAntibossTakesTheNotesOffTheDesktop) {
    Start();
    Receive(u"Bob", u"one");
    Receive(u"Carl", u"two", true);
    ASSERT_TRUE(WaitForCalls(2));
    Settings.Desktop.AntibossAction.Set(0);
    Desktop->DoAntiboss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Closed.size() >= 2; }, kWaitMs));
    std::sort(Server->Closed.begin(), Server->Closed.end());
    EXPECT_EQ(Server->Closed, (std::vector<uint>{Server->Calls[0].Id, Server->Calls[1].Id}));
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
