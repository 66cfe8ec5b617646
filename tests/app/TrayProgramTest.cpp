// The tray icon in the running program on the offscreen platform, which has no tray: the icon follows the
// setting, the antiboss state, the unread count and the title; its click and menu drive the window as the
// hot key and the Exit command do; and minimizing never takes the window off the taskbar here.
#include "app/StartupFixture.h"

#include "support/WireWatch.h"
#include "ui/desktop/TrayIcon.h"

#include <QAction>
#include <QSystemTrayIcon>

namespace murmex {
namespace {

class TrayProgramTest : public StartupFixture {
protected:
    void StartWith(bool trayIcon, bool minimizeToTray) {
        SeedSettings(false, true, u"Ann", [=](TConfigStore& config) {
            config.SetBool(ciTrayIconEnabled, trayIcon);
            config.SetBool(ciMinimizeToTray, minimizeToTray);
            config.SetInt(ciAntibossAction, 0);
        });
        Start();
        ShowAndSettle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
        Run(1700);
        ASSERT_EQ(Form->ChatState(), csReady);
        ASSERT_NE(Form->TrayIcon(), nullptr);
    }
    TTrayIcon& Tray() { return *Form->TrayIcon(); }
    void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void Click() { emit Tray().SystemIcon()->activated(QSystemTrayIcon::Trigger); }
    void SendFromBob(const std::string& text) {
        TChatDatagram datagram = BuildControlDatagram(mkConference, u"Bob", gnMale);
        PutText(text, datagram);
        int error = 0;
        ASSERT_TRUE(Bob.SendDatagram(datagram, error)) << error;
        Run(120);
    }

    TUdpTransport Bob;
    test::TWireWatch Wire{WirePort(static_cast<std::uint32_t>(Port()))};
};

TEST_F(TrayProgramTest, TheSettingAndTheAntibossActionDecideWhetherTheIconIsWanted) {
    StartWith(false, false);
    EXPECT_FALSE(Tray().Wanted());
    Program->ConfigStore().SetBool(ciTrayIconEnabled, true);
    Form->ApplySettings();
    EXPECT_TRUE(Tray().Wanted());
    EXPECT_FALSE(Tray().IsShown()) << "offscreen has no tray";

    Form->Action(u"miAntiboss")->trigger();
    ASSERT_TRUE(Form->HiddenByAntiboss());
    EXPECT_FALSE(Tray().Wanted()) << "a hidden chat gives itself away by no icon";
    Form->ApplySettings();
    EXPECT_FALSE(Tray().Wanted()) << "nor after the settings are applied again";
    Form->DoSysHotkey();
    EXPECT_TRUE(Tray().Wanted());

    Program->ConfigStore().SetBool(ciTrayIconEnabled, false);
    Form->ApplySettings();
    EXPECT_FALSE(Tray().Wanted());
}

TEST_F(TrayProgramTest, TheBadgeAndTheTooltipFollowTheTitle) {
    StartWith(true, false);
    OpenListener(Bob);
    EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Murmex Chat \u2014 Ann"));
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    Settle();
    ASSERT_FALSE(Form->isActiveWindow());
    SendFromBob("one");
    SendFromBob("two");
    EXPECT_EQ(Tray().Unread(), 2);
    EXPECT_EQ(Tray().ToolTip(), QStringLiteral("(2) Murmex Chat \u2014 Ann"));
    EXPECT_EQ(Tray().ToolTip(), Form->windowTitle());

    Form->activateWindow();
    Settle();
    ASSERT_TRUE(Form->isActiveWindow());
    EXPECT_EQ(Tray().Unread(), 0);
    EXPECT_EQ(Tray().ToolTip(), QStringLiteral("Murmex Chat \u2014 Ann"));
}

TEST_F(TrayProgramTest, TheClickTogglesShowBringsBackAndExitLeavesTheSegment) {
    StartWith(true, false);
    ASSERT_TRUE(Wire.Bound());
    Click();
    Settle();
    EXPECT_TRUE(Form->isMinimized()) << "a click away, as the hot key";
    Click();
    Settle();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->isMinimized()) << "and back";

    Form->showMinimized();
    Settle();
    Tray().ShowAction()->trigger();
    Settle();
    EXPECT_FALSE(Form->isMinimized());
    Tray().ShowAction()->trigger();
    EXPECT_FALSE(Form->isMinimized()) << "Show on a shown window leaves it shown";

    Tray().ExitAction()->trigger();
    EXPECT_TRUE(Form->ChatClosed());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Wire.WaitFor(mkLeave, "Ann"));
}

struct TMinimizeCase {
    const char* Name;
    bool TrayIcon;
    bool MinimizeToTray;
};

class TrayMinimizeTest : public TrayProgramTest, public ::testing::WithParamInterface<TMinimizeCase> {};

// The window stays on the taskbar (visible, minimized) unless an icon on a real tray can bring it back.
TEST_P(TrayMinimizeTest, WithoutATrayMinimizingKeepsTheTaskbarButton) {
    StartWith(GetParam().TrayIcon, GetParam().MinimizeToTray);
    Form->showMinimized();
    Settle();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->isMinimized());
    Form->DoSysHotkey();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->isMinimized());
}

const TMinimizeCase kMinimizeCases[] = {
    {"NeitherSetting", false, false},
    {"MinimizeToTrayWithoutTheIcon", false, true},
    {"BothWithoutATray", true, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, TrayMinimizeTest, ::testing::ValuesIn(kMinimizeCases),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
