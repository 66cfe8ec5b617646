// The pairing of list queries with their extension twins: by address and count, either order, within the
// window; what is left over is answered. On the in-memory segment with addresses: peers of ours refreshing
// cost no list reply, a Windows peer's query still draws one from each of ours.
#include "net/QueryPairing.h"

#include "net/ExtensionDatagram.h"
#include "support/LossyStorm.h"
#include "support/TestPeer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace murmex {
namespace {

constexpr std::uint32_t kA = 0x0A00000A; // two hosts; the byte order does not matter here
constexpr std::uint32_t kB = 0x0B00000A;
constexpr long long kWindow = TQueryPairing::kTwinWindowMs;

// c: a chat query, e: an extension query, r: the reply's moment, which expects Due.
struct TStep {
    char What;
    std::uint32_t Source;
    long long AtMs;
    bool Due = false;
};

struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
};

TEST(QueryPairing, PairsByAddressAndCountInEitherOrderWithinTheWindow) {
    const TCase cases[] = {
        {"twin first", {{'e', kA, 0}, {'c', kA, 5}, {'r', 0, 300, false}}},
        {"chat first", {{'c', kA, 0}, {'e', kA, 5}, {'r', 0, 300, false}}},
        {"chat alone", {{'c', kA, 0}, {'r', 0, 300, true}}},
        {"twin from another host", {{'e', kB, 0}, {'c', kA, 5}, {'r', 0, 300, true}}},
        {"twin too late", {{'e', kA, 0}, {'c', kA, kWindow + 1}, {'r', 0, kWindow + 100, true}}},
        {"twin just in time", {{'e', kA, 0}, {'c', kA, kWindow}, {'r', 0, kWindow + 100, false}}},
        {"chat whose twin never came, past the window",
         {{'c', kA, 0}, {'e', kA, kWindow + 1}, {'r', 0, kWindow + 2, true}}},
        {"three peers of one host",
         {{'c', kA, 0}, {'e', kA, 1}, {'e', kA, 2}, {'c', kA, 3}, {'e', kA, 4}, {'c', kA, 5}, {'r', 0, 9}}},
        {"a Windows peer beside two of ours",
         {{'e', kA, 0}, {'e', kA, 1}, {'c', kA, 2}, {'c', kA, 3}, {'c', kA, 4}, {'r', 0, 9, true}}},
        {"two hosts, both paired",
         {{'e', kA, 0}, {'e', kB, 0}, {'c', kB, 1}, {'c', kA, 1}, {'r', 0, 9, false}}},
        {"no address never pairs", {{'e', 0, 0}, {'c', 0, 1}, {'r', 0, 9, true}}},
        {"a reply answers what came before, not after",
         {{'c', kA, 0}, {'r', 0, 10, true}, {'r', 0, 20, false}, {'c', kB, 30}, {'r', 0, 40, true}}},
        // Replied to before its twin came: the twin is taken up by it, not by the next query of the host.
        {"a late twin of a query already answered",
         {{'c', kA, 0}, {'r', 0, 1, true}, {'e', kA, 50}, {'c', kA, 60}, {'r', 0, 70, true}}},
        {"twin first, reply, then chat",
         {{'e', kA, 0}, {'r', 0, 1, false}, {'c', kA, 50}, {'r', 0, 70, false}}},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TQueryPairing pairing;
        for (std::size_t i = 0; i < row.Steps.size(); ++i) {
            const TStep& step = row.Steps[i];
            if (step.What == 'c')
                pairing.ChatQuery(step.Source, step.AtMs);
            else if (step.What == 'e')
                pairing.ExtensionQuery(step.Source, step.AtMs);
            else
                EXPECT_EQ(pairing.TakeReplyDue(step.AtMs), step.Due) << "step " << i;
        }
    }
}

TEST(QueryPairing, WhatItHoldsStaysBoundedAndExpires) {
    TQueryPairing pairing;
    // A storm's round: the extension port's queries of many hosts before their twins on the chat's port.
    const auto hosts = static_cast<std::uint32_t>(TQueryPairing::kMaxAddresses);
    for (std::uint32_t host = 1; host <= hosts + 10; ++host)
        pairing.ExtensionQuery(host, 0);
    EXPECT_EQ(pairing.Addresses(), TQueryPairing::kMaxAddresses);
    for (std::uint32_t host = 1; host <= hosts; ++host)
        pairing.ChatQuery(host, 1);
    EXPECT_FALSE(pairing.ReplyDue()) << "every host held pairs";
    EXPECT_EQ(pairing.Held(), 0u);
    pairing.ChatQuery(hosts + 1, 2);
    EXPECT_TRUE(pairing.TakeReplyDue(2)) << "its twin was not held";

    // One host flooding queries of one kind: held up to the bound, and the chat queries past it answered.
    TQueryPairing flood;
    for (std::size_t i = 0; i < TQueryPairing::kMaxHeld + 5; ++i)
        flood.ExtensionQuery(kA, 0);
    EXPECT_EQ(flood.Held(), TQueryPairing::kMaxHeld);
    for (std::size_t i = 0; i < TQueryPairing::kMaxHeld + 5; ++i)
        flood.ChatQuery(kA, 1);
    EXPECT_TRUE(flood.TakeReplyDue(2)) << "five without a twin";

    // Invented addresses, a window apart: the table starts over rather than grows.
    TQueryPairing invented;
    for (std::uint32_t host = 1; host <= 4 * hosts; ++host)
        invented.ExtensionQuery(host, static_cast<long long>(host / hosts) * (kWindow + 1));
    EXPECT_LE(invented.Addresses(), TQueryPairing::kMaxAddresses);
    invented.TakeReplyDue(10 * kWindow);
    EXPECT_EQ(invented.Addresses(), 0u) << "all expired";
    EXPECT_EQ(invented.Held(), 0u);
}

struct QueryPairingOnTheSegment : ::testing::Test {
    TManualClock Clock;
    test::TMemorySegment Segment;
    std::vector<std::unique_ptr<test::TTestPeer>> Peers;

    // host: the last byte of its address in 10.0.0.0/24; ours false: a Windows peer (no extension port).
    test::TTestPeer& Add(const std::u16string& nick, std::uint32_t host, bool ours = true) {
        Peers.push_back(std::make_unique<test::TTestPeer>(Segment, Clock, nick));
        test::TTestPeer& peer = *Peers.back();
        peer.SetAddress(Address(host));
        if (ours)
            peer.UseExtension(Segment);
        peer.Engine.SetRandom(test::SeededRandom(static_cast<unsigned>(Peers.size()) * 7919u));
        return peer;
    }
    static std::uint32_t Address(std::uint32_t host) { return htonl(0x0A000000u + host); }
    // The list replies on the wire, by the nick that sent them.
    std::map<std::string, int> RepliesBySender() const {
        std::map<std::string, int> replies;
        for (const TChatDatagram& datagram : Segment.Traffic())
            if (datagram.Kind() == mkListReply)
                ++replies[datagram.Nick()];
        return replies;
    }
    void ExpectEveryListComplete() const {
        for (const auto& peer : Peers)
            EXPECT_EQ(peer->Engine.Contacts().Count(), Peers.size()) << Utf16Nick(*peer);
    }
    static std::string Utf16Nick(const test::TTestPeer& peer) { return peer.Engine.OwnExtensionNick(); }
    static TChatDatagram ListQuery() {
        TChatDatagram query;
        query.SetKind(mkListQuery);
        return query;
    }
};

// Switched on together, peers of ours list each other from their enters and queries, before the first
// beacons and without a reply; a newcomer's start and every refresh cost no reply either.
TEST_F(QueryPairingOnTheSegment, PeersOfOursCostNoListReplyOnceTheyHaveEntered) {
    // Two of them share a host (a terminal server): their queries pair by count.
    const char16_t* nicks[] = {u"Ann", u"Bob", u"Cid", u"Dan", u"Eve", u"Fay"};
    const std::uint32_t hosts[] = {1, 2, 3, 4, 5, 5};
    for (std::size_t i = 0; i < std::size(nicks); ++i)
        Add(nicks[i], hosts[i]);
    // A tenth of a second apart, as a segment switched on at once comes up.
    for (auto& peer : Peers) {
        peer->Start();
        Clock.Advance(100);
    }
    Clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kReplySpreadMs + 2 * TChatEngine::kRecTimerMs);
    ExpectEveryListComplete();

    Clock.Advance(3000);
    Segment.ClearTraffic();
    for (const auto& [nick, host] : {std::pair{u"Gus", 6u}, std::pair{u"Hal", 5u}}) {
        Add(nick, host).Start();
        Clock.Advance(TChatEngine::kQueryUniqueMs + TChatEngine::kReplySpreadMs +
                      2 * TChatEngine::kRecTimerMs);
        ExpectEveryListComplete();
    }
    EXPECT_EQ(Segment.CountOf(mkListQuery), 2u);
    EXPECT_EQ(RepliesBySender(), (std::map<std::string, int>{}));

    Peers[0]->Engine.RefreshContacts(); // F5
    Peers[4]->Engine.RefreshContacts();
    Clock.Advance(2000);
    EXPECT_EQ(Segment.CountOf(mkListReply), 0u);
    ExpectEveryListComplete();
}

// On a busy machine a peer can read another's enter, then empty its list for its own refresh, and only then
// read that other's query, which says it is ours: the query puts it back from the refresh's snapshot. No
// reply and no beacon would come for it (its enter was just before the query), only its first beacon later.
TEST_F(QueryPairingOnTheSegment, AQueryReadAfterTheRefreshEmptiedItsEnterPutsThePeerBack) {
    test::TTestPeer& ann = Add(u"Ann", 1);
    test::TTestPeer& bob = Add(u"Bob", 2);
    std::vector<std::uint8_t> held;
    Segment.ExtensionFilter = [&](const std::vector<std::uint8_t>& bytes) {
        TExtensionDatagram datagram;
        if (held.empty() &&
            ParseExtensionDatagram(bytes.data(), bytes.size(), datagram) == TExtensionParse::Ok &&
            datagram.Kind == ekQuery && datagram.Nick == "Ann") {
            held = bytes;
            return false;
        }
        return true;
    };
    ann.Start();
    Clock.Advance(100);
    bob.Start();
    Clock.Advance(TChatEngine::kQueryUniqueMs - 100 + TChatEngine::kRecTimerMs); // Ann entered, Bob read it
    ASSERT_FALSE(held.empty());
    ASSERT_NE(bob.Engine.Contacts().Find("Ann"), nullptr);
    Clock.Advance(100); // Bob's registration ends: its refresh empties the list
    ASSERT_EQ(bob.Engine.Contacts().Find("Ann"), nullptr);
    Segment.InjectExtension(held, Address(1));
    Clock.Advance(2 * TChatEngine::kRecTimerMs);
    EXPECT_NE(bob.Engine.Contacts().Find("Ann"), nullptr);
    EXPECT_EQ(Segment.CountOf(mkListReply), 0u);
}

// On a busy machine the twin reaches the other socket hundreds of milliseconds later: a reply due at once
// waits for it.
TEST_F(QueryPairingOnTheSegment, ATwinThatComesLateStillSparesTheReply) {
    for (const char16_t* nick : {u"Ann", u"Bob"})
        Add(nick, static_cast<std::uint32_t>(Peers.size() + 1));
    for (auto& peer : Peers)
        peer->StartAndSettle();
    Clock.Advance(3000);
    for (auto& peer : Peers)
        peer->Engine.SetRandom([](int) { return 0; }); // the reply would go out at once
    Segment.ClearTraffic();
    Segment.Inject(ListQuery(), Address(9));
    Clock.Advance(300);
    const auto parts =
        SplitExtensionContent(ekQuery, "Zed", 7, EncodeExtensionHello({kExtensionVersion, "x", {}}));
    ASSERT_EQ(parts.size(), 1u);
    Segment.InjectExtension(BuildExtensionDatagram(parts[0]), Address(9));
    Clock.Advance(2000);
    EXPECT_EQ(Segment.CountOf(mkListReply), 0u);
}

TEST_F(QueryPairingOnTheSegment, AQueryWithoutATwinStillDrawsOneReplyFromEachPeer) {
    for (const char16_t* nick : {u"Ann", u"Bob", u"Cid"})
        Add(nick, static_cast<std::uint32_t>(Peers.size() + 1));
    for (auto& peer : Peers)
        peer->StartAndSettle();
    Clock.Advance(3000);
    Segment.ClearTraffic();

    struct TRow {
        const char* Name;
        std::uint32_t Source;
    } rows[] = {{"from a host of none of ours", Address(77)},
                {"from a host of ours", Address(2)},
                {"from no known address", 0}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Segment.ClearTraffic();
        Segment.Inject(ListQuery(), row.Source);
        Clock.Advance(TChatEngine::kReplySpreadMs + TChatEngine::kRecTimerMs);
        EXPECT_EQ(RepliesBySender(), (std::map<std::string, int>{{"Ann", 1}, {"Bob", 1}, {"Cid", 1}}));
        Clock.Advance(2000);
        EXPECT_EQ(Segment.CountOf(mkListReply), 3u) << "and nothing more";
    }
}

// A Windows peer on the host of one of ours, both refreshing in one spread: one reply from each peer of
// ours answers both, and the Windows peer lists everybody.
TEST_F(QueryPairingOnTheSegment, AWindowsQueryAmongOursGetsOneReply) {
    Add(u"Ann", 1);
    Add(u"Bob", 2);
    test::TTestPeer& win = Add(u"Win", 2, false);
    for (auto& peer : Peers)
        peer->StartAndSettle();
    Clock.Advance(3000);
    Segment.ClearTraffic();

    Peers[1]->Engine.RefreshContacts();
    win.Engine.RefreshContacts();
    Clock.Advance(2000);
    EXPECT_EQ(RepliesBySender(), (std::map<std::string, int>{{"Ann", 1}, {"Bob", 1}, {"Win", 1}}));
    ExpectEveryListComplete();
    EXPECT_EQ(win.Engine.Contacts().Count(), 3u);
}

// The own query pairs with the own extension query: the peer stands in its own list from its enter, or is
// kept through a refresh as one of ours that was heard lately. Where it is not (a flood of invented nicks
// made it forget when it last heard itself), its own reply still puts it there.
TEST_F(QueryPairingOnTheSegment, APeerMissingFromItsOwnListStillRepliesToItself) {
    test::TTestPeer& ann = Add(u"Ann", 1);
    Add(u"Bob", 2);
    for (auto& peer : Peers)
        peer->StartAndSettle();
    Clock.Advance(60000);
    const std::string hello = EncodeExtensionHello({});
    for (std::size_t i = 0; i < TChatEngine::kMaxKnownOurs; ++i) {
        TExtensionDatagram datagram;
        datagram.Kind = ekHello;
        datagram.Nick = "x" + std::to_string(i);
        datagram.MessageId = 1;
        datagram.Body = hello;
        Segment.InjectExtension(BuildExtensionDatagram(datagram), Address(99));
    }
    while (ann.ExtensionPort->Pending() > 0)
        Clock.Advance(TChatEngine::kRecTimerMs);
    Segment.ClearTraffic();
    ann.Engine.RefreshContacts();
    Clock.Advance(2000);
    EXPECT_EQ(RepliesBySender(), (std::map<std::string, int>{{"Ann", 1}}));
    ExpectEveryListComplete();
}

// 30 peers of ours switched on at once on a segment that loses every tenth copy of every datagram: what the
// beacons of the paired queries, and the replies to the queries whose twins were lost, bring completes
// every list as soon as the replies and beacons together did.
TEST(QueryPairingStorm, EveryListCompletesAtTenPercentLossWithoutTheReplies) {
    test::TLossyStorm storm(30, true, true);
    storm.Clock.Advance(10000);
    EXPECT_EQ(storm.Complete(), 30u) << "at 10 s, as with the replies";
}

} // namespace
} // namespace murmex
