// Desktop notifications of the running program on a real session bus of the test's own, with a
// notification server of the test's own on it that records every call: what a window that is not active
// shows, the replacing of one sender's notes, a missing service, the way back by a click, and the bounds a
// flood of senders meets.
#include "ui/desktop/DesktopNotifier.h"
#include "NotificationServer.h"
#include "app/StartupFixture.h"
#include "lang/TextIds.h"
#include "platform/ManualClock.h"
#include "ui/mainwindow/ChatTabs.h"

#include <QTabWidget>

#include <optional>
#include <set>

namespace murmex {
namespace {

// Upper bound for every wait on bus traffic. The waits return as soon as their condition holds, so
// only a failing test spends the whole time.
constexpr int kWaitMs = 5000;

using test::TNotificationServer;
using test::TNotifyCall;
using test::TTestBus;

TEST(NotificationBody, FirstLineAsPlainTextWithinTheCap) {
    const QString cap(TDesktopNotifier::kBodyMaxChars, QChar('x'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const struct {
        QString Text;
        QString Body;
    } rows[] = {
        {QStringLiteral("<b>bold</b> & \"quoted\" 'too'"),
         QStringLiteral("&lt;b&gt;bold&lt;/b&gt; &amp; &quot;quoted&quot; &#39;too&#39;")},
        {QStringLiteral("&amp; stays as typed"), QStringLiteral("&amp;amp; stays as typed")},
        {QStringLiteral("first\r\nsecond"), QStringLiteral("first")},
        {QStringLiteral("first\nsecond"), QStringLiteral("first")},
        {QStringLiteral("one\u2028two"), QStringLiteral("one")},
        {QStringLiteral("\x1b[31mred\x01\x7f\u0085"), QStringLiteral("[31mred")},
        {QStringLiteral("a\tb"), QStringLiteral("a b")},
        {QStringLiteral("abc\u202Efed\u2066x\u2069"), QStringLiteral("abcfedx")},
        {cap, cap},
        {cap + QStringLiteral("y"), cap + QChar(0x2026)},
        {QString(TDesktopNotifier::kBodyMaxChars - 1, QChar('x')) + emoji + emoji,
         QString(TDesktopNotifier::kBodyMaxChars - 1, QChar('x')) + emoji + QChar(0x2026)},
        {QString(), QString()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NotificationBody(row.Text), row.Body) << row.Text.toStdString();
    EXPECT_EQ(NotificationSummary(QStringLiteral("Bob <b>\x07\nx")), QStringLiteral("Bob &lt;b&gt;"));
    EXPECT_EQ(
        NotificationSummary(QString(TDesktopNotifier::kSummaryMaxChars, QChar('&')) + QStringLiteral("x")),
        QString(TDesktopNotifier::kSummaryMaxChars, QChar('&')).replace(QChar('&'), QStringLiteral("&amp;")) +
            QChar(0x2026));
}

class DesktopNotifierTest : public StartupFixture {
public:
    // Public, like LookElsewhere, because the lambdas of the silent cases call it from outside the
    // class. Activation is only requested here and takes effect through events, hence the few
    // rounds of processing.
    void Activate(QWidget& window) {
        window.activateWindow();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void LookElsewhere() {
        Activate(Other);
        ASSERT_FALSE(Form->isActiveWindow());
    }

protected:
    void StartChat(bool withServer = true) {
        NotificationBus = Bus.Address();
        ASSERT_FALSE(NotificationBus.isEmpty()) << "dbus-daemon did not start";
        if (withServer) {
            Server.emplace(Bus.Address());
            ASSERT_TRUE(Server->Registered);
        }
        StartWithoutBus();
    }
    void StartWithoutBus() {
        SeedSettings(false, true, u"Ann");
        Start();
        ShowAndSettle();
        OpenListener(Peer);
        Run(TChatEngine::kQueryUniqueMs + TChatEngine::kQueryUpdateMs + 120);
        ASSERT_EQ(Program->Session().Engine().ChatState(), csReady);
        for (const char16_t* nick : {u"Bob", u"Carl"})
            Send(nick, mkEnter, {});
        Other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Other));
        LookElsewhere();
    }
    void Send(const std::u16string& nick, TMessageKind kind, const std::string& text, bool run = true) {
        TChatDatagram datagram = BuildControlDatagram(kind, nick, gnMale, PeerCodec());
        if (kind == mkPrivate)
            datagram.SetRecipient("Ann", PeerCodec());
        if (kind == mkConference || kind == mkPrivate)
            PutText(text, datagram, PeerCodec());
        int error = 0;
        ASSERT_TRUE(Peer.SendDatagram(datagram, error)) << error;
        if (run)
            Run(120);
    }
    bool WaitForCalls(std::size_t count) {
        return QTest::qWaitFor([&] { return Server->Calls.size() >= count; }, kWaitMs);
    }
    QString Text(int number) const { return QString::fromStdU16String(Program->Session().Text(number)); }

    // Members are destroyed in reverse order, so the server leaves the bus before the bus object
    // itself goes.
    TTestBus Bus{Home};
    std::optional<TNotificationServer> Server;
    TUdpTransport Peer;
    QWidget Other;
};

TEST_F(DesktopNotifierTest, OneSendersNotesReplaceEachOtherForAWhileAndAPrivateOneSaysSo) {
    StartChat();
    Send(u"Bob", mkConference, "<i>hi</i> & more\r\nthe second line");
    ASSERT_TRUE(WaitForCalls(1));
    // A copy, because the calls recorded below may reallocate the vector.
    const TNotifyCall first = Server->Calls[0];
    EXPECT_EQ(first.App, QStringLiteral("Murmex Chat"));
    EXPECT_EQ(first.Summary, QStringLiteral("Bob"));
    EXPECT_EQ(first.Body, QStringLiteral("&lt;i&gt;hi&lt;/i&gt; &amp; more"));
    EXPECT_EQ(first.ReplacesId, 0u);
    EXPECT_EQ(first.Actions, (QStringList{QStringLiteral("default"), Text(kTextNotifyOpen)}));

    Send(u"Carl", mkConference, "another sender");
    Send(u"Bob", mkPrivate, "just for you");
    ASSERT_TRUE(WaitForCalls(3));
    EXPECT_EQ(Server->Calls[1].ReplacesId, 0u) << "Carl's own note";
    // Carl's note in between does not matter: the ids so far are 1 for Bob, 2 for Carl and 1 again
    // for Bob's private message, which replaces his public one.
    EXPECT_EQ(Server->Calls[2].ReplacesId, first.Id);
    EXPECT_EQ(Server->Calls[2].Summary,
              Text(kTextNotifyPrivateFrom).replace(QStringLiteral("%s"), QStringLiteral("Bob")));
    // The check above would also pass if the text were a bare "%s"; this one makes sure that a
    // private note reads differently.
    EXPECT_NE(Server->Calls[2].Summary, QStringLiteral("Bob"));
    EXPECT_EQ(Server->Calls[2].Body, QStringLiteral("just for you"));

    // Two in one receive tick: the second waits for the first's id rather than piling up beside it.
    Run(TDesktopNotifier::kReplaceWithinMs);
    // Both are sent before the program gets a turn. The fourth call then takes the new id 3 and
    // the fifth replaces 3.
    Send(u"Bob", mkConference, "later", false);
    Send(u"Bob", mkConference, "at once", false);
    Run(120);
    ASSERT_TRUE(WaitForCalls(5));
    EXPECT_EQ(Server->Calls[3].ReplacesId, 0u) << "the earlier note is too old to replace";
    EXPECT_EQ(Server->Calls[4].ReplacesId, Server->Calls[3].Id);
    EXPECT_EQ(Server->Calls[4].Body, QStringLiteral("at once"));
    // The wait stopped at the fifth call; one more turn gives a surplus sixth the chance to show
    // up.
    Run(120);
    EXPECT_EQ(Server->Calls.size(), 5u);
}

// A click on a note brings the window to the front on the page of its message.
// Servers that read markup in the body read it in the summary too: the sender's nick is shown as it is.
TEST_F(DesktopNotifierTest, ANickWithMarkupIsShownAsTyped) {
    StartChat();
    const std::u16string nick = u"<u>Eve</u>&";
    const QString shown = QStringLiteral("&lt;u&gt;Eve&lt;/u&gt;&amp;");
    Send(nick, mkEnter, {});
    Send(nick, mkConference, "in the open");
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Server->Calls[0].Summary, shown);
    EXPECT_EQ(Server->Calls[0].Actions, (QStringList{QStringLiteral("default"), Text(kTextNotifyOpen)}));
    Send(nick, mkPrivate, "just for you");
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(Server->Calls[1].Summary, Text(kTextNotifyPrivateFrom).replace(QStringLiteral("%s"), shown));
}

TEST_F(DesktopNotifierTest, AClickRaisesTheWindowOnTheMessagesPage) {
    StartChat();
    const struct {
        TMessageKind Kind;
        int ShownBefore;
        int Page;
    } rows[] = {
        {mkPrivate, TChatTabs::kConferencePage, TChatTabs::kPrivatePage},
        {mkConference, TChatTabs::kPrivatePage, TChatTabs::kConferencePage},
    };
    std::size_t calls = 0;
    for (const auto& row : rows) {
        Form->Pages()->setCurrentIndex(row.ShownBefore);
        LookElsewhere();
        Run(TDesktopNotifier::kReplaceWithinMs);
        Send(u"Bob", row.Kind, "look");
        ASSERT_TRUE(WaitForCalls(++calls));
        Server->Click(Server->Calls.back().Id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form->isActiveWindow(); }, kWaitMs)) << row.Kind;
        EXPECT_EQ(Form->Pages()->currentIndex(), row.Page) << row.Kind;
        // Looked at, the note goes from the desktop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Closed.size() == calls; }, kWaitMs)) << row.Kind;
        EXPECT_EQ(Server->Closed.back(), Server->Calls.back().Id) << row.Kind;
    }
}

// No service on the bus, or no bus at all: the messages still arrive, one after the other.
class DesktopNotifierAbsentTest : public DesktopNotifierTest {
protected:
    void ExpectTheChatGoesOn() {
        for (const char* text : {"first", "second", "third"})
            Send(u"Bob", mkConference, text);
        const QStringList lines = Lines(Form->Console(TConsole::Conference));
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[lines.size() - 3].endsWith(QStringLiteral("first")))
            << lines.join('|').toStdString();
        EXPECT_TRUE(lines.back().endsWith(QStringLiteral("third")));
        EXPECT_EQ(Desktop->UnreadCount(), 3);
    }
};

TEST_F(DesktopNotifierAbsentTest, ABusWithoutTheService) {
    // The daemon runs, but nobody owns the notification name, and its configuration lists no
    // folder from which it could start a service.
    StartChat(false);
    ExpectTheChatGoesOn();
}

TEST_F(DesktopNotifierAbsentTest, NoBusAtAll) {
    // A well-formed address whose socket does not exist, so the connection itself fails. The
    // fixture's own daemon is simply not used here.
    NotificationBus = QString::fromStdString("unix:path=" + Home.File("no-bus"));
    StartWithoutBus();
    ExpectTheChatGoesOn();
}

// A note for each of thousands of senders: the bus carries a bounded number of calls at once, the desktop
// holds a bounded number of our notes, the notifier a bounded number of senders; and once the flood is
// over, the next note goes out.
TEST(DesktopNotifierBounds, AFloodOfSendersStaysWithinTheBounds) {
    const test::TTempDir home;
    TTestBus bus(home);
    TNotificationServer server(bus.Address());
    ASSERT_TRUE(server.Registered);
    TManualClock clock;
    TDesktopNotifier notifier(clock, bus.Address());
    for (int i = 0; i < 3000; ++i) {
        notifier.Show(
            {QStringLiteral("n%1").arg(i), QStringLiteral("n%1").arg(i), QStringLiteral("hi"), {}, 0});
        ASSERT_LE(notifier.CallsOnTheirWay(), TDesktopNotifier::kMaxCallsOnTheirWay);
        ASSERT_LE(notifier.SendersKept(),
                  TDesktopNotifier::kMaxSenders + TDesktopNotifier::kMaxCallsOnTheirWay);
        if (i % 10 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.CallsOnTheirWay() == 0; }, kWaitMs));
    EXPECT_LE(notifier.NotesOnDesktop(), TDesktopNotifier::kMaxNotes);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.Closed.size() + TDesktopNotifier::kMaxNotes >= server.Calls.size(); }, kWaitMs));
    std::set<uint> open;
    for (const TNotifyCall& call : server.Calls)
        open.insert(call.Id);
    for (uint id : server.Closed)
        open.erase(id);
    EXPECT_LE(open.size(), TDesktopNotifier::kMaxNotes) << "of " << server.Calls.size() << " notes";

    const std::size_t calls = server.Calls.size();
    notifier.Show({QStringLiteral("late"), QStringLiteral("late"), QStringLiteral("after it"), {}, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Calls.size() > calls; }, kWaitMs));
    EXPECT_EQ(server.Calls.back().Summary, QStringLiteral("late"));
}

} // namespace
} // namespace murmex
