// The program's start-up order and its close: nick dialog or registration, welcome and session lines,
// the leaving announcement and the settings written at the end.
#include "app/StartupFixture.h"

#include "net/UdpTransport.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <arpa/inet.h>
#include <optional>

namespace murmex {
namespace {

// Watches for the nick dialog while it runs modally; answers it when given an answer: the nick typed, or
// an empty one to accept the dialog as it stands.
class TNickDialogWatch {
public:
    // The dialog runs its own modal event loop inside the call that shows it, so the test cannot
    // act on it from outside. A timer ticking every 10 ms keeps firing in that loop and reaches
    // the dialog from there. Create the watch after Start(), which makes the program, and before
    // ShowAndSettle(), which may not return until the dialog is answered.
    TNickDialogWatch(TChatProgram& program, std::optional<QString> answer) {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this, &program, answer] {
            TNickDialog& dialog = program.NickDialog();
            if (!dialog.isVisible())
                return;
            // Counts ticks that find the dialog open, not openings. With an answer the click below
            // ends the dialog within the same tick, so one showing counts 1; a dialog that refused
            // the answer would count on.
            ++Shown;
            ShortForm = dialog.NickOnly();
            StateWhileShown = program.Engine().ChatState();
            ConferenceWhileShown = program.MainForm().Console(TConsole::Conference)->toPlainText();
            // No answer at all differs from an empty one: {} only watches and leaves the dialog
            // open, while QString() goes on to press the button with the proposed values
            // untouched.
            if (!answer)
                return;
            if (!answer->isEmpty())
                dialog.findChild<QLineEdit*>(QStringLiteral("edNic"))->setText(*answer);
            dialog.findChild<QPushButton*>(QStringLiteral("btRegister"))->click();
        });
        FTimer.start();
    }
    // ShortForm and StateWhileShown start at values the ask test does not expect, so a dialog that
    // was never seen cannot pass for a right one.
    int Shown = 0;
    bool ShortForm = true;
    TChatState StateWhileShown = csReady;
    QString ConferenceWhileShown;

private:
    // The lambda is connected without a context object, so the connection lasts as long as this
    // timer and ends with the watch.
    QTimer FTimer;
};

// One start with no stored nick. The rows are filled by position, so the order of the fields
// matters; Welcome is the expected outcome, the two flags before it are seeded settings.
struct TAskCase {
    const char* Name;
    bool FirstRun;
    bool SaveSettings;
    bool Welcome;
};

class StartupAskTest : public StartupFixture, public ::testing::WithParamInterface<TAskCase> {};

// With an empty nick stored, the dialog must come up whatever the two flags say; the flags only
// decide whether the welcome lines precede the session line.
TEST_P(StartupAskTest, NickDialogFirstThenWelcomeAndSessionLines) {
    const TAskCase& row = GetParam();
    SeedSettings(row.FirstRun, row.SaveSettings, u"");
    Start();
    EXPECT_EQ(Form->ChatState(), csStarting);
    EXPECT_EQ(Form->StatusText(TMainForm::spChatState), QStringLiteral("Connecting..."));
    TNickDialogWatch watch(*Program, QStringLiteral("Ann"));
    ShowAndSettle();
    ASSERT_EQ(watch.Shown, 1);
    EXPECT_FALSE(watch.ShortForm) << "the first dialog of a run asks for everything";
    // The dialog holds the start-up back: registering begins only once a nick is given.
    EXPECT_EQ(watch.StateWhileShown, csConnecting);
    EXPECT_FALSE(watch.ConferenceWhileShown.contains(QStringLiteral("Welcome")))
        << "the welcome follows the dialog";

    EXPECT_EQ(Program->ConfigStore().GetStr(ciUserName), u"Ann");
    // Still registering, because ShowAndSettle() handles events but leaves the manual clock where
    // it is; only Run() moves the chat's timers on.
    EXPECT_EQ(Form->ChatState(), csRegistering);
    EXPECT_EQ(Form->StatusText(TMainForm::spChatState), QStringLiteral("Registering..."));
    // Address and host name depend on the machine, so the test asks only that they are filled in.
    EXPECT_FALSE(Form->StatusText(TMainForm::spLocalIP).isEmpty());
    EXPECT_FALSE(Form->StatusText(TMainForm::spHostName).isEmpty());

    const QStringList conference = Lines(Form->Console(TConsole::Conference));
    const QStringList secret = Lines(Form->Console(TConsole::Private));
    // Three lines are the welcome, a second line whose text is left open, and the session line;
    // without a welcome the session line stands alone. The size is asserted since the lines are
    // indexed next.
    ASSERT_EQ(conference.size(), row.Welcome ? 3 : 1) << conference.join(u'\n').toStdString();
    if (row.Welcome) {
        EXPECT_EQ(conference[0],
                  QStringLiteral("Welcome to the Murmex Chat, the easiest LAN-chat in the world!"));
        EXPECT_FALSE(conference[1].isEmpty());
    }
    // The session stamp has no time-stamp prefix: date, ", ", time, " - ", the text.
    EXPECT_TRUE(conference.back().endsWith(QStringLiteral(" - New conference started...")));
    EXPECT_FALSE(conference.back().startsWith(u'['));
    ASSERT_EQ(secret.size(), 1);
    EXPECT_TRUE(secret[0].endsWith(QStringLiteral(" - New private session started...")));
    // Compares what stands before the first " - ", that is the date and time, which the two
    // consoles must share although their texts differ.
    EXPECT_EQ(secret[0].left(secret[0].indexOf(QStringLiteral(" - "))),
              conference.back().left(conference.back().indexOf(QStringLiteral(" - "))))
        << "one stamp for both consoles";

    // Run() goes in steps of 60 ms, so 1700 becomes 29 steps or 1740 ms, enough to pass through
    // registering and interrogating to ready.
    Run(1700);
    EXPECT_EQ(Form->ChatState(), csReady);
    EXPECT_EQ(Form->ContactView()->Nicks(), QStringList{QStringLiteral("Ann")});
}

// The pairing left out, a later run that keeps its settings, is the one StartupTest seeds with a
// stored nick. The names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, StartupAskTest,
                         ::testing::Values(TAskCase{"FirstRunKeepingSettings", true, true, true},
                                           TAskCase{"FirstRunNotKeeping", true, false, true},
                                           TAskCase{"LaterRunNotKeeping", false, false, false}),
                         [](const auto& row) { return std::string(row.param.Name); });

class StartupTest : public StartupFixture {};

// Counterpart of the ask test: a stored nick on a later run takes the place of the dialog, and the
// states are checked one by one as the clock moves.
TEST_F(StartupTest, StoredNickRegistersAtOnceWithoutDialog) {
    SeedSettings(false, true, u"Ann");
    Start();
    TNickDialogWatch watch(*Program, {});
    ShowAndSettle();
    EXPECT_EQ(Form->ChatState(), csRegistering);
    // Ten steps, 600 ms, end the registering: the chat has joined but is still interrogating. The
    // 1100 below become 19 steps, 1140 ms, and bring the same total of 1740 ms as Run(1700).
    Run(600);
    EXPECT_EQ(Form->ChatState(), csInterrogating);
    EXPECT_TRUE(Program->Engine().Joined());
    Run(1100);
    EXPECT_EQ(Form->ChatState(), csReady);
    EXPECT_EQ(Form->StatusText(TMainForm::spChatState), QStringLiteral("Ready"));
    EXPECT_EQ(watch.Shown, 0);
    const QStringList conference = Lines(Form->Console(TConsole::Conference));
    ASSERT_GE(conference.size(), 2);
    EXPECT_TRUE(conference[0].endsWith(QStringLiteral("New conference started...")))
        << "no welcome after the first run";
    EXPECT_TRUE(conference[1].contains(QStringLiteral("<Ann> entering chat...")));
    EXPECT_EQ(Form->ContactView()->Nicks(), QStringList{QStringLiteral("Ann")});
    // Read while the program still runs, so the session line must reach the file at once and not
    // only at the close.
    EXPECT_NE(test::ReadWholeFile(HistoryFile()).find("New session started"), std::string::npos);
    EXPECT_TRUE(Form->Action(u"miOpenHistory")->isEnabled()) << "the history file exists now";
}

// A new user: no history file chosen yet, the built-in nick, and the nick dialog accepted as it proposes
// them. The session is logged from its start, in the file the dialog proposed, and so are its messages.
TEST_F(StartupTest, FirstSessionAcceptedAsProposedIsLogged) {
    SeedSettings(true, true, u"Quib", [](TConfigStore& config) { config.SetStr(ciHistoryFileName, u""); });
    Start();
    TNickDialogWatch watch(*Program, QString());
    ShowAndSettle();
    ASSERT_EQ(watch.Shown, 1);
    // Accepting the dialog puts its proposal into the running program's store; the name is kept to
    // find the log now and to compare with the settings file later.
    const std::u16string proposed = Program->ConfigStore().GetStr(ciHistoryFileName);
    ASSERT_FALSE(proposed.empty());
    const std::string file = Utf16ToUtf8(proposed);
    EXPECT_NE(Program->ConfigStore().GetStr(ciUserName), u"Quib");
    Run(1700);
    ASSERT_EQ(Form->ChatState(), csReady);
    Form->Editor()->SetText(u"first words");
    Program->Engine().SendConference();
    Run(300);
    ASSERT_TRUE(
        Lines(Form->Console(TConsole::Conference)).join(u'\n').contains(QStringLiteral("first words")));
    EXPECT_TRUE(Form->Action(u"miOpenHistory")->isEnabled()) << "the history file exists now";
    // The proposed nick is not known beforehand, so the expected history line is built from the
    // store.
    const std::string nick = Utf16ToUtf8(Program->ConfigStore().GetStr(ciUserName));
    std::string history = test::ReadWholeFile(file);
    EXPECT_NE(history.find("New session started"), std::string::npos) << history;
    EXPECT_NE(history.find("<" + nick + "> first words"), std::string::npos) << history;

    // Ending the program closes the session in the history and writes the settings; a fresh store
    // then reads the file from disk to show that the proposed name was kept.
    Program.reset();
    history = test::ReadWholeFile(file);
    EXPECT_LT(history.find("first words"), history.find("Session finished")) << history;
    TCodePageInUse codePage;
    TConfigStore stored(SettingsFilePath(), codePage);
    stored.OpenKey(kSettingsKeyPath);
    stored.LoadAll();
    EXPECT_EQ(stored.GetStr(ciHistoryFileName), proposed);
}

// A new user closes the program while its first nick dialog is open, after a peer refreshed: the built-in
// nick, which nobody chose, never goes on the wire, neither in a list reply nor in a leave.
TEST_F(StartupTest, FirstStartClosedInItsNickDialogSaysNothingUnderTheBuiltInNick) {
    SeedSettings(true, true, u"Quib", [](TConfigStore& config) { config.SetStr(ciHistoryFileName, u""); });
    TUdpTransport peer;
    // Opened before the program starts, so that nothing the program sends can be missed.
    OpenListener(peer);
    Start();
    bool closed = false;
    QTimer inDialog;
    inDialog.setInterval(10);
    QObject::connect(&inDialog, &QTimer::timeout, [&] {
        TNickDialog& dialog = Program->NickDialog();
        if (!dialog.isVisible() || closed)
            return;
        // Set before anything else, because Run() below handles events and lets this timer fire
        // again inside its own handler; the flag makes those inner ticks return.
        closed = true;
        int error = 0;
        EXPECT_TRUE(peer.SendDatagram(BuildControlDatagram(mkListQuery, u"", 0, PeerCodec()), error))
            << error;
        // Waits out the longest reply spread and two more steps, so a list reply would have gone
        // out by the time the window closes.
        Run(TChatEngine::kReplySpreadMs + 120);
        // The window goes first and the dialog is accepted after it, so the acceptance meets a
        // chat that has already ended.
        Form->close();
        dialog.findChild<QPushButton*>(QStringLiteral("btRegister"))->click();
    });
    inDialog.start();
    // ShowAndSettle() will not do here: it waits for the window to be exposed, and this window is
    // closed while its dialog is open.
    Program->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed && !Program->NickDialog().isVisible(); }));
    EXPECT_TRUE(Form->ChatClosed());
    EXPECT_NE(Form->ChatState(), csRegistering) << "the dialog closed after the end registers nothing";

    int error = 0;
    // Sent after all the program could have said, the marker tells the loop below where to stop;
    // the limit of 1000 polls ends the loop if it does not arrive.
    ASSERT_TRUE(peer.SendDatagram(BuildControlDatagram(mkVisible, u"marker", 0, PeerCodec()), error))
        << error;
    std::vector<int> kinds; // what the peer heard before its marker
    for (int i = 0; i < 1000; ++i) {
        TChatDatagram datagram;
        if (!peer.DataWaiting(error) || !peer.ReceiveDatagram(datagram, error))
            continue;
        if (datagram.Kind() == mkVisible)
            break;
        kinds.push_back(datagram.Kind());
    }
    // The peer's query is a broadcast on the port it listens to, so it hears itself once. A list
    // reply or a leave would add a second entry.
    EXPECT_EQ(kinds, std::vector<int>{mkListQuery}) << "only the peer's own query";
}

// Closing the window and ending the program are two steps: the close sends the leave and shuts the
// socket, the end writes settings and history.
TEST_F(StartupTest, ClosingAnnouncesLeavingAndTheEndWritesTheSettings) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) {
        config.SetStr(ciFontName, u"DejaVu Sans");
        config.SetInt(ciFontSize, 11);
    });
    Start();
    ShowAndSettle();
    Run(1700);
    ASSERT_EQ(Form->ChatState(), csReady);

    TUdpTransport listener;
    listener.SetUdpPort(static_cast<std::uint32_t>(Port()));
    listener.SetBroadcastTarget(htonl(0x7FFFFFFF));
    int error = 0;
    ASSERT_TRUE(listener.OpenChatSocket(error)) << error;
    Form->resize(640, 480);
    QApplication::processEvents();
    Form->close();
    EXPECT_TRUE(Form->ChatClosed());
    EXPECT_FALSE(Program->Net().IsOpen());

    // Datagrams of other kinds or nicks are passed over; the loop stops at Ann's leave or after 50
    // polls.
    bool leaveSeen = false;
    for (int i = 0; i < 50 && !leaveSeen; ++i) {
        TChatDatagram datagram;
        if (listener.DataWaiting(error) && listener.ReceiveDatagram(datagram, error))
            leaveSeen = datagram.Kind() == mkLeave && datagram.Nick() == "Ann";
    }
    EXPECT_TRUE(leaveSeen);

    // Nothing is written before the end of the run; then everything is.
    TCodePageInUse codePage;
    EXPECT_EQ(TConfigStore(SettingsFilePath(), codePage).GetInt(ciWindowWidth),
              TConfigStore(SettingsFilePath(), codePage).DefaultInt(ciWindowWidth));
    // Form and Desktop were taken from this program, so nothing may use them from here on.
    Program.reset();
    TConfigStore stored(SettingsFilePath(), codePage);
    stored.OpenKey(kSettingsKeyPath);
    stored.LoadAll();
    EXPECT_FALSE(stored.GetBool(ciFirstRun));
    EXPECT_EQ(stored.GetStr(ciUserName), u"Ann");
    EXPECT_EQ(stored.GetInt(ciWindowWidth), 640);
    EXPECT_EQ(stored.GetInt(ciWindowHeight), 480);
    EXPECT_EQ(stored.GetInt(ciFontSize), 11);
    EXPECT_EQ(stored.GetStr(ciFontName), u"DejaVu Sans");
    EXPECT_EQ(stored.GetInt(ciFontPitch), 1) << "variable pitch, as Windows numbers it";
    const std::string history = test::ReadWholeFile(HistoryFile());
    EXPECT_LT(history.find("New session started"), history.find("Session finished"));
}

TEST_F(StartupTest, BadBroadcastSettingIsReplacedByTheDefault) {
    SeedSettings(false, true, u"Ann");
    Start(); // not shown: no socket is opened
    // In turn: empty, five parts instead of four, no number at all, and a part above 255.
    for (const char16_t* bad : {u"", u"1.2.3.4.5", u"not an address", u"300.1.1.1"}) {
        Program->ConfigStore().SetStr(ciBroadcastIp, bad);
        Form->ApplySettings();
        // The default is written back into the store, not merely used in place of the bad value.
        EXPECT_EQ(Program->ConfigStore().GetStr(ciBroadcastIp), u"255.255.255.255");
    }
    // A valid address must survive the same call, which shows that only bad ones are replaced.
    Program->ConfigStore().SetStr(ciBroadcastIp, u"127.255.255.255");
    Form->ApplySettings();
    EXPECT_EQ(Program->ConfigStore().GetStr(ciBroadcastIp), u"127.255.255.255");
    EXPECT_FALSE(Program->Net().IsOpen());
}

TEST_F(StartupTest, SendKeyAndShowNicSettingsReachTheWindow) {
    SeedSettings(false, true, u"Ann", [](TConfigStore& config) {
        config.SetInt(ciSendKey, 1);
        config.SetBool(ciShowNicAtStatusbar, true);
        config.SetInt(ciMsgColor, 0x0000FF); // red as 0x00BBGGRR
    });
    Start();
    EXPECT_FALSE(Form->Editor()->WantReturns());
    EXPECT_TRUE(Form->Action(u"miShowNic")->isChecked());
    EXPECT_EQ(Form->FontCommands().Color(), QColor(255, 0, 0));
    // A value changed in the store after the start reaches the window through ApplySettings().
    Program->ConfigStore().SetInt(ciSendKey, 0);
    Form->ApplySettings();
    EXPECT_TRUE(Form->Editor()->WantReturns());
}

// The engine only asks for the hint; the window shows it over the editor and takes it away after its time.
TEST_F(StartupTest, PrivateWithoutARecipientShowsTheWindowsHintForItsTime) {
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    Run(1700);
    ASSERT_EQ(Program->Engine().ChatState(), csReady);
    // Ann is alone in the chat, so the name before the colon matches no contact.
    Form->Editor()->SetText(u"nobody: hello");
    Program->Engine().SendPrivate();
    EXPECT_TRUE(Form->PrivateHintVisible());
    // The clock is moved directly, as Run() would round 1400 up to 1440. The hint must last beyond
    // 1400 ms and be gone at 1500.
    Clock.Advance(1400);
    EXPECT_TRUE(Form->PrivateHintVisible());
    Clock.Advance(100);
    EXPECT_FALSE(Form->PrivateHintVisible());
}

TEST_F(StartupTest, SysHotkeyMinimizesThenRestoresAndShowsAfterAntiboss) {
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    Run(1700);
    Desktop->DoSysHotkey();
    QApplication::processEvents();
    EXPECT_TRUE(Form->isMinimized());
    // Plays the antiboss state by hand, flag and hidden window together, on a window that is still
    // minimized. The next hotkey has to undo all three.
    Program->Engine().SetHiddenByAntiboss(true);
    Form->hide();
    Desktop->DoSysHotkey();
    QApplication::processEvents();
    EXPECT_FALSE(Form->isMinimized());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Program->Engine().HiddenByAntiboss());
}

} // namespace
} // namespace murmex
