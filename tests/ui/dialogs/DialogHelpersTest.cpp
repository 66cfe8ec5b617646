// The shared window helpers on real widgets and the offscreen screen.
#include "ui/dialogs/DialogHelpers.h"

#include "platform/AnsiCodec.h"
#include "platform/Host.h"
#include "platform/Utf8.h"

#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <gtest/gtest.h>
#include <thread>

namespace murmex {
namespace {

// The dialog is centred over the main window if it then lies wholly inside the work area;
// otherwise both coordinates come from centring in the work area, even when only one was out of
// range.
TEST(CenteredOverMainTest, CentresOverTheMainWindowOrElseInTheWorkArea) {
    const QRect work(0, 30, 1000, 700);
    struct TRow {
        const char* Name;
        QRect Main;
        QSize Dialog;
        QPoint Expected;
    };
    const TRow rows[] = {
        {"fits", {100, 100, 600, 500}, {300, 200}, {250, 250}},
        {"odd difference truncates", {100, 100, 601, 501}, {300, 200}, {250, 250}},
        {"right edge exactly on the work area's", {400, 100, 600, 500}, {600, 200}, {400, 250}},
        {"larger than a main window at the left edge", {0, 100, 200, 150}, {400, 300}, {300, 230}},
        {"would stick out at the top", {100, 30, 400, 100}, {200, 300}, {400, 230}},
        {"one pixel past the bottom", {100, 430, 400, 300}, {200, 302}, {400, 229}},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(CenteredOverMain(row.Main, row.Dialog, work), row.Expected) << row.Name;
}

TEST(CenterOverMainFormTest, PlacesARealDialogWithinTheAvailableGeometry) {
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow main;
    main.setGeometry(work.left() + 10, work.top() + 10, 500, 400);
    main.show();
    QDialog dialog(&main);
    dialog.resize(200, 100);
    CenterOverMainForm(&dialog, &main);
    // The expected place is worked out from the frame, which includes any title bar and borders,
    // not from the client geometry set above.
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(dialog.pos(),
              QPoint(frame.left() + (frame.width() - 200) / 2, frame.top() + (frame.height() - 100) / 2));

    // Taller than the work area's free room over the main window: centred in the work area instead.
    dialog.resize(200, work.height() - 4);
    CenterOverMainForm(&dialog, &main);
    // The dialog is 4 pixels shorter than the work area, so centring leaves 2 above it.
    EXPECT_EQ(dialog.pos(), QPoint(work.left() + (work.width() - 200) / 2, work.top() + 2));
}

// The steps build on each other and their order matters: the indent fixes the left edge from which
// both later widths are measured.
TEST(LayoutGridTest, StepsAndMargins) {
    QWidget container;
    container.resize(300, 200);
    QLineEdit upper(&container);
    QLineEdit lower(&container);
    QPushButton button(&container);
    upper.setGeometry(5, 10, 100, 21);
    lower.setGeometry(7, 0, 50, 21);

    IndentControl(&lower, 2);
    EXPECT_EQ(lower.x(), 32);
    PlaceBelow(&upper, &lower, 3);
    EXPECT_EQ(lower.y(), 10 + 21 + 12);
    StretchToParent(&lower, &container);
    EXPECT_EQ(lower.width(), 300 - 32 - 16);
    PlaceBrowseButton(&lower, &button, &container);
    // The button ends 16 pixels before the container's right edge, at x = 300 - 21 - 16 = 263. The
    // edit shrinks from 252 to 263 - 32 - 4 = 227, which leaves a gap of 4 between them.
    EXPECT_EQ(button.geometry(), QRect(300 - 21 - 16, lower.y(), 21, 21));
    EXPECT_EQ(lower.width(), button.x() - 32 - 4);
}

TEST(EnableSpinEditTest, BackgroundFollowsTheEnabledState) {
    QLineEdit edit;
    const QPalette standard = QGuiApplication::palette();
    EnableSpinEdit(&edit, false);
    EXPECT_FALSE(edit.isEnabled());
    // The colour is read from the disabled group, the one Qt paints with while the edit is
    // disabled; the check after enabling reads the active group.
    EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Base), standard.color(QPalette::Button));
    EnableSpinEdit(&edit, true);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), standard.color(QPalette::Base));
}

TEST(ScreenAndUserTest, ButtonSizesMinimizedStateAndUserName) {
    EXPECT_EQ(StandardButtonSize(true), QSize(92, 24));
    EXPECT_EQ(StandardButtonSize(false), QSize(116, 30));

    QMainWindow window;
    window.show();
    EXPECT_FALSE(IsAppMinimized(&window));
    window.showMinimized();
    EXPECT_TRUE(IsAppMinimized(&window));
    // A null window counts as not minimized.
    EXPECT_FALSE(IsAppMinimized(nullptr));

    const std::string login = LoginUserName();
    const TAnsiCodec& western = AnsiCodecOf(1252); // one byte a character: the cut is a plain one
    // The expected name is at most 252 bytes of the encoded login; a shorter login is compared
    // whole.
    EXPECT_EQ(GetWindowsUserName(western), western.Encode(Utf8ToUtf16(login)).substr(0, 252));
    EXPECT_EQ(GetWindowsUserName(western).find('\0'), std::string::npos);
}

TEST(FormatVersionTest, MajorMinorAndBuildOnly) {
    EXPECT_EQ(FormatVersion(1, 0, 211), "1.0 (build 211)");
    EXPECT_EQ(FormatVersion(12, 34, 0), "12.34 (build 0)");
    std::string fromWorker;
    // The formatter must also work off the main thread. The join comes before the read, so the
    // string is not shared while it is written.
    std::thread worker([&] { fromWorker = FormatVersion(2, 5, 1999); });
    worker.join();
    EXPECT_EQ(fromWorker, "2.5 (build 1999)");
}

// Stands in for the desktop's browser: QDesktopServices hands it every https address.
class TBrowser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    // The URL handlers find this slot by its name as a string, so a rename here must be made in
    // the test too.
    void Open(const QUrl& url) { Opened << url; }
};

TEST(OpenInBrowserWindowTest, OnlyWebAddressesReachTheBrowser) {
    TBrowser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
    // With file and javascript handled as well, a refused address that was passed on after all
    // would show up in Opened instead of starting a real program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("javascript"), &browser, "Open");

    EXPECT_TRUE(OpenInBrowserWindow(QStringLiteral("https://example.org/download/murmex.deb")));
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "", "https://", "/usr/bin/xterm",
                                "--help", "https://exa mple.org/"})
        EXPECT_FALSE(OpenInBrowserWindow(QString::fromLatin1(refused))) << refused;

    // The handlers are global to the process and point at a local object. They are removed before
    // the ASSERT, which would leave the test early on failure.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("javascript"));
    ASSERT_EQ(browser.Opened.size(), 1);
    EXPECT_EQ(browser.Opened.front(), QUrl(QStringLiteral("https://example.org/download/murmex.deb")));
}

} // namespace
} // namespace murmex

#include "DialogHelpersTest.moc"
