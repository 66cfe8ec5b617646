// The Help menu of the running program, used with the mouse: the update dialog (one dialog for the run, one
// check per opening, against a server on 127.0.0.1), the about box made anew for each showing, and the home
// page.
#include "app/StartupFixture.h"

#include "lang/DefaultTexts.h"
#include "ui/update/AboutBox.h"
#include "ui/update/LocalHttpServer.h"
#include "ui/update/UpdateDialog.h"
#include "ui/update/UrlCatcher.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

namespace murmex {
namespace {

using test::HttpAnswer;
using test::TLocalHttpServer;

// The text is a view with its own length, so the size goes along instead of relying on a closing
// zero; at() throws for a number outside the table.
QString DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs act once on the first dialog that is shown from now on, after its showing has been handled.
class TDialogWatch : public QObject {
public:
    // The filter sits on the application and so sees the events of every object in this thread. A
    // watch must therefore exist before the click that opens the dialog, since the click returns
    // only after the dialog has closed.
    explicit TDialogWatch(std::function<void(QDialog&)> act) : FAct(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~TDialogWatch() override { qApp->removeEventFilter(this); }
    int Shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // Shown++ stands last in the chain, so only Show events of top-level dialogs count; later
        // ones still raise Shown but no longer run FAct. The zero timer fires from the dialog's
        // own event loop, and with the dialog as its context it is dropped if the dialog dies
        // first.
        if (event->type() == QEvent::Show && dialog != nullptr && dialog->isWindow() && Shown++ == 0)
            QTimer::singleShot(0, dialog, [this, dialog] { FAct(*dialog); });
        // False lets the event go on to its receiver, so watching changes nothing for the dialog.
        return false;
    }

private:
    std::function<void(QDialog&)> FAct;
};

class HelpMenuTest : public StartupFixture {
protected:
    void SetUp() override {
        SeedSettings(false, true, u"Ann");
        Start();
        ShowAndSettle();
    }

    // Opens the Help menu from the menu bar and clicks item, as a user does; returns once what the item
    // opened has closed.
    void ChooseHelpItem(QAction* item) {
        QMenuBar* bar = Form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(Form->Menu(u"miHelp")->menuAction()).center());
        // The item can be clicked only once the popup is on the screen. A failed ASSERT leaves
        // just this helper; the callers then fail on their own counts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Menu(u"miHelp")));
        ASSERT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        QTest::mouseClick(Form->Menu(u"miHelp"), Qt::LeftButton, {},
                          Form->Menu(u"miHelp")->actionGeometry(item).center());
        QApplication::processEvents();
    }

    // The main window with the dialog drawn where it stands over it.
    QImage OverMainWindow(QDialog& dialog) const {
        QImage picture = Form->grab().toImage();
        QPainter painter(&picture);
        // Both positions are on the screen, so their difference is the place inside the picture: a
        // form at (100, 50) and a dialog at (160, 120) give (60, 70).
        painter.drawPixmap(dialog.pos() - Form->pos(), dialog.grab());
        return picture;
    }

    test::TUrlCatcher Browser;
};

// A message as one line: the checker's line ends and the dialog's wrapping at spaces both become spaces.
QString LabelText(QString text) {
    // The pair goes first: "a\r\nb" becomes "a b", while replacing the bare line feed first would
    // leave a carriage return behind.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

TEST_F(HelpMenuTest, CheckForUpdatesRunsOneCheckPerOpeningOfTheOneDialog) {
    TLocalHttpServer server([](const QByteArray&) { return QByteArray(); });
    // Listening on port 0 gets a free port from the system. It is read while the socket listens,
    // then the socket is closed, so a connection there finds no server.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    const QByteArray url = "http://127.0.0.1/murmex-chat-1.0.2.deb";
    struct TRow {
        const char* Shot;
        QByteArray Reply; // empty: no server at the address
        QString Final;
        bool Download;
    };
    // The fourth line of a reply decides the case: 2 is above the running build 1 and enables the
    // download, 1 equals it and does not.
    const TRow rows[] = {
        {"new-version", "1\r\n0\r\n0\r\n2\r\n" + url, DefaultText(132) + QStringLiteral("\n1.0 (build 2)"),
         true},
        {"latest-version", "1\r\n0\r\n0\r\n1\r\n" + url, DefaultText(133) + QStringLiteral("\n1.0 (build 1)"),
         false},
        {"cannot-connect",
         {},
         DefaultText(130).replace(QLatin1String("%s"), unreachable) + u'\n' + DefaultText(131),
         false},
    };
    const QString shots = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/update2");
    ASSERT_TRUE(QDir().mkpath(shots));
    TUpdateDialog* const dialog = &Program->UpdateDialog();
    EXPECT_EQ(dialog->parent(), Form);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Shot);
        // The server keeps its requests over all rows, so each row compares the growth: one
        // request with a server, none without.
        const qsizetype requestsBefore = server.Requests.size();
        server.SetHandler([&row](const QByteArray&) { return HttpAnswer(200, row.Reply); });
        const QString root = row.Reply.isEmpty() ? unreachable : server.Root();
        dialog->Checker().SetOptions({root, 0, 0, 10000});
        QString shown;
        bool downloadEnabled = false;
        // Runs while the dialog is open. What it reads from the label and button is kept in locals
        // and compared after the dialog has closed.
        TDialogWatch watch([&](QDialog& open) {
            EXPECT_EQ(&open, dialog);
            QSignalSpy finished(&dialog->Checker(), &TUpdateChecker::Finished);
            EXPECT_TRUE(finished.wait(15000));
            shown = open.findChild<QLabel*>(QStringLiteral("L"))->text();
            downloadEnabled = open.findChild<QPushButton*>(QStringLiteral("btDownload"))->isEnabled();
            EXPECT_TRUE(
                OverMainWindow(open).save(shots + u'/' + QLatin1String(row.Shot) + QStringLiteral(".png")));
            // The click closes the dialog; without it ChooseHelpItem would not return.
            QTest::mouseClick(open.findChild<QPushButton*>(QStringLiteral("btCancel")), Qt::LeftButton);
        });
        ChooseHelpItem(Form->Action(u"miCheckForUpdates"));
        EXPECT_EQ(watch.Shown, 1);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(LabelText(shown), LabelText(row.Final));
        EXPECT_EQ(downloadEnabled, row.Download);
        EXPECT_EQ(server.Requests.size() - requestsBefore, row.Reply.isEmpty() ? 0 : 1);
    }
    EXPECT_EQ(&Program->UpdateDialog(), dialog);
}

TEST_F(HelpMenuTest, AboutShowsANewBoxEachTimeAndTheWebItemOpensTheHomePage) {
    for (int showing = 0; showing < 2; ++showing) {
        // Turns null by itself when the box is destroyed, which is how the test sees that no box
        // outlives its showing. The title and version are copied out beforehand for the same
        // reason.
        QPointer<QDialog> box;
        bool aboutBox = false;
        QString title;
        QString version;
        TDialogWatch watch([&](QDialog& open) {
            box = &open;
            aboutBox = qobject_cast<TAboutBox*>(&open) != nullptr;
            title = open.windowTitle();
            version = open.findChild<QLabel*>(QStringLiteral("lbVersion"))->text();
            QTest::keyClick(&open, Qt::Key_Space);
        });
        ChooseHelpItem(Form->Action(u"miAbout"));
        ASSERT_EQ(watch.Shown, 1);
        EXPECT_TRUE(aboutBox);
        EXPECT_TRUE(box.isNull()) << "destroyed once it closed";
        EXPECT_EQ(title, DefaultText(135));
        EXPECT_EQ(version, QStringLiteral("version 1.0 (build 1)"));
    }

    // This item opens no dialog, so no watch is needed; the address lands in Browser.
    ChooseHelpItem(Form->Action(u"miMurmexChatOnTheWeb"));
    ASSERT_EQ(Browser.Opened.size(), 1);
    EXPECT_EQ(Browser.Opened.front(), QUrl(QStringLiteral("http://www.murmexchat.example/")));
}

} // namespace
} // namespace murmex
