// Two peers of ours and a Windows peer on the in-memory segment: the chat's port carries exactly what it
// always did, and our receivers show every message once, in UTF-8, whatever the extension port loses.
#include "net/ChatEngine.h"

#include "net/ExtensionDatagram.h"
#include "support/TestPeer.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace murmex {
namespace {

using test::TMemorySegment;
using test::TTestPeer;

constexpr std::u16string_view kMixed = u"Привет Γειά 你好 😀 café";

struct ExtensionChannel : ::testing::Test {
    TManualClock Clock;
    TMemorySegment Segment;
    TTestPeer Ann{Segment, Clock, u"Ann"};
    TTestPeer Bob{Segment, Clock, u"Bob"};
    TTestPeer Win{Segment, Clock, u"Win"}; // a Windows peer: no extension port

    void SetUp() override {
        for (TTestPeer* peer : {&Ann, &Bob, &Win})
            peer->CodePage.Choose(1252);
        Ann.UseExtension(Segment);
        Bob.UseExtension(Segment);
        Ann.StartAndSettle();
        Bob.StartAndSettle();
        Win.StartAndSettle();
        Settle();
        Segment.ClearTraffic();
    }
    void Settle() { Clock.Advance(TChatEngine::kPairWaitMs + 2 * TChatEngine::kRecTimerMs); }
    static const TContact& ContactOf(const TTestPeer& peer, const std::string& nick) {
        const TContact* contact = peer.Engine.Contacts().Find(nick);
        EXPECT_NE(contact, nullptr) << nick;
        static const TContact none;
        return contact ? *contact : none;
    }
    // Every extension datagram from now on is held back for the test to deliver (or not).
    std::vector<std::vector<std::uint8_t>> Held;
    void HoldExtension() {
        Segment.ExtensionFilter = [this](const std::vector<std::uint8_t>& bytes) {
            Held.push_back(bytes);
            return false;
        };
    }
};

TEST_F(ExtensionChannel, OursAreKnownAndWindowsPeersAreNot) {
    EXPECT_EQ(ContactOf(Ann, "Bob").ExtensionLevel, kExtensionVersion);
    EXPECT_EQ(ContactOf(Bob, "Ann").ExtensionLevel, kExtensionVersion);
    EXPECT_FALSE(ContactOf(Ann, "Win").Ours());
    EXPECT_FALSE(ContactOf(Win, "Ann").Ours()) << "a Windows peer hears nothing of it";
    EXPECT_EQ(Ann.Engine.Contacts().CountNotOurs(), 1u);
    // A refresh keeps the marks.
    Ann.Engine.RefreshContacts();
    Clock.Advance(TChatEngine::kQueryUpdateMs + TChatEngine::kRecTimerMs);
    EXPECT_TRUE(ContactOf(Ann, "Bob").Ours());
    EXPECT_FALSE(ContactOf(Ann, "Win").Ours());
}

// The chat's port sees what a peer without the extension sends, byte for byte.
TEST_F(ExtensionChannel, TheChatsPortCarriesTheSameBytesAsBefore) {
    const std::u16string longText = std::u16string(kMixed) + std::u16string(600, u'ж');
    TManualClock plainClock;
    TMemorySegment plain;
    TTestPeer plainAnn(plain, plainClock, u"Ann");
    TTestPeer plainBob(plain, plainClock, u"Bob"); // the private message's recipient
    plainAnn.CodePage.Choose(1252);
    plainBob.CodePage.Choose(1252);
    plainAnn.StartAndSettle();
    plainBob.StartAndSettle();
    plain.ClearTraffic();
    for (const auto& text : {std::u16string(kMixed), longText}) {
        Ann.SayConference(text);
        plainAnn.SayConference(text);
        Clock.Advance(2000);
        plainClock.Advance(2000);
    }
    Ann.SayPrivate(u"Bob: " + longText);
    plainAnn.SayPrivate(u"Bob: " + longText);
    Clock.Advance(2000);
    plainClock.Advance(2000);
    ASSERT_EQ(plain.Traffic().size(), 5u) << "one, two and two pieces";
    ASSERT_EQ(Segment.Traffic().size(), plain.Traffic().size());
    for (std::size_t i = 0; i < plain.Traffic().size(); ++i) {
        const TChatDatagram& ours = Segment.Traffic()[i];
        EXPECT_LE(ours.Kind(), kLastMessageKind);
        EXPECT_LE(ours.WireSize(), MaxDatagramSize);
        EXPECT_TRUE(std::equal(ours.Bytes.begin(), ours.Bytes.begin() + ours.WireSize(),
                               plain.Traffic()[i].Bytes.begin(),
                               plain.Traffic()[i].Bytes.begin() + plain.Traffic()[i].WireSize()))
            << "datagram " << i;
    }
    for (const auto& bytes : Segment.ExtensionTraffic())
        EXPECT_LE(bytes.size(), kExtensionMaxDatagram);
}

TEST_F(ExtensionChannel, OurReceiverShowsTheLettersTheWindowsPeerSeesAsQuestionMarks) {
    Ann.SayConference(std::u16string(kMixed));
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference), (std::vector<std::u16string>{std::u16string(kMixed)}));
    EXPECT_EQ(Ann.TextsIn(TConsole::Conference), (std::vector<std::u16string>{std::u16string(kMixed)}))
        << "its own line comes back in UTF-8 too";
    EXPECT_EQ(Win.TextsIn(TConsole::Conference), (std::vector<std::u16string>{u"?????? ???? ?? ? café"}));
    EXPECT_EQ(Bob.ConferenceNotifies, 1);

    Ann.SayPrivate(u"Bob: " + std::u16string(kMixed));
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Private), (std::vector<std::u16string>{std::u16string(kMixed)}));
}

TEST_F(ExtensionChannel, LongMessagesArriveLetterForLetterPieceByPiece) {
    std::u16string text;
    for (int i = 0; i < 700; ++i)
        text += i % 3 == 0 ? u"你" : (i % 3 == 1 ? u"😀" : u"é");
    Ann.SayConference(text);
    Settle();
    std::u16string joined;
    for (const auto& piece : Bob.TextsIn(TConsole::Conference))
        joined += piece;
    EXPECT_EQ(joined, text);
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference).size(), Win.TextsIn(TConsole::Conference).size())
        << "one line per ordinary piece, as before";
}

TEST_F(ExtensionChannel, ALostExtensionDatagramLeavesTheOrdinaryLine) {
    HoldExtension();
    Ann.SayConference(u"Привет");
    Clock.Advance(TChatEngine::kRecTimerMs);
    EXPECT_TRUE(Bob.TextsIn(TConsole::Conference).empty()) << "waits a moment for the UTF-8 text";
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference), (std::vector<std::u16string>{u"??????"}));
    // Arriving after all, it shows nothing more.
    for (const auto& bytes : Held)
        Segment.InjectExtension(bytes);
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference).size(), 1u);
}

TEST_F(ExtensionChannel, TheExtensionTextArrivingLateStillReplacesTheWaitingLine) {
    HoldExtension();
    Ann.SayConference(u"Γειά");
    Clock.Advance(TChatEngine::kRecTimerMs); // the ordinary one is read and waits
    Segment.ExtensionFilter = nullptr;
    for (const auto& bytes : Held)
        Segment.InjectExtension(bytes);
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference), (std::vector<std::u16string>{u"Γειά"}));
}

TEST_F(ExtensionChannel, TwiceDeliveredShowsOnce) {
    HoldExtension();
    Ann.SayConference(u"你好");
    Segment.ExtensionFilter = nullptr;
    for (int copy = 0; copy < 2; ++copy)
        for (const auto& bytes : Held)
            Segment.InjectExtension(bytes);
    Settle();
    for (const auto& bytes : Held)
        Segment.InjectExtension(bytes);
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference), (std::vector<std::u16string>{u"你好"}));
}

TEST_F(ExtensionChannel, TheOrdinaryDatagramLostShowsTheExtensionTextAlone) {
    // Bob does not hear the chat's port for a moment; the extension text comes through.
    Bob.Port.SetListening(false);
    Ann.SayConference(u"😀 ok");
    Bob.Port.SetListening(true);
    Settle();
    ASSERT_EQ(Bob.LinesIn(TConsole::Conference).size(), 1u);
    EXPECT_EQ(Bob.LinesIn(TConsole::Conference)[0].Text, u"😀 ok");
    EXPECT_EQ(Bob.LinesIn(TConsole::Conference)[0].Nick, u"Ann");
    EXPECT_EQ(Bob.LinesIn(TConsole::Conference)[0].Color, Ann.Editor.Color);
    // The ordinary one arriving late after all is dropped as its twin.
    Segment.Inject(Segment.Traffic().back());
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference).size(), 1u);
}

TEST_F(ExtensionChannel, PartsMissingLeaveTheOrdinaryLine) {
    const std::u16string text(440, u'你'); // 1,320 bytes of UTF-8: two parts
    HoldExtension();
    Ann.SayConference(text);
    Segment.ExtensionFilter = nullptr;
    ASSERT_EQ(Held.size(), 2u);
    Segment.InjectExtension(Held[1]);
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference), (std::vector<std::u16string>{std::u16string(440, u'?')}));
}

TEST_F(ExtensionChannel, BadExtensionDatagramsChangeNothing) {
    TExtensionDatagram forged;
    forged.Kind = ekText;
    forged.Nick = "Ann";
    forged.MessageId = 1;
    auto valid = BuildExtensionDatagram(forged);
    auto truncated = valid;
    truncated.resize(10);
    auto newer = valid;
    newer[4] = 9;
    TExtensionDatagram badText = forged; // decodes to nothing: no kind, no hash
    badText.Body = "x";
    TExtensionDatagram stranger = forged; // a text for an ordinary datagram that never comes, from Eve
    stranger.Nick = "Eve";
    stranger.Body = EncodeExtensionText({mkPrivate, 12345, 0, "Someone else", "не тебе"});
    const std::vector<std::vector<std::uint8_t>> rows = {
        {},    std::vector<std::uint8_t>(1201, 'M'), std::vector<std::uint8_t>(107, 0), truncated,
        newer, BuildExtensionDatagram(badText),      BuildExtensionDatagram(stranger),
    };
    for (const auto& bytes : rows)
        Segment.InjectExtension(bytes);
    Settle();
    EXPECT_TRUE(Bob.Lines.empty());
    EXPECT_TRUE(Bob.Errors.empty());
    EXPECT_EQ(Segment.Traffic().size(), 0u) << "nothing goes out on the chat's port in answer";
    // The channel works on.
    Ann.SayConference(std::u16string(kMixed));
    Settle();
    EXPECT_EQ(Bob.TextsIn(TConsole::Conference), (std::vector<std::u16string>{std::u16string(kMixed)}));
}

TEST_F(ExtensionChannel, WokenOnlyByItsSocketAReceiverSleepsUntilAWaitingHalfIsDue) {
    Ann.Engine.SetReadableWakes(true);
    Ann.Engine.StartReceiveLoop();
    EXPECT_EQ(Ann.Engine.NextReceiveDue(), std::nullopt) << "nothing due: Ann's receive timer sleeps";
    // The ordinary datagram of "one" is lost: its extension text waits for it, then shows alone and is
    // kept a while to drop a late twin.
    Ann.Port.FailNextReceive(EIO);
    Bob.SayConference(u"one");
    const long long first = Clock.NowMs();
    Ann.Engine.OnReceiveTick(); // what the socket's wake-up runs
    EXPECT_EQ(Ann.Engine.NextReceiveDue(), first + TChatEngine::kPairWaitMs);
    Clock.Advance(TChatEngine::kPairWaitMs);
    ASSERT_EQ(Ann.TextsIn(TConsole::Conference), std::vector<std::u16string>{u"one"});
    EXPECT_EQ(Ann.Engine.NextReceiveDue(), Clock.NowMs() + TChatEngine::kClaimMs + 1);
    // A message whose extension text is lost waits for it: the next wake-up comes earlier now.
    Segment.ExtensionFilter = [](const std::vector<std::uint8_t>&) { return false; };
    Bob.SayConference(u"two");
    const long long second = Clock.NowMs();
    Ann.Engine.OnReceiveTick();
    EXPECT_EQ(Ann.Engine.NextReceiveDue(), second + TChatEngine::kPairWaitMs);
    Clock.Advance(TChatEngine::kPairWaitMs - 1);
    EXPECT_EQ(Ann.TextsIn(TConsole::Conference).size(), 1u) << "still waiting for the other half";
    Clock.Advance(1);
    EXPECT_EQ(Ann.TextsIn(TConsole::Conference), (std::vector<std::u16string>{u"one", u"two"}));
}

} // namespace
} // namespace murmex
