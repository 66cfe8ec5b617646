// A flood of invented nicks against a peer: its contact list stops at its bound, says so once in the
// Conference console, shows the flood's messages all the same, and keeps a contact that talks, through a
// refresh too.
#include "lang/TextIds.h"
#include "net/ChatEngine.h"
#include "platform/AnsiCodec.h"
#include "platform/Utf8.h"
#include "support/TestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace murmex {
namespace {

using test::TMemorySegment;
using test::TTestPeer;

TChatDatagram Invented(TMessageKind kind, int number) {
    const TAnsiCodec& codec = AnsiCodecOf(LocaleAnsiCodePage());
    TChatDatagram datagram;
    datagram.SetKind(kind);
    datagram.SetNick("inv" + std::to_string(number), codec);
    if (kind == mkConference)
        PutText("flood " + std::to_string(number), datagram, codec);
    return datagram;
}

struct ContactFlood : ::testing::Test {
    TManualClock Clock;
    TMemorySegment Segment;
    TTestPeer Ann{Segment, Clock, u"Ann"};
    TTestPeer Bob{Segment, Clock, u"Bob"};
    int Sent = 0;

    void SetUp() override {
        Ann.StartAndSettle();
        Bob.StartAndSettle();
        ASSERT_NE(Ann.Engine.Contacts().Find("Bob"), nullptr);
    }
    // count datagrams of kind from nicks never heard before, perTick at a time; Bob speaks now and then.
    void Flood(TMessageKind kind, int count, int perTick = 400) {
        for (int i = 0; i < count; ++i) {
            Segment.Inject(Invented(kind, Sent++));
            if (i % perTick == perTick - 1) {
                Clock.Advance(TChatEngine::kRecTimerMs);
                Segment.ClearTraffic();
            }
            if (i % 4000 == 3999)
                Bob.SayConference(u"still here");
        }
        Clock.Advance(TChatEngine::kRecTimerMs);
    }
    std::size_t FullNotices() const {
        const std::u16string full = Ann.Lang.GetLangText(kTextContactListFull).substr(0, 20);
        return static_cast<std::size_t>(
            std::count_if(Ann.Notices.begin(), Ann.Notices.end(),
                          [&](const auto& text) { return text.starts_with(full); }));
    }
};

TEST_F(ContactFlood, ListStopsAtItsBoundKeepsTheTalkerAndSaysItOnce) {
    constexpr int kFlood = static_cast<int>(TContactList::kMaxContacts) + 5000;
    Flood(mkConference, kFlood);
    const TContactList& contacts = Ann.Engine.Contacts();
    EXPECT_EQ(contacts.Count(), TContactList::kMaxContacts);
    EXPECT_NE(contacts.Find("Bob"), nullptr);
    EXPECT_NE(contacts.Find("inv0"), nullptr) << "the first come stay while they talk";
    EXPECT_EQ(contacts.Find("inv" + std::to_string(kFlood - 1)), nullptr);
    EXPECT_EQ(FullNotices(), 1u);
    const auto lines = Ann.TextsIn(TConsole::Conference);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u"still here"), kFlood / 4000);
    EXPECT_EQ(lines.back(), Utf8ToUtf16("flood " + std::to_string(kFlood - 1))) << "shown, though not listed";

    // Once the invented nicks have been silent long enough, new ones are listed again, and Bob stays.
    Clock.Advance(TContactList::kTalkingMs);
    Flood(mkConference, 100);
    EXPECT_NE(contacts.Find("inv" + std::to_string(Sent - 1)), nullptr);
    EXPECT_NE(contacts.Find("Bob"), nullptr);
    EXPECT_LE(contacts.Count(), TContactList::kMaxContacts);
    EXPECT_EQ(FullNotices(), 1u);
}

TEST_F(ContactFlood, RefreshUnderAFloodOfRepliesKeepsTheContactsItKnew) {
    Flood(mkConference, static_cast<int>(TContactList::kMaxContacts));
    ASSERT_NE(Ann.Engine.Contacts().Find("Bob"), nullptr);
    Ann.Engine.RefreshContacts();
    // Invented replies all come before Bob's, which he sends once he has read the query.
    constexpr int kReplies = static_cast<int>(TContactList::kMaxContacts) + 100;
    Flood(mkListReply, kReplies, kReplies);
    Clock.Advance(TChatEngine::kRecTimerMs * 30);
    Clock.Advance(TChatEngine::kQueryUpdateMs);
    EXPECT_EQ(Ann.Engine.ChatState(), csReady);
    EXPECT_EQ(Ann.Engine.Contacts().Count(), TContactList::kMaxContacts);
    EXPECT_NE(Ann.Engine.Contacts().Find("Bob"), nullptr);
}

} // namespace
} // namespace murmex
