// Presence among our peers on the in-memory segment: beacons add whom the storm's loss left out, a peer
// that vanished without a leave ages out of every list of ours, a Windows peer never does, and a peer back
// from a dead link catches up.
#include "net/ChatEngine.h"

#include "net/ExtensionDatagram.h"
#include "platform/Utf8.h"
#include "support/LossyStorm.h"
#include "support/TestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace murmex {
namespace {

using test::TMemorySegment;
using test::TTestPeer;

struct Presence : ::testing::Test {
    TManualClock Clock;
    TMemorySegment Segment;
    std::vector<std::unique_ptr<TTestPeer>> Peers;

    // A peer of ours (or, ours false, a Windows peer) with its own jitter.
    TTestPeer& Add(const std::u16string& nick, bool ours = true) {
        Peers.push_back(std::make_unique<TTestPeer>(Segment, Clock, nick));
        TTestPeer& peer = *Peers.back();
        if (ours)
            peer.UseExtension(Segment);
        peer.Engine.SetRandom(test::SeededRandom(static_cast<unsigned>(Peers.size()) * 7919u));
        return peer;
    }
    static bool Knows(const TTestPeer& peer, const std::string& nick) {
        return peer.Engine.Contacts().Find(nick) != nullptr;
    }
    static std::size_t Count(const std::vector<std::u16string>& lines, const std::u16string& line) {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // The beacons each nick sent, from the extension traffic.
    std::map<std::string, int> BeaconsBySender() const {
        std::map<std::string, int> counts;
        for (const auto& bytes : Segment.ExtensionTraffic()) {
            TExtensionDatagram datagram;
            if (ParseExtensionDatagram(bytes.data(), bytes.size(), datagram) == TExtensionParse::Ok &&
                datagram.Kind == ekBeacon)
                ++counts[datagram.Nick];
        }
        return counts;
    }
    // A link that goes down: nothing in, nothing out (sends fail as without a route).
    static void SetLink(TTestPeer& peer, bool up) {
        peer.Port.SetListening(up);
        peer.Port.SetSendError(up ? 0 : ENETUNREACH);
        peer.ExtensionPort->SetListening(up);
        peer.ExtensionPort->SetSendError(up ? 0 : ENETUNREACH);
    }
};

TEST_F(Presence, AKilledPeerAgesOutOfEveryListOfOursAndAWindowsPeerNever) {
    TTestPeer& ann = Add(u"Ann");
    TTestPeer& bob = Add(u"Bob");
    Add(u"Cid");
    TTestPeer& win = Add(u"Win", false);
    for (auto& peer : Peers)
        peer->StartAndSettle();
    Clock.Advance(120000);
    for (TTestPeer* peer : {&ann, &bob, &win})
        ASSERT_EQ(peer->Engine.Contacts().Count(), 4u);
    ann.Notices.clear();
    bob.Notices.clear();
    Segment.ClearTraffic();
    // Killed: no leave, nothing more from it.
    Peers[2]->Port.SetListening(false);
    Peers[2]->ExtensionPort->SetListening(false);
    Peers[2].reset();

    Clock.Advance(TChatEngine::kSilentMs - 25000);
    EXPECT_TRUE(Knows(ann, "Cid")) << "not before its 90 s";
    Clock.Advance(25000 + TChatEngine::kRecTimerMs);
    for (TTestPeer* peer : {&ann, &bob}) {
        EXPECT_FALSE(Knows(*peer, "Cid"));
        EXPECT_EQ(peer->Notices, std::vector<std::u16string>{u"<Cid> leaving chat..."});
    }
    EXPECT_TRUE(Knows(win, "Cid")) << "a Windows peer keeps its own rules";

    // An hour of quiet: the Windows peer stays in every list, and the chat's port carries nothing at all.
    Clock.Advance(3600000);
    for (TTestPeer* peer : {&ann, &bob}) {
        EXPECT_TRUE(Knows(*peer, "Win"));
        EXPECT_EQ(peer->Notices.size(), 1u);
        EXPECT_EQ(peer->Engine.Contacts().Count(), 3u);
    }
    EXPECT_TRUE(Segment.Traffic().empty()) << "beacons never go to the chat's port";
}

TEST_F(Presence, BeaconsAreJitteredAndAtMostOnePerFifteenSecondsInTheSteadyState) {
    for (const char16_t* nick : {u"Ann", u"Bob", u"Cid", u"Dan"})
        Add(nick);
    for (auto& peer : Peers)
        peer->Start();
    Clock.Advance(60000);
    Segment.ClearTraffic();
    std::vector<std::vector<long long>> sent(Peers.size());
    Segment.ExtensionFilter = [&](const std::vector<std::uint8_t>& bytes) {
        TExtensionDatagram datagram;
        if (ParseExtensionDatagram(bytes.data(), bytes.size(), datagram) == TExtensionParse::Ok &&
            datagram.Kind == ekBeacon)
            sent[static_cast<std::size_t>(datagram.Nick[0] - 'A')].push_back(Clock.NowMs());
        return true;
    };
    Clock.Advance(3600000);
    for (const auto& times : sent) {
        ASSERT_GT(times.size(), 100u);
        EXPECT_LE(times.size(), 3600000u / 15000u);
        std::vector<long long> gaps;
        for (std::size_t i = 1; i < times.size(); ++i)
            gaps.push_back(times[i] - times[i - 1]);
        EXPECT_NE(*std::min_element(gaps.begin(), gaps.end()), *std::max_element(gaps.begin(), gaps.end()));
    }
    EXPECT_NE(sent[0].front(), sent[1].front()) << "peers started together do not beacon together";
}

// 30 peers switched on at once on a segment that loses every tenth copy of every datagram. The same storm
// among peers without the extension port leaves lists short for good: that is what the beacons mend.
TEST(PresenceStorm, EveryListCompletesWithinThirtySecondsOfAStormAtTenPercentLoss) {
    for (bool ours : {false, true}) {
        test::TLossyStorm storm(30, ours, false);
        storm.Clock.Advance(10000);
        if (ours) {
            EXPECT_EQ(storm.Complete(), 30u) << "at 10 s already";
        }
        storm.Clock.Advance(20000);
        if (!ours) {
            EXPECT_LT(storm.Complete(), 30u) << "the loss must leave someone out for the beacons to mend";
            continue;
        }
        EXPECT_EQ(storm.Complete(), 30u);
        // And none went again: no peer of ours ages out while its beacons come.
        storm.Clock.Advance(300000);
        EXPECT_EQ(storm.Complete(), 30u);
        for (const auto& peer : storm.Peers)
            EXPECT_TRUE(
                std::none_of(peer->Notices.begin(), peer->Notices.end(), [](const std::u16string& line) {
                    return line.find(u"leaving") != std::u16string::npos;
                }));
    }
}

// 40 peers switched on one after another over 4 s: queries come all that time. A peer that beaconed just
// before a query came was heard by the asker already (its socket has been open for the registration's
// 500 ms), so it does not answer again; answering every round of queries made each peer send a beacon
// every few hundred milliseconds while the storm lasted.
TEST_F(Presence, AStaggeredStartCostsEachPeerAFewBeaconsAndCompletesEveryList) {
    for (int i = 0; i < 40; ++i)
        Add(u"S" + Utf8ToUtf16(std::to_string(i)));
    for (auto& peer : Peers) {
        peer->Start();
        Clock.Advance(100);
    }
    Clock.Advance(4000); // 8 s after the first start
    const auto beacons = BeaconsBySender();
    int most = 0;
    for (const auto& [nick, count] : beacons)
        most = std::max(most, count);
    EXPECT_LE(most, 8) << "beacons of the busiest peer in the first 8 s (17 when each round was answered)";
    Clock.Advance(2000);
    for (std::size_t i = 0; i < Peers.size(); ++i)
        EXPECT_EQ(Peers[i]->Engine.Contacts().Count(), 40u) << "peer " << i;
}

TEST_F(Presence, AFloodOfInventedNicksOfOursStaysBounded) {
    TTestPeer& ann = Add(u"Ann");
    TTestPeer& bob = Add(u"Bob");
    ann.StartAndSettle();
    bob.StartAndSettle();
    const std::string hello = EncodeExtensionHello({});
    for (std::size_t i = 0; i < 3 * TChatEngine::kMaxKnownOurs; ++i) {
        TExtensionDatagram datagram;
        datagram.Kind = ekHello;
        datagram.Nick = "x" + std::to_string(i);
        datagram.MessageId = 1;
        datagram.Body = hello;
        Segment.InjectExtension(BuildExtensionDatagram(datagram));
        if (i % 400 == 399) {
            Clock.Advance(TChatEngine::kRecTimerMs);
            ASSERT_LE(ann.Engine.HeardOursCount(), TChatEngine::kMaxKnownOurs);
        }
    }
    Clock.Advance(TChatEngine::kSilentMs + TChatEngine::kRecTimerMs);
    EXPECT_LE(ann.Engine.HeardOursCount(), 2u) << "what is not heard again is forgotten";
    EXPECT_TRUE(Knows(ann, "Bob"));
    EXPECT_EQ(ann.Engine.Contacts().Count(), 2u) << "a hello adds nobody";
}

TEST_F(Presence, ABeaconMendsALostHiddenMarkAndALostGender) {
    TTestPeer& ann = Add(u"Ann");
    TTestPeer& bob = Add(u"Bob");
    ann.StartAndSettle();
    bob.SetGender(gnFemale);
    bob.StartAndSettle();
    Clock.Advance(60000);
    Segment.LoseCopy = [] { return true; };
    bob.Engine.SetHiddenByAntiboss(true);
    bob.Engine.AnnounceHidden();
    Clock.Advance(100);
    ASSERT_FALSE(ann.Engine.Contacts().Find("Bob")->Hidden) << "the mkHidden was lost";
    Segment.LoseCopy = nullptr;
    Clock.Advance(TBeaconSchedule::kSteadyMinMs + TBeaconSchedule::kSteadySpreadMs);
    EXPECT_TRUE(ann.Engine.Contacts().Find("Bob")->Hidden);
    EXPECT_EQ(ann.Engine.Contacts().Find("Bob")->Gender, gnFemale);
}

// Ann's link goes down for two minutes; meanwhile a Windows peer and one of ours join. Back, Ann learns
// both (the Windows one only a refresh can bring), and the others take Ann back.
TEST_F(Presence, APeerWhoseLinkWasDownLearnsOfNewcomersAfterItReturns) {
    TTestPeer& ann = Add(u"Ann");
    TTestPeer& bob = Add(u"Bob");
    ann.StartAndSettle();
    bob.StartAndSettle();
    Clock.Advance(60000);
    ann.Notices.clear();
    SetLink(ann, false);
    TTestPeer& win = Add(u"Win", false);
    TTestPeer& cid = Add(u"Cid");
    win.StartAndSettle();
    cid.StartAndSettle();
    Clock.Advance(120000);
    EXPECT_FALSE(Knows(bob, "Ann")) << "gone silent for 90 s";
    EXPECT_TRUE(ann.Notices.empty()) << "while it hears not even itself, Ann ages nobody";
    EXPECT_TRUE(Knows(ann, "Bob"));

    SetLink(ann, true);
    const std::size_t queries = Segment.CountOf(mkListQuery);
    ann.Engine.NoteNetworkChange();
    Clock.Advance(TChatEngine::kSettleMs - 100);
    EXPECT_EQ(Segment.CountOf(mkListQuery), queries) << "settling first";
    Clock.Advance(100 + TChatEngine::kQueryUpdateMs + TChatEngine::kRecTimerMs);
    EXPECT_EQ(Segment.CountOf(mkListQuery), queries + 1) << "one refresh";
    for (const char* nick : {"Bob", "Win", "Cid"})
        EXPECT_TRUE(Knows(ann, nick)) << nick;
    Clock.Advance(TBeaconSchedule::kFirstMinMs + TBeaconSchedule::kFirstSpreadMs);
    EXPECT_TRUE(Knows(bob, "Ann")) << "from the burst of beacons after the change";
    EXPECT_TRUE(Knows(cid, "Ann"));
    EXPECT_EQ(Count(bob.Notices, u"<Ann> entering chat..."), 1u);
}

TEST_F(Presence, ChangesOfTheNetworkSettleIntoOneRefresh) {
    struct TCase {
        const char* Name;
        std::vector<long long> NotesAtMs;
        std::vector<long long> RefreshesAtMs; // since the first note, to the tick
    };
    const TCase cases[] = {
        {"one change", {0}, {TChatEngine::kSettleMs}},
        {"a burst, quiet 2 s after its last", {0, 300, 900, 1500}, {1500 + TChatEngine::kSettleMs}},
        {"a flapping link, at most 10 s after the first",
         {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 11000},
         {TChatEngine::kSettleMaxMs, 11000 + TChatEngine::kSettleMs}},
        {"two bursts apart", {0, 20000}, {TChatEngine::kSettleMs, 20000 + TChatEngine::kSettleMs}},
    };
    for (const TCase& c : cases) {
        TManualClock clock;
        TMemorySegment segment;
        TTestPeer ann(segment, clock, u"Ann");
        int told = 0;
        ann.Engine.Hooks.NetworkChanged = [&] { ++told; };
        ann.StartAndSettle();
        clock.Advance(60000);
        const long long start = clock.NowMs();
        std::vector<long long> refreshes;
        std::size_t queries = segment.CountOf(mkListQuery);
        for (long long at = 0; at <= 40000; at += 50) {
            if (std::find(c.NotesAtMs.begin(), c.NotesAtMs.end(), at) != c.NotesAtMs.end())
                ann.Engine.NoteNetworkChange();
            clock.Advance(start + at + 50 - clock.NowMs());
            if (segment.CountOf(mkListQuery) != queries) {
                queries = segment.CountOf(mkListQuery);
                refreshes.push_back((at + 50) / 50 * 50);
            }
        }
        std::vector<long long> expected;
        for (long long at : c.RefreshesAtMs)
            expected.push_back((at + 49) / 50 * 50);
        EXPECT_EQ(refreshes, expected) << c.Name;
        EXPECT_EQ(told, static_cast<int>(c.RefreshesAtMs.size())) << c.Name;
    }
}

TEST_F(Presence, ASuspendCountsAsAChangeOfTheNetwork) {
    TTestPeer& ann = Add(u"Ann");
    int told = 0;
    ann.Engine.Hooks.NetworkChanged = [&] { ++told; };
    ann.StartAndSettle();
    Clock.Advance(60000);
    ann.Suspended += 1000; // a hiccup of the clocks, not a sleep
    Clock.Advance(TBeaconSchedule::kSteadyMinMs + TBeaconSchedule::kSteadySpreadMs);
    EXPECT_EQ(told, 0);
    const std::size_t queries = Segment.CountOf(mkListQuery);
    ann.Suspended += 3600000; // the lid was closed for an hour
    Clock.Advance(TBeaconSchedule::kSteadyMinMs + TBeaconSchedule::kSteadySpreadMs + TChatEngine::kSettleMs +
                  TChatEngine::kQueryUpdateMs);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Segment.CountOf(mkListQuery), queries + 1);
}

// Ann missed a Windows peer that Bob has; Bob's beacons say his list is larger, and Ann catches up with one
// refresh. A Windows peer whose replies never reach Ann costs a refresh ever more rarely.
TEST_F(Presence, ALargerListHeardBringsOneCatchUpRefreshThenFewer) {
    TTestPeer& ann = Add(u"Ann");
    TTestPeer& bob = Add(u"Bob");
    ann.StartAndSettle();
    bob.StartAndSettle();
    Clock.Advance(60000);
    ann.Port.SetListening(false);
    TTestPeer& win = Add(u"Win", false);
    win.StartAndSettle();
    ann.Port.SetListening(true);
    ASSERT_FALSE(Knows(ann, "Win"));
    ASSERT_TRUE(Knows(bob, "Win"));
    const std::size_t queries = Segment.CountOf(mkListQuery);
    Clock.Advance(TChatEngine::kCatchUpGapMs + TChatEngine::kCatchUpMinMs + TChatEngine::kCatchUpSpreadMs +
                  TBeaconSchedule::kSteadyMinMs + TBeaconSchedule::kSteadySpreadMs);
    EXPECT_TRUE(Knows(ann, "Win"));
    EXPECT_EQ(Segment.CountOf(mkListQuery), queries + 1);
    Clock.Advance(3600000);
    EXPECT_EQ(Segment.CountOf(mkListQuery), queries + 1) << "lists agree: no more";

    // Win's datagrams stop reaching Ann for good; its entry goes with a refresh of Ann's own.
    ann.Port.SetListening(false);
    ann.Engine.RefreshContacts();
    Clock.Advance(TChatEngine::kQueryUpdateMs + TChatEngine::kRecTimerMs);
    ann.Port.SetListening(true);
    ASSERT_FALSE(Knows(ann, "Win"));
    ASSERT_TRUE(Knows(ann, "Bob")) << "a peer of ours heard lately stays through a refresh";
    const std::size_t before = Segment.CountOf(mkListQuery);
    // Win answers nobody from now on (Bob, who never ages a Windows peer, keeps it).
    win.Port.SetSendError(EPERM);
    Clock.Advance(3600000);
    const std::size_t catchUps = Segment.CountOf(mkListQuery) - before;
    EXPECT_GE(catchUps, 2u);
    EXPECT_LE(catchUps, 7u) << "60 s, then 2, 4, 8, 16 min apart";
}

} // namespace
} // namespace murmex
