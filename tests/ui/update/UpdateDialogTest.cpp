// The update dialog against a real HTTP server on 127.0.0.1: every outcome of a check, its buttons and
// every way of closing it while a check runs.
#include "LocalHttpServer.h"
#include "UrlCatcher.h"

#include "lang/DefaultTexts.h"
#include "lang/TextIds.h"
#include "ui/update/UpdateDialog.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace murmex {
namespace {

using test::HttpAnswer;
using test::Redirect;
using test::TLocalHttpServer;

// Each byte becomes one UTF-16 unit, which is right for ASCII text only.
std::u16string DefaultText(int number) {
    const std::string_view text = DefaultTexts.at(static_cast<std::size_t>(number));
    return {text.begin(), text.end()};
}

QString Text(int number) {
    return QString::fromStdU16String(DefaultText(number));
}

const TVersionNumbers kOwn{1, 0, 0, 211};
const QSize kButtons(92, 24);
const QByteArray kUrl = "http://127.0.0.1/murmex-212.deb";
// The reply format: four version numbers and the download address, each on its own line. Build 212
// against the own 211 makes it newer.
const QByteArray kNewer = "1\r\n0\r\n0\r\n212\r\n" + kUrl;

// The messages a check shows, as the checker sends them.
QString Started() {
    // The two texts are parted by a lone CR, unlike the CR LF of the messages below; Flat handles
    // both.
    return Text(126) + QStringLiteral(" 1.0 (build 211)\r") + Text(127);
}
QString Connecting(const QString& root) {
    return Text(128).replace(QLatin1String("%s"), root);
}
QString CannotConnect(const QString& root) {
    return Text(130).replace(QLatin1String("%s"), root) + QStringLiteral("\r\n") + Text(131);
}
QString Newer(const char* version) {
    return Text(132) + QStringLiteral("\r\n") + QLatin1String(version);
}
QString Latest() {
    return Text(133) + QStringLiteral("\r\n1.0 (build 211)");
}
QString Corrupted() {
    return Text(134) + QStringLiteral("\r\n") + Text(131);
}
QString ServerError(const QString& root, const QString& status) {
    return Text(130).replace(QLatin1String("%s"), root) + QStringLiteral("\r\n") +
           Text(kTextUpdateServerStatus).replace(QLatin1String("%s"), status);
}

// A label's text as one line: the message's own line ends and the dialog's wrapping both become spaces.
QString Flat(QString text) {
    // The pair goes first so that it becomes one space; replacing CR and LF singly before it would
    // leave two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The lookup goes by object name and gives null when there is no such child, so a control renamed
// in the dialog must be renamed here too.
QLabel* Message(const QDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("L"));
}
QPushButton* Button(const QDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// Both pauses are zero, so a check runs as fast as the server answers; the limit on waiting for a
// reply stays.
TUpdateCheckOptions Quick(const QString& root, int replyLimitMs = 10000) {
    return {root, 0, 0, replyLimitMs};
}

// The handler that answers /version.shtml (and whatever it redirects to) for one row.
struct TReplyRow {
    const char* Name;
    TLocalHttpServer::THandler Serve;
    // The last message: the result; the connection error before (Unreached) or after (ReadFails) text
    // 129; the server's error after text 129 (Final: the status it shows); or text 129 itself when the
    // reply says nothing.
    enum { Result, Unreached, ReadFails, ServerFault, Silent } Ends;
    // The test reads this for Result and ServerFault rows; the other endings follow from Ends
    // alone.
    QString Final;
    QString Url; // the address Download gets; empty: Download stays disabled
    // Lowered to 100 by the row whose server never answers, which would otherwise take the full
    // ten seconds.
    int ReplyLimitMs = 10000;
    const char* Shot = nullptr; // a picture of the dialog for a person to look at
};

// Ignores the path, so a redirect back to the same server gets the same answer again. Always({})
// gives an empty answer, which leaves the client waiting on an open connection.
TLocalHttpServer::THandler Always(QByteArray answer) {
    return [answer](const QByteArray&) { return answer; };
}

// /version.shtml -> /r1 -> ... -> /r<hops>, which answers `answer`.
TLocalHttpServer::THandler Hops(int hops, QByteArray answer) {
    return [hops, answer](const QByteArray& path) {
        // The first request counts as hop 0, and "/r3" gives 3 once its first two characters are
        // cut. With hops = 5 the paths /version.shtml to /r4 redirect and /r5 answers: five
        // redirects, six requests.
        const int at = path == "/version.shtml" ? 0 : path.mid(2).toInt();
        return at < hops ? Redirect("/r" + QByteArray::number(at + 1)) : answer;
    };
}

// Five lines of 20 bytes, each ended by CR LF. The values run from 0x80 to 0xe3, so no line holds
// a CR, LF or zero byte by accident and the reply has exactly the line count of a real one.
QByteArray Binary(bool withZero) {
    QByteArray bytes;
    for (int line = 0; line < 5; ++line) {
        for (int i = 0; i < 20; ++i)
            bytes += char(0x80 + (line * 20 + i) % 0x7f);
        bytes += "\r\n";
    }
    // Offset 30 lies inside the second line, which covers bytes 22 to 41, so the zero byte comes
    // before the reply's fifth line.
    if (withZero)
        bytes.insert(30, '\0');
    return bytes;
}

// Seven lines, enough to pass for a version reply whose fifth line, the h1 heading, would be the
// address. The 404 row expects no address, which shows that the page is not read that way.
const QByteArray kNotFoundPage = "<!DOCTYPE html>\n<html>\n<head><title>404 Not Found</title></head>\n"
                                 "<body>\n<h1>Not Found</h1>\n</body>\n</html>\n";

std::vector<TReplyRow> ReplyRows() {
    const QString url = QString::fromLatin1(kUrl);
    // Named so that the "binary" row can cut its expected address from the same bytes: four lines
    // of 22 bytes come before the fifth, hence offset 88 and length 20.
    const QByteArray binary = Binary(false);
    // Numbers behind some rows. In "fifth line after byte 1024" the address starts at byte 9 +
    // 1100 + 2 = 1111. In "chunked" the first chunk is the 7 bytes up to the third number, so the
    // split falls just before a line end; the other 38 bytes are announced as hexadecimal 26. In
    // "reason with control characters, cut" the two control characters vanish and 40 characters of
    // the reason remain: "Down for " is 9 and 31 of the 60 x follow.
    return {
        {"newer build", Always(HttpAnswer(200, kNewer)), TReplyRow::Result, Newer("1.0 (build 212)"), url,
         10000, "new-version"},
        {"newer release only", Always(HttpAnswer(200, "1\r\n0\r\n1\r\n211\r\n" + kUrl)), TReplyRow::Result,
         Newer("1.0 (build 211)"), url},
        {"equal version",
         Always(HttpAnswer(200, "1\r\n0\r\n0\r\n211\r\n" + kUrl)),
         TReplyRow::Result,
         Latest(),
         {},
         10000,
         "latest-version"},
        {"major 0, huge build",
         Always(HttpAnswer(200, "0\r\n0\r\n0\r\n2147483647\r\n" + kUrl)),
         TReplyRow::Result,
         Latest(),
         {}},
        {"four lines only",
         Always(HttpAnswer(200, "1\r\n0\r\n0\r\n212\r\n")),
         TReplyRow::Silent,
         Text(129),
         {}},
        {"first line 1.0", Always(HttpAnswer(200, "1.0\r\n0\r\n0\r\n212\r\n" + kUrl)), TReplyRow::Result,
         Corrupted(), url},
        {"fifth line after byte 1024",
         Always(HttpAnswer(200, "1\r\n0\r\n0\r\n" + QByteArray(1100, '2') + "\r\n" + kUrl)),
         TReplyRow::Silent,
         Text(129),
         {}},
        {"LF-only lines", Always(HttpAnswer(200, "1\n0\n0\n212\n" + kUrl + "\n")), TReplyRow::Result,
         Newer("1.0 (build 212)"), url},
        {"10 MB reply", Always(HttpAnswer(200, kNewer + "\r\n" + QByteArray(10 * 1024 * 1024, 'z'))),
         TReplyRow::Result, Newer("1.0 (build 212)"), url},
        {"binary", Always(HttpAnswer(200, binary)), TReplyRow::Result, Corrupted(),
         QString::fromLatin1(binary.mid(88, 20))},
        {"binary with a zero byte", Always(HttpAnswer(200, Binary(true))), TReplyRow::Silent, Text(129), {}},
        // An error page is the server's error, whatever it holds; nothing of it is offered for download.
        {"404 page",
         Always(HttpAnswer(404, kNotFoundPage)),
         TReplyRow::ServerFault,
         QStringLiteral("404 Status"),
         {},
         10000,
         "server-error"},
        {"500 page with version lines",
         Always(HttpAnswer(500, kNewer)),
         TReplyRow::ServerFault,
         QStringLiteral("500 Status"),
         {}},
        {"204 without a body",
         Always("HTTP/1.1 204 No Content\r\n\r\n"),
         TReplyRow::ServerFault,
         QStringLiteral("204 No Content"),
         {}},
        {"301 without a Location",
         Always(HttpAnswer(301, kNewer)),
         TReplyRow::ServerFault,
         QStringLiteral("301 Status"),
         {}},
        {"reason with control characters, cut",
         Always("HTTP/1.1 503 Down\x01\x7f for " + QByteArray(60, 'x') + "\r\nContent-Length: 0\r\n\r\n"),
         TReplyRow::ServerFault,
         QStringLiteral("503 Down for ") + QString(31, u'x'),
         {}},
        {"chunked",
         Always("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\n1\r\n0\r\n0\r\n" +
                QByteArray::number(kNewer.size() - 7, 16) + "\r\n" + kNewer.mid(7) + "\r\n0\r\n\r\n"),
         TReplyRow::Result, Newer("1.0 (build 212)"), url},
        {"broken chunks",
         Always("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + kNewer),
         TReplyRow::ReadFails,
         {},
         {}},
        {"HTTP/1.0 ended by the close", Always("HTTP/1.0 200 OK\r\n\r\n" + kNewer), TReplyRow::Result,
         Newer("1.0 (build 212)"), url},
        {"100 Continue first", Always("HTTP/1.1 100 Continue\r\n\r\n" + HttpAnswer(200, kNewer)),
         TReplyRow::Result, Newer("1.0 (build 212)"), url},
        {"empty body", Always(HttpAnswer(200, {})), TReplyRow::Silent, Text(129), {}},
        {"no HTTP at all", Always("SSH-2.0-OpenSSH_9.2\r\n"), TReplyRow::Unreached, {}, {}},
        {"five redirects", Hops(5, HttpAnswer(200, kNewer)), TReplyRow::Result, Newer("1.0 (build 212)"),
         url},
        {"six redirects", Hops(6, HttpAnswer(200, kNewer)), TReplyRow::Unreached, {}, {}},
        {"redirect loop", Always(Redirect("/version.shtml")), TReplyRow::Unreached, {}, {}},
        {"redirect to file:", Always(Redirect("file:///etc/passwd")), TReplyRow::Unreached, {}, {}},
        {"closes mid-reply", Always(HttpAnswer(200, "1\r\n0\r\n", {}, 5000)), TReplyRow::ReadFails, {}, {}},
        {"accepts and never answers", Always({}), TReplyRow::Unreached, {}, {}, 100},
    };
}

class UpdateDialogTest : public ::testing::Test {
protected:
    // The tests read the addresses handed to the browser from its Opened list. GoogleTest builds a
    // new fixture, and so a new catcher, for each test.
    test::TUrlCatcher Browser;
};

// Runs a whole check for each row and compares the full sequence of messages, not just the last,
// so a skipped or repeated step fails too.
TEST_F(UpdateDialogTest, EachReplyEndsInItsMessage) {
    const QString shots = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/update");
    // Saving a picture does not create missing directories.
    ASSERT_TRUE(QDir().mkpath(shots));
    for (const TReplyRow& row : ReplyRows()) {
        SCOPED_TRACE(row.Name);
        // Declared before the dialog, so that it is destroyed after it and outlives the check's
        // connection.
        TLocalHttpServer server(row.Serve);
        TUpdateDialog dialog(DefaultText, kOwn, kButtons, nullptr, Quick(server.Root(), row.ReplyLimitMs));
        // Both spies must exist before open(), which starts the check, or early messages would be
        // missed.
        QSignalSpy status(&dialog.Checker(), &TUpdateChecker::StatusChanged);
        QSignalSpy finished(&dialog.Checker(), &TUpdateChecker::Finished);
        dialog.open();
        EXPECT_FALSE(Button(dialog, "btRetry")->isEnabled());
        // Waiting runs the event loop that the server in this same thread needs to answer. The 15
        // seconds exceed the longest reply limit, so a timeout of the check still ends as a
        // message here.
        ASSERT_TRUE(finished.wait(15000));

        // These two messages come before any reply. Text 129 follows once a reply has begun, so
        // Unreached rows lack it and Silent rows end with it.
        QStringList expected{Started(), Connecting(server.Root())};
        if (row.Ends != TReplyRow::Unreached)
            expected << Text(129);
        if (row.Ends == TReplyRow::Result)
            expected << row.Final;
        else if (row.Ends == TReplyRow::ServerFault)
            expected << ServerError(server.Root(), row.Final);
        else if (row.Ends != TReplyRow::Silent)
            expected << CannotConnect(server.Root());
        QStringList shown;
        for (const QList<QVariant>& signal : status)
            shown << signal.at(0).toString();
        EXPECT_EQ(shown, expected);
        // The dialog wraps the message to its width, so the line ends of the label differ from
        // those of the signal.
        EXPECT_EQ(Flat(Message(dialog)->text()), Flat(expected.back()));
        EXPECT_EQ(finished.at(0).at(0).toString(), row.Url);
        EXPECT_TRUE(Button(dialog, "btRetry")->isEnabled());
        EXPECT_EQ(Button(dialog, "btDownload")->isEnabled(), !row.Url.isEmpty());
        // Must stop the test here, since front() on an empty list is undefined.
        ASSERT_FALSE(server.Requests.isEmpty());
        EXPECT_TRUE(server.Requests.front().startsWith("GET /version.shtml HTTP/1.1\r\n"));
        // The leading CR LF ties the match to the start of a header line. The closing one needs
        // another header after it, because the recorded head ends before its blank line.
        EXPECT_TRUE(server.Requests.front().contains("\r\nUser-Agent: Murmex Chat 1.0 (build 211)\r\n"));
        if (row.Shot) {
            EXPECT_TRUE(dialog.grab().save(shots + QStringLiteral("/%1.png").arg(QLatin1String(row.Shot))));
        }
    }
}

TEST_F(UpdateDialogTest, NoServerListeningIsAConnectionError) {
    // Listening on port 0 and closing again yields a port number that was free a moment ago, so a
    // connection to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Read before close(), after which serverPort() returns 0.
    const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    TUpdateDialog dialog(DefaultText, kOwn, kButtons, nullptr, Quick(root));
    QSignalSpy finished(&dialog.Checker(), &TUpdateChecker::Finished);
    dialog.open();
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_EQ(Flat(Message(dialog)->text()), Flat(CannotConnect(root)));
    EXPECT_TRUE(Button(dialog, "btRetry")->isEnabled());
    EXPECT_FALSE(Button(dialog, "btDownload")->isEnabled());
    const QString shots = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/update");
    ASSERT_TRUE(QDir().mkpath(shots));
    EXPECT_TRUE(dialog.grab().save(shots + QStringLiteral("/cannot-connect.png")));
}

// Each row closes the dialog in another way, then opens the same dialog again and expects a full
// check, so nothing of the abandoned one may linger.
TEST_F(UpdateDialogTest, ClosingWhileCheckingAbandonsTheCheckAndTheNextOpeningStartsAfresh) {
    struct TRow {
        const char* Name;
        bool WhileWaiting; // else during the first pause
        std::function<void(TUpdateDialog&)> Close;
    };
    const TRow rows[] = {
        {"Cancel during the pause", false,
         [](TUpdateDialog& d) { QTest::mouseClick(Button(d, "btCancel"), Qt::LeftButton); }},
        {"Cancel while waiting", true,
         [](TUpdateDialog& d) { QTest::mouseClick(Button(d, "btCancel"), Qt::LeftButton); }},
        {"Esc while waiting", true, [](TUpdateDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box while waiting", true, [](TUpdateDialog& d) { d.close(); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // The empty answer holds the request open, so the check is still waiting when the row
        // closes the dialog.
        TLocalHttpServer server(Always({}));
        TUpdateCheckOptions options = Quick(server.Root());
        // A minute's pause keeps the check from reaching the server before the dialog is closed.
        options.StartPauseMs = row.WhileWaiting ? 0 : 60000;
        TUpdateDialog dialog(DefaultText, kOwn, kButtons, nullptr, options);
        QSignalSpy status(&dialog.Checker(), &TUpdateChecker::StatusChanged);
        QSignalSpy finished(&dialog.Checker(), &TUpdateChecker::Finished);
        QSignalSpy gone(&server, &TLocalHttpServer::ClientGone);
        dialog.open();
        if (row.WhileWaiting) {
            // This spy is made after open(), so it relies on the server taking the request only
            // once wait() runs the event loop.
            ASSERT_TRUE(QSignalSpy(&server, &TLocalHttpServer::RequestReceived).wait(10000));
        }
        const qsizetype shownBefore = status.size();

        row.Close(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Checked before any events are processed: closing must stop the check at once, not at
        // some later event.
        EXPECT_FALSE(dialog.Checker().IsRunning());
        if (row.WhileWaiting) {
            EXPECT_TRUE(gone.wait(10000)); // the request was aborted, not left to run
        }
        // Gives a late message or result from the abandoned check the chance to arrive, so that
        // the two counts below mean something.
        QCoreApplication::processEvents();
        EXPECT_EQ(status.size(), shownBefore);
        EXPECT_TRUE(finished.isEmpty());

        server.SetHandler(Always(HttpAnswer(200, kNewer)));
        // The first row's options still hold the one-minute pause, which would outlast the wait
        // below.
        dialog.Checker().SetOptions(Quick(server.Root()));
        status.clear();
        dialog.open();
        ASSERT_TRUE(finished.wait(15000));
        // The start, the connecting message, text 129 and the result. Messages kept from before
        // the closing were cleared above.
        ASSERT_EQ(status.size(), 4);
        EXPECT_EQ(status.front().at(0).toString(), Started());
        EXPECT_EQ(status.back().at(0).toString(), Newer("1.0 (build 212)"));
        dialog.reject();
    }
}

// Uses one dialog for several checks in a row, because the address kept from an earlier check is
// part of what is tested.
TEST_F(UpdateDialogTest, DownloadOpensOnlyWebAddressesAndAKeptAddressNeedsANewerVersion) {
    TLocalHttpServer server(Always(HttpAnswer(200, kNewer)));
    TUpdateDialog dialog(DefaultText, kOwn, kButtons, nullptr, Quick(server.Root()));
    QSignalSpy finished(&dialog.Checker(), &TUpdateChecker::Finished);
    dialog.open();
    ASSERT_TRUE(finished.wait(15000));
    QTest::mouseClick(Button(dialog, "btDownload"), Qt::LeftButton);
    // Download leaves the dialog open, and the Retry clicks below need that.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(Browser.Opened.size(), 1);
    EXPECT_EQ(Browser.Opened.front(), QUrl(QString::fromLatin1(kUrl)));

    // A check that finds nothing newer leaves Download off, though the address is kept.
    server.SetHandler(Always(HttpAnswer(200, "1\r\n0\r\n0\r\n211\r\n" + kUrl)));
    QTest::mouseClick(Button(dialog, "btRetry"), Qt::LeftButton);
    EXPECT_FALSE(Button(dialog, "btRetry")->isEnabled());
    // wait() looks for a further signal, so the one already recorded from the first check does not
    // satisfy it.
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_FALSE(Button(dialog, "btDownload")->isEnabled());
    // The kept address and the button's state are separate: build 211 equals the own build, so the
    // button is off while DownloadUrl() still answers.
    EXPECT_EQ(dialog.DownloadUrl(), QString::fromLatin1(kUrl));

    // An address of another scheme is enabled as the check delivered it, but never opened.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "mailto:x@example.org"}) {
        server.SetHandler(Always(HttpAnswer(200, "1\r\n0\r\n0\r\n212\r\n" + QByteArray(refused))));
        QTest::mouseClick(Button(dialog, "btRetry"), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(15000));
        // A click on a disabled button does nothing, so without this check the unchanged count
        // below would prove nothing about the scheme.
        ASSERT_TRUE(Button(dialog, "btDownload")->isEnabled()) << refused;
        QTest::mouseClick(Button(dialog, "btDownload"), Qt::LeftButton);
    }
    // Still the one address from the first click; the three refused ones added none.
    EXPECT_EQ(Browser.Opened.size(), 1);
}

TEST_F(UpdateDialogTest, ActivationDoesNotStartASecondCheck) {
    // The server stays silent, so the first check is still running through all the activations.
    TLocalHttpServer server(Always({}));
    TUpdateDialog dialog(DefaultText, kOwn, kButtons, nullptr, Quick(server.Root()));
    QSignalSpy status(&dialog.Checker(), &TUpdateChecker::StatusChanged);
    dialog.open();
    ASSERT_TRUE(QSignalSpy(&server, &TLocalHttpServer::RequestReceived).wait(10000));
    // Activating and showing an already visible dialog are both tried, as either could be taken
    // for a new opening.
    for (int i = 0; i < 3; ++i) {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&dialog, &activate);
        dialog.show();
    }
    // Lets a second check that was only queued show its messages before they are counted.
    QCoreApplication::processEvents();
    // The start and the connecting message, once each. A second check would repeat them.
    EXPECT_EQ(status.count(), 2);
    EXPECT_EQ(server.Requests.size(), 1);
    EXPECT_FALSE(Button(dialog, "btRetry")->isEnabled());
    dialog.reject();
}

// The system's proxy, as the desktop's environment names it: asked for the whole address, which it fetches.
// The address is one on this machine, so that a request the proxy missed would stay here too.
TEST_F(UpdateDialogTest, TheSystemsHttpProxyIsAskedForTheWholeAddress) {
    // Sets the variable for the length of a scope and puts the earlier value back even when an
    // ASSERT leaves the test early, so that later tests do not use a proxy that is gone.
    struct TProxyVariable {
        // The member is initialised before the body runs, so it holds the value from before the
        // change.
        explicit TProxyVariable(const QString& proxy) : Kept(qgetenv("http_proxy")) {
            qputenv("http_proxy", proxy.toLatin1());
        }
        ~TProxyVariable() {
            // qgetenv gives an empty array for an unset and for an empty variable alike; both end
            // up unset.
            if (Kept.isEmpty())
                qunsetenv("http_proxy");
            else
                qputenv("http_proxy", Kept);
        }
        QByteArray Kept;
    };
    // The plain test server serves as the proxy: it answers any request line, including one with a
    // whole address as its target.
    TLocalHttpServer proxy(Always(HttpAnswer(200, kNewer)));
    // Set before the dialog is built and restored after it is destroyed, so the whole check runs
    // under it.
    const TProxyVariable variable(proxy.Root());
    const QString root = QStringLiteral("http://127.0.0.2:9/murmex/");
    TUpdateDialog dialog(DefaultText, kOwn, kButtons, nullptr, Quick(root));
    QSignalSpy finished(&dialog.Checker(), &TUpdateChecker::Finished);
    dialog.open();
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_EQ(finished.front().at(0).toString(), QString::fromLatin1(kUrl));
    ASSERT_EQ(proxy.Requests.size(), 1);
    EXPECT_TRUE(
        proxy.Requests.front().startsWith("GET http://127.0.0.2:9/murmex/version.shtml HTTP/1.1\r\n"));
    // The Host header names the server asked for, not the proxy.
    EXPECT_TRUE(proxy.Requests.front().contains("\r\nHost: 127.0.0.2:9\r\n"));
    dialog.reject();
}

// Over TLS: the server's certificate must be trusted (here while a row trusts it), and no redirect leads
// from https down to http.
TEST_F(UpdateDialogTest, OverTlsOnlyATrustedServerIsReadAndNoRedirectLeadsDownToHttp) {
    // Qt's default TLS configuration is shared by the process, so a row's trust must be taken back
    // before the next row. The destructor does this on an early return too.
    struct TTrust {
        explicit TTrust(bool on) : Kept(QSslConfiguration::defaultConfiguration()) {
            if (!on)
                return;
            QSslConfiguration trusting = Kept;
            // The certificate is its own issuer, so adding it as an authority is enough for the
            // chain to verify.
            trusting.addCaCertificate(TLocalHttpServer::Certificate());
            QSslConfiguration::setDefaultConfiguration(trusting);
        }
        ~TTrust() { QSslConfiguration::setDefaultConfiguration(Kept); }
        QSslConfiguration Kept;
    };
    // Outlives the rows, so the check at the end of each one covers requests from the earlier rows
    // too. Its answer would be a valid newer version, so a followed redirect would show as a
    // success.
    TLocalHttpServer plain(Always(HttpAnswer(200, kNewer)));
    const struct {
        const char* Name;
        bool Trusted;
        TLocalHttpServer::THandler Serve;
        bool Read; // else the connection error, text 129 never shown
    } rows[] = {
        {"trusted", true, Always(HttpAnswer(200, kNewer)), true},
        {"redirect within https", true, Hops(2, HttpAnswer(200, kNewer)), true},
        {"not trusted", false, Always(HttpAnswer(200, kNewer)), false},
        {"redirect to http", true, Always(Redirect(plain.Root().toLatin1() + "version.shtml")), false},
    };
    // Fixture turns an unreadable file into empty bytes and so a null certificate. Stopping here
    // names that cause, rather than leaving it to failed handshakes.
    ASSERT_FALSE(TLocalHttpServer::Certificate().isNull());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Comes before the server and the dialog, so both are created and destroyed while this
        // row's trust is in force.
        const TTrust trust(row.Trusted);
        TLocalHttpServer server(row.Serve, true);
        ASSERT_TRUE(server.Root().startsWith(QLatin1String("https://")));
        TUpdateDialog dialog(DefaultText, kOwn, kButtons, nullptr, Quick(server.Root()));
        QSignalSpy status(&dialog.Checker(), &TUpdateChecker::StatusChanged);
        QSignalSpy finished(&dialog.Checker(), &TUpdateChecker::Finished);
        dialog.open();
        ASSERT_TRUE(finished.wait(15000));
        // A distrusted certificate and a refused redirect both end in the same connection error as
        // an unreachable server.
        EXPECT_EQ(status.back().at(0).toString(),
                  row.Read ? Newer("1.0 (build 212)") : CannotConnect(server.Root()));
        EXPECT_EQ(finished.front().at(0).toString(), row.Read ? QString::fromLatin1(kUrl) : QString());
        EXPECT_TRUE(plain.Requests.isEmpty());
        dialog.reject();
    }
}

TEST(UpdateServerTest, TheBuildsServerIsAWebRootAddress) {
    // Strict mode makes a malformed address invalid instead of repairing it, so the checks below
    // would fail on it.
    const QUrl root(DefaultUpdateServer(), QUrl::StrictMode);
    EXPECT_TRUE(root.scheme() == QLatin1String("http") || root.scheme() == QLatin1String("https"));
    EXPECT_FALSE(root.host().isEmpty());
    // The page name follows the root directly, as in murmex/ and murmex/version.shtml above, so
    // the slash has to be part of the root.
    EXPECT_TRUE(root.path().endsWith(u'/'));
    EXPECT_EQ(TUpdateCheckOptions().ServerRoot, DefaultUpdateServer());
}

} // namespace
} // namespace murmex
