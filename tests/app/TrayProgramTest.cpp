// The tray icon in the running program on the offscreen platform, which has no tray: its click and menu
// drive the main window as the hot key and the Exit command do, and Exit says goodbye on the wire.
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
        ASSERT_NE(Desktop->TrayIcon(), nullptr);
    }
    TTrayIcon& Tray() { return *Desktop->TrayIcon(); }
    void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void Click() { emit Tray().SystemIcon()->activated(QSystemTrayIcon::Trigger); }
    test::TWireWatch Wire{WirePort(static_cast<std::uint32_t>(Port()))};
};

// The icon's click is a toggle, while Show works in one direction only, so Show is triggered
// twice: on a minimized window and on one already shown.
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

    // Exit has to close the chat and not merely hide the window, which the leave message on the
    // wire confirms.
    Tray().ExitAction()->trigger();
    EXPECT_TRUE(Form->ChatClosed());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Wire.WaitFor(mkLeave, "Ann"));
}

} // namespace
} // namespace murmex
