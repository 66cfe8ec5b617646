#pragma once
// The desktop integration over a plain main window, without a chat, as the program makes it: what the
// window reports is read off its events, what the integration tells the chat and the window is recorded.
// The same fixture runs on the offscreen platform (no hot key can be registered there) and on a private X
// server (where it is). Notes go to a notification server of the test's own on a bus of its own.
#include "NotificationServer.h"
#include "lang/DefaultTexts.h"
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"
#include "platform/ManualClock.h"
#include "support/TempDir.h"
#include "ui/desktop/DesktopIntegration.h"
#include "ui/desktop/TrayIcon.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace murmex::test {

inline constexpr int kDesktopWaitMs = 5000;
// A window's first map waits for the window manager's start as well, and the test run builds the sanitizer
// trees beside these tests: the first exposure gets a longer bound.
inline constexpr int kDesktopFirstExposeMs = 20000;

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

class DesktopIntegrationFixture : public ::testing::Test {
public:
    DesktopIntegrationFixture() {
        Settings.Nick.UserName.Set(u"Ann");
        Window.setWindowTitle(QStringLiteral("Murmex Chat"));
    }
    ~DesktopIntegrationFixture() override {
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
        window.ShowNote = [this](const QString& text) { Notes.push_back(text); };
        TDesktopParts parts;
        parts.Timers = withTimers ? &Clock : nullptr;
        parts.Settings = &Settings.Desktop;
        parts.Nick = &Settings.Nick;
        parts.LangText = [](int number) { return Text(number); };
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window, kDesktopFirstExposeMs));
        Activate(Window);
        ASSERT_TRUE(Window.isActiveWindow());
        Desktop->UpdateWindowTitle(); // the nick registered
    }
    static QString Text(int number) { return QString::fromLatin1(DefaultTexts.at(number)); }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // A window manager activates in its own time, and may let a request pass that came while it was busy:
    // asked again now and then, for a bounded while; the callers check the outcome.
    static void Activate(QWidget& window) {
        for (int ask = 0; ask < 10 && !window.isActiveWindow(); ++ask) {
            window.activateWindow();
            static_cast<void>(QTest::qWaitFor([&] { return window.isActiveWindow(); }, kDesktopWaitMs / 10));
        }
        Settle();
    }
    void LookElsewhere() {
        if (!Other.isVisible()) {
            Other.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&Other, kDesktopFirstExposeMs));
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
    // antiboss_action 0: off the desktop, and the chat told (only where the hot key can bring it back).
    void HideByAntiboss() {
        Settings.Desktop.AntibossAction.Set(0);
        Desktop->DoAntiboss();
        ASSERT_TRUE(Desktop->HiddenByAntiboss());
    }
    TTrayIcon& Tray() { return *Desktop->TrayIcon(); }

    TTempDir Home;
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
    std::vector<QString> Notes; // the lines for the Conference console
    int EditorFocused = 0;
    int Cleared = 0;
    std::unique_ptr<TDesktopIntegration> Desktop;
    std::unique_ptr<TWindowReports> Reports;
};

// The integration with a notification server of the test's own, the window shown but not active.
class DesktopNotesFixture : public DesktopIntegrationFixture {
public:
    void Start() {
        NotificationBus = Bus.Address();
        ASSERT_FALSE(NotificationBus.isEmpty()) << "dbus-daemon did not start";
        Server.emplace(Bus.Address());
        ASSERT_TRUE(Server->Registered);
        DesktopIntegrationFixture::Start();
        LookElsewhere();
    }
    bool WaitForCalls(std::size_t count) {
        return QTest::qWaitFor([&] { return Server->Calls.size() >= count; }, kDesktopWaitMs);
    }

    TTestBus Bus{Home};
    std::optional<TNotificationServer> Server;
};

} // namespace murmex::test
