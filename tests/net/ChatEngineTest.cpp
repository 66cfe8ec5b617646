/*
 * Runs whole chat engines against each other in memory, without sockets or real time. Peers share
 * a memory segment that records the traffic and a manual clock, so nothing timed happens until a
 * test advances the clock. A test starts one or more peers, injects datagrams or calls the engine,
 * advances by receive ticks or by the engine's own delays, and then checks the traffic, contacts,
 * notices and states. Dialogs and warnings are callbacks that may advance the clock themselves,
 * which stands for a modal window with the loop still running. Registration comes first, then the
 * refresh that collects the contact list, then the ready state.
 */
#include "net/ChatEngine.h"

#include "platform/AnsiCodec.h"
#include "platform/Utf8.h"
#include "support/TestPeer.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace murmex {
namespace {

using test::TMemorySegment;
using test::TTestPeer;

// The test peers' code page: the locale's, as no session has chosen another.
const TAnsiCodec& PeersCodec() {
    return AnsiCodecOf(LocaleAnsiCodePage());
}

TChatDatagram Message(TMessageKind kind, const std::string& nick, const std::string& text,
                      const std::string& recipient = {}) {
    // The colour is fixed so that a test can recognise it in the shown line. An empty recipient
    // suits conference messages; a private one needs the receiver's nick exactly, case included.
    TChatDatagram datagram;
    datagram.SetKind(kind);
    datagram.SetNick(nick, PeersCodec());
    datagram.SetColor(0x00FF00);
    datagram.SetRecipient(recipient, PeersCodec());
    PutText(text, datagram, PeersCodec());
    return datagram;
}

TChatDatagram Control(TMessageKind kind, const std::string& nick, std::uint8_t gender = gnMale) {
    return BuildControlDatagram(kind, Utf8ToUtf16(nick), gender, PeersCodec());
}

std::vector<std::string> Nicks(const TContactList& list) {
    std::vector<std::string> nicks;
    for (std::size_t i = 0; i < list.Count(); ++i)
        nicks.push_back(list.Item(i).Nick);
    return nicks;
}

std::vector<std::uint8_t> Kinds(const TMemorySegment& segment) {
    std::vector<std::uint8_t> kinds;
    // Traffic holds injected datagrams as well as those the peers sent, in order, so an expected
    // list has to name both unless the traffic is cleared after injecting.
    for (const auto& datagram : segment.Traffic())
        kinds.push_back(datagram.Kind());
    return kinds;
}

// Scripts read the state by these names, from the peer and the window alike.
TEST(ChatStateName, EveryStateHasItsName) {
    // The last row casts 5, which has no name of its own, to check the answer for a value outside
    // the named states.
    const std::pair<TChatState, std::string_view> rows[] = {{csReady, "ready"},
                                                            {csConnecting, "connecting"},
                                                            {csStarting, "starting"},
                                                            {csRegistering, "registering"},
                                                            {csInterrogating, "interrogating"},
                                                            {static_cast<TChatState>(5), "unknown"}};
    for (const auto& [state, name] : rows)
        EXPECT_EQ(ChatStateName(state), name) << static_cast<int>(state);
}

struct ChatEngine : ::testing::Test {
    TManualClock Clock;
    TMemorySegment Segment;
    // One tick is one run of the receive timer. Injected datagrams stay in the queue until at
    // least one tick has passed, so tests call this between injecting and checking.
    void Tick(int ticks = 1) { Clock.Advance(TChatEngine::kRecTimerMs * ticks); }
};

TEST_F(ChatEngine, WholeSessionOfTwoPeers) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.StartAndSettle();
    ASSERT_EQ(a.Engine.ChatState(), csReady);
    Segment.ClearTraffic();

    TTestPeer b(Segment, Clock, u"Bob");
    b.Start();
    EXPECT_EQ(b.Engine.ChatState(), csRegistering);
    // Nobody objected within this delay, so the nick counts as free: Bob joins, announces himself
    // and goes straight on to the refresh.
    Clock.Advance(TChatEngine::kQueryUniqueMs);
    EXPECT_TRUE(b.Engine.Joined());
    EXPECT_EQ(b.Engine.ChatState(), csInterrogating);
    Tick(3);
    // Ann sees her own entry too, since peers also receive what they send. Bob started after her
    // and so has only his own.
    EXPECT_EQ(a.Notices, (std::vector<std::u16string>{u"<Ann> entering chat...", u"<Bob> entering chat..."}));
    EXPECT_EQ(b.Notices, (std::vector<std::u16string>{u"<Bob> entering chat..."}));
    EXPECT_EQ(Nicks(b.Engine.Contacts()), (std::vector<std::string>{"Bob", "Ann"}));
    Clock.Advance(TChatEngine::kQueryUpdateMs);
    EXPECT_EQ(b.Engine.ChatState(), csReady);
    EXPECT_EQ(b.States, (std::vector<TChatState>{csConnecting, csRegistering, csInterrogating, csReady}));
    // One list query brings two replies because Bob answers his own query just as Ann does.
    EXPECT_EQ(Kinds(Segment),
              (std::vector<std::uint8_t>{mkNickQuery, mkEnter, mkListQuery, mkListReply, mkListReply}));

    b.Engine.AnnounceLeave();
    Tick();
    EXPECT_EQ(Nicks(a.Engine.Contacts()), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(a.Notices.back(), u"<Bob> leaving chat...");
    EXPECT_TRUE(a.Errors.empty());
    EXPECT_TRUE(b.Errors.empty());
}

TEST_F(ChatEngine, NickClashShowsWarningAndTheShortDialogUntilANewNick) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.StartAndSettle();
    TTestPeer b(Segment, Clock, u"aNN");
    int attempts = 0;
    // The first dialog returns with the nick unchanged, so it is queried again and clashes again;
    // the second one changes it. That makes two warnings and two dialogs in all.
    b.OnNickDialog = [&](TTestPeer& self, bool) {
        if (++attempts == 2)
            self.SetNick(u"Bea"); // the first time the same nick again
    };
    b.Start();
    Clock.Advance(3000);
    EXPECT_EQ(b.Warnings.size(), 2u);
    EXPECT_EQ(b.Warnings[0], u"This nic is already used. Enter another nic.");
    EXPECT_EQ(b.NickDialogs, (std::vector<bool>{true, true}));
    EXPECT_EQ(b.Engine.ChatState(), csReady);
    EXPECT_TRUE(b.Engine.Joined());
    EXPECT_NE(a.Engine.Contacts().Find("Bea"), nullptr);
    // Ann is on this list herself, so a null result also shows that Find respects case, although
    // the clash check does not.
    EXPECT_EQ(a.Engine.Contacts().Find("aNN"), nullptr);
}

TEST_F(ChatEngine, SecondObjectionNeverOpensASecondDialog) {
    // The flag decides whether the clock already moves while the warning is up. The dialog moves
    // it in both runs, so the second objection can be read at either stage.
    for (bool nested : {true, false}) {
        SCOPED_TRACE(nested ? "read while the warning is open" : "read after the dialog");
        TManualClock clock;
        TMemorySegment segment;
        // Two peers that already share the nick (they registered together) both object.
        TTestPeer first(segment, clock, u"Ann");
        TTestPeer second(segment, clock, u"Ann");
        // Both must start before the clock moves. Were the first one joined already, it would
        // object to the second and the shared nick would not come about.
        first.Start();
        second.Start();
        clock.Advance(2000);
        ASSERT_TRUE(first.Engine.Joined() && second.Engine.Joined());
        TTestPeer c(segment, clock, u"ann");
        int dialogsOpen = 0;
        int mostOpen = 0;
        c.OnWarning = [&](TTestPeer&) {
            if (nested)
                clock.Advance(200);
        };
        c.OnNickDialog = [&](TTestPeer& self, bool) {
            // dialogsOpen counts dialogs entered and not yet left, and mostOpen keeps its peak. A
            // dialog opened from inside another would bring the peak to 2.
            mostOpen = std::max(mostOpen, ++dialogsOpen);
            clock.Advance(200); // the dialog is modal; the loop runs on
            self.SetNick(u"Cid");
            --dialogsOpen;
        };
        c.Start();
        clock.Advance(3000);
        // Both objections really were sent, so the single warning and dialog below come from the
        // engine passing over the second one and not from its absence.
        EXPECT_EQ(segment.CountOf(mkNickUsed), 2u);
        EXPECT_EQ(c.Warnings.size(), 1u);
        EXPECT_EQ(c.NickDialogs.size(), 1u);
        EXPECT_EQ(mostOpen, 1);
        EXPECT_EQ(c.Engine.ChatState(), csReady);
        EXPECT_TRUE(c.Engine.Joined());
    }
}

TEST_F(ChatEngine, TwoPeersRegisteringOneNickTogetherBothEnter) {
    TTestPeer a(Segment, Clock, u"Ann");
    TTestPeer b(Segment, Clock, u"ANN");
    a.Start();
    b.Start();
    Clock.Advance(2000);
    // The nicks differ only in case, which would be a clash with a joined peer. A peer that is
    // still registering raises no objection, so both get in and are listed as two contacts.
    EXPECT_EQ(Segment.CountOf(mkNickUsed), 0u);
    EXPECT_TRUE(a.Engine.Joined());
    EXPECT_TRUE(b.Engine.Joined());
    EXPECT_EQ(Nicks(a.Engine.Contacts()), (std::vector<std::string>{"Ann", "ANN"}));
}

TEST_F(ChatEngine, RefreshDuringRegistrationEndsReadyButNotJoined) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.Start();
    Clock.Advance(100);
    // The refresh takes the place of the registration 100 ms in, before the uniqueness delay is
    // over. The enter that would have followed is never sent, so the peer ends up ready without
    // having joined.
    a.Engine.RefreshContacts();
    EXPECT_EQ(a.Engine.ChatState(), csInterrogating);
    Clock.Advance(2000);
    EXPECT_EQ(a.Engine.ChatState(), csReady);
    EXPECT_FALSE(a.Engine.Joined());
    EXPECT_EQ(Segment.CountOf(mkEnter), 0u);
}

TEST_F(ChatEngine, IgnoreSurvivesARefreshButNotAReEntry) {
    TTestPeer a(Segment, Clock, u"Ann");
    TTestPeer b(Segment, Clock, u"Bob");
    a.StartAndSettle();
    b.StartAndSettle();
    ASSERT_TRUE(a.Engine.Contacts().SetIgnored("Bob", true));

    b.SayConference(u"dropped while ready");
    // This tick has to come before the refresh. Left in the queue, the first message would be read
    // during the refresh, when the ignore flag isn't applied, and would be shown.
    Tick();
    a.Engine.RefreshContacts();
    b.SayConference(u"shown during the refresh");
    Clock.Advance(TChatEngine::kQueryUpdateMs);
    ASSERT_NE(a.Engine.Contacts().Find("Bob"), nullptr);
    EXPECT_TRUE(a.Engine.Contacts().Find("Bob")->Ignored);
    EXPECT_EQ(a.TextsIn(TConsole::Conference), (std::vector<std::u16string>{u"shown during the refresh"}));

    // Leaving removes the contact along with its flag, and the entry made by the new enter starts
    // without one.
    b.Engine.AnnounceLeave();
    b.Engine.AnnounceEnter();
    Tick();
    EXPECT_FALSE(a.Engine.Contacts().Find("Bob")->Ignored);
}

// An unknown sender is on the segment all the same: in csReady it is added and its message shown at once,
// and one later refresh repairs whatever else the list missed. Random bytes add nobody.
TEST_F(ChatEngine, UnknownSendersAreAddedAndRepairedByOneLaterRefresh) {
    TChatDatagram noise = Message(mkConference, "Zed", "hi");
    // The length byte claims 200 where a nick has room for 32. The datagram otherwise equals the
    // first row's, so the different result comes from this byte alone.
    noise.Bytes[1] = 200; // a nick length no peer sends
    struct TRow {
        const char* Name;
        TChatDatagram ChatDatagram;
        bool Refreshing; // receiver is collecting replies already
        std::size_t Shown;
        bool Added;
        bool Repairs;
    } rows[] = {
        {"conference, ready", Message(mkConference, "Zed", "hi"), false, 1, true, true},
        {"conference, refreshing", Message(mkConference, "Zed", "hi"), true, 1, false, false},
        {"private to others, ready", Message(mkPrivate, "Zed", "psst", "Eve"), false, 0, true, true},
        {"private to me, ready", Message(mkPrivate, "Zed", "psst", "Ann"), false, 1, true, true},
        {"private to me in other case", Message(mkPrivate, "Zed", "psst", "ann"), true, 0, false, false},
        {"random bytes, ready", noise, false, 0, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Every row gets its own clock and segment, so no timer, contact or counted datagram
        // carries over from the row before.
        TManualClock clock;
        TMemorySegment segment;
        TTestPeer a(segment, clock, u"Ann");
        a.StartAndSettle();
        if (row.Refreshing)
            a.Engine.RefreshContacts();
        // Counted after the optional refresh, so that only queries caused by the injected messages
        // show up as a difference.
        const std::size_t queries = segment.CountOf(mkListQuery);
        segment.Inject(row.ChatDatagram);
        // In the ready rows Yan is unknown as well and asks for a repair by himself. That is why
        // the noise row expects a later query although the noise adds nobody, and why the rows
        // with two unknown senders still expect just one.
        segment.Inject(Message(mkConference, "Yan", "")); // a second one does not ask again
        clock.Advance(TChatEngine::kRecTimerMs);
        // For the first row this is Zed's line and Yan's, 1 + 1 = 2; for a private message to
        // somebody else only Yan's remains.
        EXPECT_EQ(a.Lines.size(), row.Shown + 1) << "and Yan's line";
        EXPECT_EQ(a.Engine.Contacts().Find("Zed") != nullptr, row.Added);
        EXPECT_EQ(segment.CountOf(mkListQuery), queries) << "no refresh at once";
        // The three delays add up to the latest moment for the repair: the least gap between
        // refreshes, the wait before a repair and its full jitter.
        clock.Advance(TChatEngine::kRefreshGapMs + TChatEngine::kRepairDelayMs +
                      TChatEngine::kRepairJitterMs);
        EXPECT_EQ(segment.CountOf(mkListQuery), queries + (row.Repairs ? 1 : 0));
    }
}

TEST_F(ChatEngine, ReceivedMessagesReachConsoleHistoryAndSignals) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.StartAndSettle();
    a.Engine.RefreshContacts(); // messages are unchecked meanwhile
    Segment.Inject(Message(mkConference, "Zed", "hello"));
    Segment.Inject(Message(mkPrivate, "Zed", "psst", "Ann"));
    Tick();
    ASSERT_EQ(a.Lines.size(), 2u);
    EXPECT_EQ(a.Lines[0].Console, TConsole::Conference);
    EXPECT_EQ(a.Lines[0].Nick, u"Zed");
    EXPECT_EQ(a.Lines[0].Color, 0x00FF00u);
    EXPECT_FALSE(a.Lines[0].IsPrivate);
    EXPECT_EQ(a.Lines[1].Console, TConsole::Private);
    EXPECT_TRUE(a.Lines[1].IsPrivate);
    EXPECT_FALSE(a.Lines[1].IsOwn);
    // The history has no field for the kind of message, so a private one is told apart by a prefix
    // in its text.
    EXPECT_EQ(a.History(), (std::vector<std::pair<std::string, std::string>>{{"Zed", "hello"},
                                                                             {"Zed", "(private) psst"}}));
    EXPECT_EQ(a.ConferenceNotifies, 1);
    EXPECT_EQ(a.PrivateNotifies, 1);
    // Both messages flash, while each raises only the notification of its own kind.
    EXPECT_EQ(a.Flashes, 2);
}

// The others know a peer by its nick as the wire carries it: in the code page, cut to 32 bytes.
TEST_F(ChatEngine, NickBeyondTheCodePageIsKnownByItsWireForm) {
    // These are 4 + 40 = 44 characters, so even at one byte each they don't fit into the 32 bytes
    // of a nick. The test therefore works in any locale, whether or not its code page has the
    // Cyrillic letters.
    const std::u16string nick = u"Вася" + std::u16string(40, u'x');
    // The order matters: the nick is encoded first and then cut in bytes. Cutting the characters
    // first could give another result in a code page with two-byte characters.
    const std::string wire(PeersCodec().CutToBytes(PeersCodec().Encode(nick), NickCapacity));
    ASSERT_NE(PeersCodec().Decode(wire), nick) << "the test needs a nick the code page cannot hold whole";
    TTestPeer a(Segment, Clock, nick);
    a.StartAndSettle();
    a.Engine.RefreshContacts();
    // A recipient has to match exactly, so this is shown only if the engine compares it with its
    // wire form and not with the nick as typed.
    Segment.Inject(Message(mkPrivate, "Zed", "psst", wire));
    Tick();
    ASSERT_EQ(a.LinesIn(TConsole::Private).size(), 1u);
    Segment.Inject(Control(mkNickQuery, wire));
    Tick();
    EXPECT_EQ(Kinds(Segment).back(), mkNickUsed) << "a query for the wire form is a clash";
}

TEST_F(ChatEngine, PresenceNotices) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.StartAndSettle();
    a.Notices.clear();
    Segment.Inject(Control(mkLeave, "Ghost"));
    // Ann is on the list already, so a second enter under her nick gives no notice, whereas a
    // leave from the unlisted Ghost does. The percent signs in the last nick must come through as
    // plain text.
    Segment.Inject(Control(mkEnter, "Ann"));
    Segment.Inject(Control(mkEnter, "Eve", gnFemale));
    Segment.Inject(Control(mkHidden, "Eve"));
    Segment.Inject(Control(mkEnter, "%s%n"));
    Tick();
    EXPECT_EQ(a.Notices, (std::vector<std::u16string>{u"<Ghost> leaving chat...", u"<Eve> entering chat...",
                                                      u"<%s%n> entering chat..."}));
    EXPECT_EQ(TContactList::IconIndex(*a.Engine.Contacts().Find("Eve")), 5);
    Segment.Inject(Control(mkVisible, "Eve"));
    // Built as a hidden announcement and then given a kind the engine doesn't know. If it were
    // still acted on, Eve would go back to icon 5 after the visible announcement has set her to 4.
    TChatDatagram unknownKind = Control(mkHidden, "Eve");
    unknownKind.SetKind(10);
    Segment.Inject(unknownKind);
    Tick();
    EXPECT_EQ(TContactList::IconIndex(*a.Engine.Contacts().Find("Eve")), 4);
}

TEST_F(ChatEngine, HiddenPeerRepliesWithTheMarker) {
    TTestPeer a(Segment, Clock, u"Ann");
    TTestPeer b(Segment, Clock, u"Bob");
    a.StartAndSettle();
    b.StartAndSettle();
    // The flag and the announcement are separate steps. The flag decides what later list replies
    // say, and the announcement tells those who are listening now.
    a.Engine.SetHiddenByAntiboss(true);
    a.Engine.AnnounceHidden();
    Tick();
    EXPECT_TRUE(b.Engine.Contacts().Find("Ann")->Hidden);
    // The announcement was sent only once, so what Bob learns in a refresh has to come from Ann's
    // reply.
    b.Engine.RefreshContacts();
    Clock.Advance(TChatEngine::kQueryUpdateMs);
    EXPECT_TRUE(b.Engine.Contacts().Find("Ann")->Hidden);
    a.Engine.SetHiddenByAntiboss(false);
    a.Engine.AnnounceVisible();
    Tick();
    EXPECT_FALSE(b.Engine.Contacts().Find("Ann")->Hidden);

    // Not ready: nothing is announced.
    a.Engine.RefreshContacts();
    // Counted after the refresh has sent its query, so that any difference could only be the
    // announcement.
    const std::size_t before = Segment.Traffic().size();
    a.Engine.AnnounceHidden();
    EXPECT_EQ(Segment.Traffic().size(), before);
}

TEST_F(ChatEngine, PeerWithItsDialogOpenStillAnswers) {
    TTestPeer a(Segment, Clock, u"Ann");
    // The state is set and the loop started by hand, without Start, because a registration would
    // change the state. This is a peer that has yet to choose its nick.
    a.Engine.SetChatState(csConnecting);
    a.Engine.StartReceiveLoop();
    Segment.Inject(Control(mkNickQuery, "ANN"));
    Segment.Inject(Control(mkListQuery, ""));
    Tick();
    EXPECT_EQ(Segment.CountOf(mkNickUsed), 1u);
    EXPECT_EQ(Segment.CountOf(mkListReply), 1u);
    EXPECT_EQ(Segment.Traffic().back().Nick(), "Ann");
}

// The built-in nick is everybody's before they choose one: on a first start nothing goes out under it while
// the first nick dialog is open, neither an answer to the queries nor a leave. A nick stored before the
// first start, or the built-in one kept from an earlier run, is answered under as ever.
TEST_F(ChatEngine, FirstStartSaysNothingUnderTheBuiltInNickUntilOneIsChosen) {
    // Silence needs both conditions, a first run and a stored nick equal to the built-in one. The
    // second and third rows each drop one of them and expect normal answers.
    const struct {
        const char* Name;
        bool FirstRun;
        const char16_t* Stored;
        bool Silent;
    } rows[] = {
        {"first start, built-in nick", true, u"Quib", true},
        {"later start, built-in nick kept", false, u"Quib", false},
        {"first start, a nick stored before", true, u"Ann", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TManualClock clock;
        TMemorySegment segment;
        TTestPeer a(segment, clock, row.Stored);
        ASSERT_EQ(a.Nick.UserName.Default(), u"Quib");
        a.Nick.FirstRun.Set(row.FirstRun);
        const std::string stored = Utf16ToUtf8(row.Stored);
        std::size_t answersInDialog = 0;
        std::size_t leavesInDialog = 0;
        // ChangeUser calls this while the dialog counts as open, so whatever is sent in here goes
        // out before a nick is chosen.
        a.OnNickDialog = [&](TTestPeer& self, bool shortForm) {
            EXPECT_FALSE(shortForm);
            segment.ClearTraffic();
            segment.Inject(Control(mkNickQuery, stored));
            segment.Inject(Control(mkListQuery, ""));
            clock.Advance(TChatEngine::kRecTimerMs * 2);
            // A peer that isn't silent gives two answers, an objection to the nick query and a
            // reply to the list query.
            answersInDialog = segment.CountOf(mkNickUsed) + segment.CountOf(mkListReply);
            self.Engine.AnnounceLeave();
            leavesInDialog = segment.CountOf(mkLeave);
            for (const auto& datagram : segment.Traffic()) {
                // The injected list query has an empty nick and is skipped. Everything else, the
                // injected nick query included, must carry the stored nick.
                if (datagram.Kind() != mkListQuery) {
                    EXPECT_EQ(datagram.Nick(), stored) << int(datagram.Kind());
                }
            }
            self.SetNick(u"Cid");
        };
        // The receive loop must run before ChangeUser opens the dialog, or the queries injected
        // there would stay unread and every row would look silent.
        a.Engine.SetChatState(csConnecting);
        a.Engine.StartReceiveLoop();
        a.Engine.ChangeUser();
        EXPECT_EQ(answersInDialog, row.Silent ? 0u : 2u);
        EXPECT_EQ(leavesInDialog, row.Silent ? 0u : 1u);

        // Chosen: the new nick registers, answers and leaves as every nick does.
        clock.Advance(2000);
        EXPECT_TRUE(a.Engine.Joined());
        segment.ClearTraffic();
        segment.Inject(Control(mkNickQuery, "CID"));
        segment.Inject(Control(mkListQuery, ""));
        clock.Advance(TChatEngine::kRecTimerMs * 2);
        a.Engine.AnnounceLeave();
        EXPECT_EQ(Kinds(segment),
                  (std::vector<std::uint8_t>{mkNickQuery, mkListQuery, mkNickUsed, mkListReply, mkLeave}));
        EXPECT_EQ(segment.Traffic().back().Nick(), "Cid");
    }
}

// Chosen on purpose, the built-in nick is the user's: with the short dialog open after a clash, queries
// are answered under it, as under any stored nick.
TEST_F(ChatEngine, BuiltInNickChosenOnAFirstStartIsAnsweredUnder) {
    TTestPeer quib(Segment, Clock, u"QUIB");
    // Has to come before the start. This peer keeps the built-in nick from an earlier run, so it
    // objects when the other one asks for it.
    quib.Nick.FirstRun.Set(false);
    quib.StartAndSettle();
    TTestPeer a(Segment, Clock, u"Ann");
    ASSERT_TRUE(a.Nick.FirstRun());
    std::size_t answersInShortDialog = 0;
    a.OnNickDialog = [&](TTestPeer& self, bool shortForm) {
        // The long form comes first and picks the taken nick. The clash then opens the short form,
        // and the queries are made inside that one.
        if (!shortForm) {
            self.SetNick(u"Quib");
            return;
        }
        Segment.ClearTraffic();
        Segment.Inject(Control(mkNickQuery, "quib"));
        Segment.Inject(Control(mkListQuery, ""));
        Tick(2);
        // The other peer answers these queries too, but as "QUIB". Comparing the exact spelling
        // leaves only this peer's objection and list reply, 2 in all.
        for (const auto& datagram : Segment.Traffic())
            if ((datagram.Kind() == mkNickUsed || datagram.Kind() == mkListReply) &&
                datagram.Nick() == "Quib")
                ++answersInShortDialog;
        self.SetNick(u"Cid");
    };
    a.Engine.SetChatState(csConnecting);
    a.Engine.StartReceiveLoop();
    a.Engine.ChangeUser();
    Clock.Advance(3000);
    EXPECT_EQ(a.NickDialogs, (std::vector<bool>{false, true}));
    EXPECT_EQ(a.Warnings.size(), 1u);
    EXPECT_EQ(answersInShortDialog, 2u);
    EXPECT_TRUE(a.Engine.Joined());
}

TEST_F(ChatEngine, ChangingOnlyTheGenderLeavesWithTheOldOne) {
    TTestPeer a(Segment, Clock, u"Ann", gnFemale);
    a.StartAndSettle();
    a.OnNickDialog = [](TTestPeer& self, bool) { self.SetGender(gnUndefined); };
    Segment.ClearTraffic();
    a.Engine.ChangeUser();
    // Both go out within ChangeUser, before the clock moves. The leave comes first and with the
    // old gender, as it has to match what was announced, and the query already has the new one.
    ASSERT_EQ(Kinds(Segment), (std::vector<std::uint8_t>{mkLeave, mkNickQuery}));
    EXPECT_EQ(Segment.Traffic()[0].Gender(), gnFemale);
    EXPECT_EQ(Segment.Traffic()[1].Gender(), gnUndefined);
    EXPECT_EQ(a.NickDialogs, (std::vector<bool>{true}));

    // Unchanged while joined: nothing more.
    Clock.Advance(2000);
    // Without a callback the dialog closes with nothing changed, and a joined peer then neither
    // leaves nor registers again.
    a.OnNickDialog = nullptr;
    Segment.ClearTraffic();
    a.Engine.ChangeUser();
    EXPECT_TRUE(Segment.Traffic().empty());
}

// (kind, nick bytes) of every datagram on the segment, in order.
std::vector<std::pair<std::uint8_t, std::string>> Sent(const TMemorySegment& segment) {
    std::vector<std::pair<std::uint8_t, std::string>> sent;
    for (const auto& datagram : segment.Traffic())
        sent.emplace_back(datagram.Kind(), datagram.Nick());
    return sent;
}

struct TPageSwitchCase {
    const char* Name;
    int SwitchAfterMs; // since the start of the registration
    bool LeftBefore;   // the session ended before the switch
    bool LeavesFirst;  // the old spelling was announced and leaves
    bool Registers;    // the new spelling registers (and refreshes)
};

// ChatEngine is already a test fixture, so only the parameter interface is added; deriving from
// TestWithParam would bring in the Test base a second time.
class ChatEnginePageSwitch : public ChatEngine, public ::testing::WithParamInterface<TPageSwitchCase> {};

// A code page that spells the nick in other bytes, whenever it comes: the old spelling leaves if it was
// announced, the new one registers once the registration or refresh under way allows, and the others keep
// the new spelling alone.
TEST_P(ChatEnginePageSwitch, TheOldSpellingLeavesAndTheNewOneRegisters) {
    const TPageSwitchCase& row = GetParam();
    const std::u16string nick = u"\u0420\u0435\u0433\u0438\u043d\u0430";
    // Code page 1252 has no Cyrillic letters, so these bytes differ from those of 1251 and show in
    // the traffic which page a datagram was written in.
    const std::string western = AnsiCodecOf(1252).Encode(nick);
    const std::string cyrillic = AnsiCodecOf(1251).Encode(nick);
    TTestPeer observer(Segment, Clock, u"Ann");
    observer.StartAndSettle();
    TTestPeer peer(Segment, Clock, nick);
    peer.CodePage.Choose(1252);
    peer.Start();
    Clock.Advance(row.SwitchAfterMs);
    if (row.LeftBefore)
        peer.Engine.Leave();
    // Cleared right before the switch, so that everything checked below was caused by it or came
    // after it.
    Segment.ClearTraffic();

    peer.CodePage.Choose(1251);
    // The new page is chosen already, so the old one is passed along; the engine needs it to write
    // the leave in the spelling that the others know.
    peer.Engine.CodePageChanged(AnsiCodecOf(1252));
    std::vector<std::pair<std::uint8_t, std::string>> atOnce;
    if (row.LeavesFirst)
        atOnce.emplace_back(mkLeave, western);
    // During a refresh the leave goes out at once but the new query waits for the refresh to end,
    // so it isn't expected here. When ready, both are sent right away, and while registering only
    // the query is, as nothing was announced yet.
    if (row.Registers && peer.Engine.ChatState() != csInterrogating)
        atOnce.emplace_back(mkNickQuery, cyrillic);
    EXPECT_EQ(Sent(Segment), atOnce);

    Clock.Advance(3000);
    std::size_t withOldSpelling = 0;
    for (const auto& [kind, sender] : Sent(Segment))
        withOldSpelling += sender == western && kind != mkLeave;
    // The leave is the one datagram allowed to carry the old bytes. An enter or list reply that
    // was still due when the page changed would put the old spelling back on the others' lists.
    EXPECT_EQ(withOldSpelling, 0u);
    // Exactly one, even when the switch comes during the registration: the interrupted attempt
    // must not send its own enter besides the new one.
    EXPECT_EQ(Segment.CountOf(mkEnter), row.Registers ? 1u : 0u);
    EXPECT_EQ(observer.Engine.Contacts().Find(western), nullptr) << "no ghost of the old spelling";
    EXPECT_EQ(observer.Engine.Contacts().Find(cyrillic) != nullptr, row.Registers);
    if (!row.LeftBefore) {
        EXPECT_TRUE(peer.Engine.Joined());
        EXPECT_EQ(peer.Engine.ChatState(), csReady);
    }
}

// The moments are counted from Start: 100 ms lies within the uniqueness delay, 100 ms after that
// delay falls into the first refresh, and by 2000 ms the peer is ready. The lambda turns Name into
// part of the test's name, so it must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Moments, ChatEnginePageSwitch,
                         ::testing::Values(TPageSwitchCase{"WhileRegistering", 100, false, false, true},
                                           TPageSwitchCase{"DuringTheFirstRefresh",
                                                           TChatEngine::kQueryUniqueMs + 100, false, true,
                                                           true},
                                           TPageSwitchCase{"WhenReady", 2000, false, true, true},
                                           TPageSwitchCase{"AfterTheSessionsEnd", 2000, true, false, false}),
                         [](const auto& row) { return std::string(row.param.Name); });

// A page that spells the nick in the same bytes sends nothing.
TEST_F(ChatEngine, PageSwitchThatSpellsTheNickAlikeSendsNothing) {
    TTestPeer peer(Segment, Clock, u"Ann");
    peer.CodePage.Choose(1252);
    peer.StartAndSettle();
    Segment.ClearTraffic();
    // The nick is plain ASCII and has the same bytes in both pages, so a leave and a new
    // registration would only disturb the others.
    peer.CodePage.Choose(1251);
    peer.Engine.CodePageChanged(AnsiCodecOf(1252));
    Clock.Advance(3000);
    EXPECT_TRUE(Segment.Traffic().empty());
    EXPECT_TRUE(peer.Engine.Joined());
}

TEST_F(ChatEngine, F5TwiceStartsOneRefresh) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.StartAndSettle();
    Segment.ClearTraffic();
    a.Engine.RefreshContacts();
    // Still within the first refresh, so the second call finds the engine collecting replies and
    // sends nothing.
    Clock.Advance(300);
    a.Engine.RefreshContacts();
    Clock.Advance(2000);
    EXPECT_EQ(Segment.CountOf(mkListQuery), 1u);
    EXPECT_EQ(a.Engine.ChatState(), csReady);
}

TEST_F(ChatEngine, NetworkFailuresBecomeErrorLines) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.Port.SetSendError(ENETDOWN);
    a.StartAndSettle();
    // Registration runs on its timers even without a network.
    EXPECT_EQ(a.Engine.ChatState(), csReady);
    // There is no fourth error for a list reply: the query never got out, so not even the peer
    // itself received one to answer.
    ASSERT_EQ(a.Errors.size(), 3u); // query, enter, list query
    for (const auto& error : a.Errors)
        EXPECT_EQ(error, (std::pair<std::u16string, int>{u"Data send error.", ENETDOWN}));

    a.Port.SetSendError(0);
    // The enter is waiting when the receive fails, and the tick that reports the error must not
    // add its sender.
    Segment.Inject(Control(mkEnter, "Bob"));
    a.Port.FailNextReceive(EMSGSIZE);
    Tick();
    EXPECT_EQ(a.Errors.back(), (std::pair<std::u16string, int>{u"Data receive error.", EMSGSIZE}));
    EXPECT_EQ(a.Engine.Contacts().Find("Bob"), nullptr);
}

// A segment that refreshes at once: each peer answers after a random delay, and once for every query that
// arrived before its reply went out; a registering peer answers none.
TEST_F(ChatEngine, ListRepliesAreSpreadAndServeEveryWaitingQuery) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.StartAndSettle();
    // A fixed share of the bound makes the delay exact, so the test can check just before the
    // reply is due and again once it is.
    a.Engine.SetRandom([](int bound) { return bound * 3 / 4; }); // 450 ms of the 600
    const std::size_t replies = Segment.CountOf(mkListReply);
    for (int i = 0; i < 3; ++i) {
        Segment.Inject(Control(mkListQuery, ""));
        Tick();
    }
    EXPECT_EQ(Segment.CountOf(mkListReply), replies) << "not at once";
    // The delay runs from the first query, and the two later ones don't extend it. The ticks spent
    // on injecting count towards the 450 ms, so the reply is out by the end of this step.
    Clock.Advance(TChatEngine::kReplySpreadMs * 3 / 4);
    EXPECT_EQ(Segment.CountOf(mkListReply), replies + 1) << "one reply for the three queries";
    Segment.Inject(Control(mkListQuery, ""));
    Clock.Advance(TChatEngine::kReplySpreadMs);
    EXPECT_EQ(Segment.CountOf(mkListReply), replies + 2) << "a query after the reply gets its own";

    Segment.Inject(Control(mkListQuery, ""));
    Tick();
    // A registering peer has no confirmed nick to answer under, so the reply that is already due
    // is dropped and the count stays where it was.
    a.Engine.StartRegistration(); // the reply is due while registering
    Clock.Advance(TChatEngine::kReplySpreadMs);
    EXPECT_EQ(Segment.CountOf(mkListReply), replies + 2);
}

// A busy peer answers late: its reply still adds it for a while after the refresh, then no longer.
TEST_F(ChatEngine, LateRepliesStillAddTheirSenderForAWhile) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.StartAndSettle();
    a.Engine.RefreshContacts();
    // One tick past the end of the collecting time, so the reply below arrives when the engine is
    // ready again.
    Clock.Advance(TChatEngine::kQueryUpdateMs + TChatEngine::kRecTimerMs);
    ASSERT_EQ(a.Engine.ChatState(), csReady);
    Segment.Inject(Control(mkListReply, "Late"));
    Tick();
    EXPECT_NE(a.Engine.Contacts().Find("Late"), nullptr);
    // The window for late replies is over by now. A list reply then adds nobody, unlike a chat
    // message from an unknown sender.
    Clock.Advance(TChatEngine::kLateReplyMs);
    Segment.Inject(Control(mkListReply, "TooLate"));
    Tick();
    EXPECT_EQ(a.Engine.Contacts().Find("TooLate"), nullptr);
}

// A refresh whose replies the full queue dropped asks again later, jittered, and stops asking once a
// refresh comes out whole, or after a bounded number of tries.
TEST_F(ChatEngine, RefreshesThatLostRepliesAreRepaired) {
    const struct {
        const char* Name;
        int LossyRefreshes;
        std::size_t Repairs;
    } rows[] = {
        {"whole at once", 0, 0},
        {"one lossy", 1, 1},
        {"two lossy", 2, 2},
        {"lossy for ever", 100, TChatEngine::kMaxRepairs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TManualClock clock;
        TMemorySegment segment;
        TTestPeer a(segment, clock, u"Ann");
        int jitter = 0;
        // The values step by 700 within the bound, which gives differing but repeatable delays.
        a.Engine.SetRandom([&jitter](int bound) { return (jitter += 700) % bound; });
        a.Start();
        // Stops one tick into the first refresh, because drops must be counted while it collects
        // replies to make it a lossy one.
        clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kRecTimerMs); // the refresh after joining
        int lossy = row.LossyRefreshes;
        std::size_t queries = segment.CountOf(mkListQuery);
        if (lossy-- > 0)
            a.Port.CountDrops(7); // while the first refresh collects
        for (int second = 0; second < 120; ++second) {
            // A changed count means that another refresh has begun, which is made lossy too while
            // the row has any left. With two lossy ones, the first query and the first repair lose
            // replies and the second repair comes out whole: 3 queries, 1 + 2.
            if (segment.CountOf(mkListQuery) != queries) {
                queries = segment.CountOf(mkListQuery);
                if (lossy-- > 0)
                    a.Port.CountDrops(7);
            }
            clock.Advance(1000);
        }
        // The one is the refresh after joining. In the endless row the two minutes leave time for
        // further queries, so the count also shows that the engine gave up after kMaxRepairs.
        EXPECT_EQ(segment.CountOf(mkListQuery), 1 + row.Repairs);
    }
}

TEST_F(ChatEngine, BurstIsReadWithinFewTicks) {
    TTestPeer a(Segment, Clock, u"Ann");
    a.StartAndSettle();
    a.Engine.RefreshContacts();
    for (int i = 0; i < 1000; ++i)
        Segment.Inject(Control(mkListReply, "peer" + std::to_string(i)));
    // Three ticks must empty a queue of 1000 replies, which sets a lower limit on how many
    // datagrams a tick may take.
    Tick(3);
    EXPECT_EQ(a.Port.Pending(), 0u);
    EXPECT_EQ(a.Engine.Contacts().Count(), 1001u); // every replier and Ann's own reply
    // A tick never takes more than its share.
    for (int i = 0; i < 1000; ++i)
        Segment.Inject(Message(mkConference, "peer" + std::to_string(i), "hi"));
    // With more waiting than one tick may take, exactly kMaxDatagramsPerTick are read and the rest
    // stay queued for later ticks, so a flood can't hold up the loop.
    Tick();
    EXPECT_EQ(a.Port.Pending(), 1000u - TChatEngine::kMaxDatagramsPerTick);
}

} // namespace
} // namespace murmex
