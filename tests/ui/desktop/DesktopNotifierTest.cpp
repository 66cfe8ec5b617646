// Desktop notifications on a real session bus of the test's own, with a notification server of the
// test's own on it that records every call: what a window that is not active shows, when it stays silent,
// the replacing of one sender's notes, a missing service, and the way back by a click.
#include "ui/desktop/DesktopNotifier.h"
#include "app/StartupFixture.h"
#include "lang/TextIds.h"
#include "support/HelperProcess.h"
#include "ui/mainwindow/ChatTabs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTabWidget>

#include <fstream>
#include <optional>
#include <vector>

namespace murmex {
namespace {

constexpr int kWaitMs = 5000;

// A bus of the test's own. Not the stock session configuration: that one lists the desktop's service
// folders, and the bus would start the installed notification daemon for a call nobody answers. The daemon
// ends with the test process, even one that crashed.
std::string BusConfigOption(const test::TTempDir& dir) {
    const std::string config = dir.File("bus.conf");
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir="
        << dir.Path()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    return "--config-file=" + config;
}

class TTestBus {
public:
    explicit TTestBus(const test::TTempDir& dir)
        : FDaemon({"/usr/bin/dbus-daemon", BusConfigOption(dir).c_str(), "--nofork"}, true) {}
    QString Address() const { return QString::fromStdString(FDaemon.Address()); }

private:
    test::THelperProcess FDaemon;
};

struct TNotifyCall {
    uint ReplacesId = 0;
    QString App, Icon, Summary, Body;
    QStringList Actions;
    uint Id = 0; // the answer
};

// The service's side of the notification interface, recording what it is asked.
class TNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit TNotificationServer(const QString& address)
        : Bus(QDBusConnection::connectToBus(address, QStringLiteral("test-notification-server"))) {
        Registered = Bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                        QDBusConnection::ExportAllSlots) &&
                     Bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~TNotificationServer() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("test-notification-server"));
    }
    // The user clicks the note.
    void Click(uint id) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        Bus.send(signal);
    }

    QDBusConnection Bus;
    bool Registered = false;
    std::vector<TNotifyCall> Calls;
    std::vector<uint> Closed;

public Q_SLOTS:
    uint Notify(const QString& app, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int) {
        const uint id = replacesId != 0 ? replacesId : ++FLastId;
        Calls.push_back({replacesId, app, icon, summary, body, actions, id});
        return id;
    }
    void CloseNotification(uint id) { Closed.push_back(id); }
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("body-markup")}; }

private:
    uint FLastId = 0;
};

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
    EXPECT_EQ(NotificationSummary(QStringLiteral("Bob <b>\x07\nx")), QStringLiteral("Bob <b>"));
}

class DesktopNotifierTest : public StartupFixture {
public:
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
        TChatDatagram datagram = BuildControlDatagram(kind, nick, gnMale);
        if (kind == mkPrivate)
            datagram.SetRecipient("Ann");
        if (kind == mkConference || kind == mkPrivate)
            PutText(text, datagram);
        int error = 0;
        ASSERT_TRUE(Peer.SendDatagram(datagram, error)) << error;
        if (run)
            Run(120);
    }
    bool WaitForCalls(std::size_t count) {
        return QTest::qWaitFor([&] { return Server->Calls.size() >= count; }, kWaitMs);
    }
    QString Text(int number) const { return QString::fromStdU16String(Program->Session().Text(number)); }

    TTestBus Bus{Home};
    std::optional<TNotificationServer> Server;
    TUdpTransport Peer;
    QWidget Other;
};

TEST_F(DesktopNotifierTest, OneSendersNotesReplaceEachOtherForAWhileAndAPrivateOneSaysSo) {
    StartChat();
    Send(u"Bob", mkConference, "<i>hi</i> & more\r\nthe second line");
    ASSERT_TRUE(WaitForCalls(1));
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
    EXPECT_EQ(Server->Calls[2].ReplacesId, first.Id);
    EXPECT_EQ(Server->Calls[2].Summary,
              Text(kTextNotifyPrivateFrom).replace(QStringLiteral("%s"), QStringLiteral("Bob")));
    EXPECT_NE(Server->Calls[2].Summary, QStringLiteral("Bob"));
    EXPECT_EQ(Server->Calls[2].Body, QStringLiteral("just for you"));

    // Two in one receive tick: the second waits for the first's id rather than piling up beside it.
    Run(TDesktopNotifier::kReplaceWithinMs);
    Send(u"Bob", mkConference, "later", false);
    Send(u"Bob", mkConference, "at once", false);
    Run(120);
    ASSERT_TRUE(WaitForCalls(5));
    EXPECT_EQ(Server->Calls[3].ReplacesId, 0u) << "the earlier note is too old to replace";
    EXPECT_EQ(Server->Calls[4].ReplacesId, Server->Calls[3].Id);
    EXPECT_EQ(Server->Calls[4].Body, QStringLiteral("at once"));
    Run(120);
    EXPECT_EQ(Server->Calls.size(), 5u);
}

struct TSilentCase {
    const char* Name;
    // Makes the window one that must not notify, and the Send after it one that must.
    std::function<void(DesktopNotifierTest&, TChatProgram&, TMainForm&)> Silence, Undo;
};

class DesktopNotifierSilentTest : public DesktopNotifierTest,
                                  public ::testing::WithParamInterface<TSilentCase> {};

TEST_P(DesktopNotifierSilentTest, NothingWhileSilencedAndAgainAfterwards) {
    StartChat();
    GetParam().Silence(*this, *Program, *Form);
    Send(u"Bob", mkConference, "unseen");
    GetParam().Undo(*this, *Program, *Form);
    // D-Bus keeps the order of one connection's calls: had the first gone out, it would come first.
    Send(u"Bob", mkConference, "seen");
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(Server->Calls.size(), 1u);
    EXPECT_EQ(Server->Calls[0].Body, QStringLiteral("seen"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopNotifierSilentTest,
    ::testing::Values(
        TSilentCase{"ActiveWindow",
                    [](DesktopNotifierTest& test, TChatProgram&, TMainForm& form) { test.Activate(form); },
                    [](DesktopNotifierTest& test, TChatProgram&, TMainForm&) { test.LookElsewhere(); }},
        TSilentCase{"SettingOff",
                    [](DesktopNotifierTest&, TChatProgram& program, TMainForm&) {
                        program.ConfigStore().SetBool(ciNotifyEnabled, false);
                    },
                    [](DesktopNotifierTest&, TChatProgram& program, TMainForm&) {
                        program.ConfigStore().SetBool(ciNotifyEnabled, true);
                    }},
        TSilentCase{"HiddenByAntiboss",
                    [](DesktopNotifierTest&, TChatProgram& program, TMainForm& form) {
                        program.ConfigStore().SetInt(ciAntibossAction, 0);
                        form.Action(u"miAntiboss")->trigger();
                        ASSERT_TRUE(form.HiddenByAntiboss());
                    },
                    [](DesktopNotifierTest& test, TChatProgram&, TMainForm& form) {
                        form.DoSysHotkey();
                        ASSERT_FALSE(form.HiddenByAntiboss());
                        test.LookElsewhere();
                    }}),
    [](const ::testing::TestParamInfo<TSilentCase>& row) { return std::string(row.param.Name); });

TEST_F(DesktopNotifierTest, HidingByAntibossTakesTheNotesOffTheDesktop) {
    StartChat();
    Send(u"Bob", mkConference, "one");
    Send(u"Carl", mkPrivate, "two");
    ASSERT_TRUE(WaitForCalls(2));
    Program->ConfigStore().SetInt(ciAntibossAction, 0);
    Form->Action(u"miAntiboss")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->Closed.size() >= 2; }, kWaitMs));
    std::sort(Server->Closed.begin(), Server->Closed.end());
    EXPECT_EQ(Server->Closed, (std::vector<uint>{Server->Calls[0].Id, Server->Calls[1].Id}));
}

// A click on a note brings the window to the front on the page of its message.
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
        EXPECT_EQ(Form->UnreadCount(), 3);
    }
};

TEST_F(DesktopNotifierAbsentTest, ABusWithoutTheService) {
    StartChat(false);
    ExpectTheChatGoesOn();
}

TEST_F(DesktopNotifierAbsentTest, NoBusAtAll) {
    NotificationBus = QString::fromStdString("unix:path=" + Home.File("no-bus"));
    StartWithoutBus();
    ExpectTheChatGoesOn();
}

} // namespace
} // namespace murmex

#include "DesktopNotifierTest.moc"
