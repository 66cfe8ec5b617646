/*
 * Runs two chat engines, Ann and bob, on one in-memory segment and a manual clock, and follows
 * typed texts from the editor to the datagrams, console lines and history they leave. A text sent
 * without delay is on the segment when the Say call returns; the line of a short one shows at its
 * receiver after a tick. Long texts go out in pieces with pauses on the same clock, and receiving
 * goes on meanwhile. A refused text stays in the editor, which tells refusal from a text that was
 * taken but held back.
 */
#include "net/ChatEngine.h"

#include "platform/Utf8.h"
#include "support/TestPeer.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace murmex {
namespace {

using test::TMemorySegment;
using test::TTestPeer;

// Clock and Segment stand before the peers built from them: members are constructed in this order
// and destroyed in reverse, so both outlive Ann and Bob.
struct SendPath : ::testing::Test {
    TManualClock Clock;
    TMemorySegment Segment;
    TTestPeer Ann{Segment, Clock, u"Ann"};
    TTestPeer Bob{Segment, Clock, u"bob"};
    void SetUp() override {
        Ann.StartAndSettle();
        Bob.StartAndSettle();
        // Whatever settling put on the segment is dropped, so counts and Traffic()[0] in the tests
        // start from the test's own sends.
        Segment.ClearTraffic();
    }
    void Tick(int ticks = 1) { Clock.Advance(TChatEngine::kRecTimerMs * ticks); }
    std::vector<std::string> SentTexts(std::uint8_t kind) const {
        std::vector<std::string> texts;
        for (const auto& datagram : Segment.Traffic())
            if (datagram.Kind() == kind)
                texts.push_back(GetText(datagram));
        return texts;
    }
};

TEST_F(SendPath, PrivatePrefixForms) {
    for (const char16_t* text : {u"bob:hello", u"bob: hello", u"bob:  hello"}) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        // Drops the "reset" sent at the end of the previous round, which would otherwise stand
        // before "hello" in the traffic.
        Segment.ClearTraffic();
        Ann.Lines.clear();
        Ann.SayPrivate(text);
        Tick();
        ASSERT_EQ(SentTexts(mkPrivate), (std::vector<std::string>{"hello"}));
        EXPECT_EQ(Segment.Traffic()[0].Recipient(), "bob");
        // The prefix stays for the next message to the same recipient, with the caret behind it:
        // three letters, colon and blank make position 5.
        EXPECT_EQ(Ann.Editor.Text(), u"bob: ");
        EXPECT_EQ(Ann.Editor.CaretPosition(), 5);
        EXPECT_EQ(Bob.TextsIn(TConsole::Private).back(), u"hello");
        // The flood control compares whole texts: alternate so each form goes out at once.
        Ann.SayPrivate(u"bob: reset");
    }
}

// The recipient must match a known nick exactly: "Bob" does not find "bob", and "b:ob: hello" is
// addressed to "b", since the first colon ends the name. The refused text stays in the editor
// unchanged.
TEST_F(SendPath, PrivateWithoutAKnownRecipientShowsTheHint) {
    for (const char16_t* text : {u"hello", u":hello", u"Bob: hello", u"b:ob: hello"}) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        Ann.Hints.clear();
        Ann.SayPrivate(text);
        EXPECT_EQ(Ann.Hints, (std::vector<std::u16string>{u"You have to select recipient!"}));
        EXPECT_EQ(Ann.Editor.Text(), text);
    }
    EXPECT_EQ(Segment.CountOf(mkPrivate), 0u);

    // An empty body does nothing at all.
    Ann.Hints.clear();
    Ann.SayPrivate(u"bob: ");
    EXPECT_TRUE(Ann.Hints.empty());
    EXPECT_EQ(Segment.CountOf(mkPrivate), 0u);
}

TEST_F(SendPath, PrivateToOneselfIsShownTwice) {
    Ann.SayPrivate(u"Ann: note to self");
    Tick();
    auto lines = Ann.LinesIn(TConsole::Private);
    // The first line is the local echo, which names the recipient; the second is Ann's own
    // datagram coming back through the receive path, so it is not marked as own. Each also leaves
    // a history entry.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].IsOwn);
    EXPECT_EQ(lines[0].Recipient, u"Ann");
    EXPECT_FALSE(lines[1].IsOwn);
    EXPECT_EQ(lines[1].Text, u"note to self");
    EXPECT_EQ(Ann.History().size(), 2u);
}

TEST_F(SendPath, LongPrivateIsEchoedOnceAndSentInPieces) {
    const std::u16string body(1000, u'x');
    Ann.SayPrivate(u"bob: " + body);
    auto echoes = Ann.LinesIn(TConsole::Private);
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(echoes[0].Text, body);
    EXPECT_EQ(echoes[0].Color, Ann.Editor.Color);
    // History gets the whole text as one entry, with the recipient in front, however many
    // datagrams carry it.
    EXPECT_EQ(Ann.History(), (std::vector<std::pair<std::string, std::string>>{
                                 {"Ann", "(private) bob: " + std::string(1000, 'x')}}));
    std::vector<std::size_t> sizes;
    for (const auto& text : SentTexts(mkPrivate))
        sizes.push_back(text.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{450, 450, 100}));
    // A split text pauses once per piece, not just between pieces: three pieces make three delays.
    EXPECT_EQ(Clock.PausedMs(), 3 * TChatEngine::kChunkDelayMs);
    // The receive loop ran during the pauses: Bob has the pieces as lines of their own.
    EXPECT_GE(Bob.LinesIn(TConsole::Private).size(), 2u);
}

TEST_F(SendPath, ConferenceSplittingAndPauses) {
    // A single piece costs no pause; otherwise each piece adds 120 ms, so 2 pieces take 240 and 10
    // take 1200. The longest row is 9 * 450 + 46 = 4096 characters.
    struct TRow {
        std::size_t Length;
        std::vector<std::size_t> Pieces;
        long long Paused;
    } rows[] = {{450, {450}, 0},
                {451, {450, 1}, 240},
                {4096, {450, 450, 450, 450, 450, 450, 450, 450, 450, 46}, 1200}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Length);
        Segment.ClearTraffic();
        const long long pausedBefore = Clock.PausedMs();
        Ann.SayConference(std::u16string(row.Length, u'a'));
        std::vector<std::size_t> sizes;
        for (const auto& text : SentTexts(mkConference))
            sizes.push_back(text.size());
        EXPECT_EQ(sizes, row.Pieces);
        EXPECT_EQ(Clock.PausedMs() - pausedBefore, row.Paused);
        EXPECT_TRUE(Ann.Editor.Text().empty());
    }
}

TEST_F(SendPath, ConferenceHeaderAndNoLocalEcho) {
    Ann.Editor.Color = 0x00123456;
    Ann.Editor.Font = u"DejaVu Sans";
    Ann.Editor.Bold = true;
    Ann.SayConference(u"  hi there \t");
    ASSERT_EQ(Segment.Traffic().size(), 1u);
    const TChatDatagram& sent = Segment.Traffic()[0];
    EXPECT_EQ(sent.Kind(), mkConference);
    EXPECT_EQ(sent.Nick(), "Ann");
    // The editor's color, font and style travel in the header of the message, and the text goes
    // out without its surrounding blanks.
    EXPECT_EQ(sent.Color(), 0x00123456u);
    EXPECT_EQ(sent.FontName(), "DejaVu Sans");
    EXPECT_TRUE(sent.Bold());
    EXPECT_FALSE(sent.Italic());
    EXPECT_EQ(sent.Recipient(), "");
    EXPECT_EQ(GetText(sent), "hi there");
    EXPECT_TRUE(Ann.Lines.empty()) << "shown only when the broadcast comes back";
    Tick();
    EXPECT_EQ(Ann.TextsIn(TConsole::Conference), (std::vector<std::u16string>{u"hi there"}));
    EXPECT_EQ(Ann.History().back(), (std::pair<std::string, std::string>{"Ann", "hi there"}));

    // Blanks only: nothing is sent and the editor keeps its text.
    Ann.SayConference(u"   ");
    EXPECT_EQ(Segment.Traffic().size(), 1u);
    EXPECT_EQ(Ann.Editor.Text(), u"   ");
}

// Trace of the clock: the first "same" goes out at 0 ms, the second is held and has gone by 100. A
// third, typed at 100, waits 200 ms: still held at 299, sent at 300.
TEST_F(SendPath, RepeatedConferenceTextIsHeldBack) {
    Ann.SayConference(u"same");
    Ann.SayConference(u"same");
    EXPECT_EQ(Segment.CountOf(mkConference), 1u);
    // A held text has already been taken from the editor, although its datagram is not out yet.
    EXPECT_TRUE(Ann.Editor.Text().empty());
    Clock.Advance(50);
    Ann.SayConference(u"other"); // refused while holding; the text stays
    EXPECT_EQ(Ann.Editor.Text(), u"other");
    // The private page has its own flood control.
    Ann.SayPrivate(u"bob: same");
    EXPECT_EQ(Segment.CountOf(mkPrivate), 1u);
    Clock.Advance(50);
    EXPECT_EQ(SentTexts(mkConference), (std::vector<std::string>{"same", "same"}));
    Ann.SayConference(u"same");
    Clock.Advance(199);
    EXPECT_EQ(Segment.CountOf(mkConference), 2u);
    Clock.Advance(1);
    EXPECT_EQ(Segment.CountOf(mkConference), 3u);

    // A text is compared with the one before it, not with all earlier ones, so the second "A" goes
    // out at once after "B".
    Segment.ClearTraffic();
    for (const char16_t* text : {u"A", u"B", u"A"})
        Ann.SayConference(text);
    EXPECT_EQ(SentTexts(mkConference), (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(SendPath, NothingIsSentWhileNotRegistered) {
    // csRegistering has to come last, because the RefreshContacts call after the loop goes on from
    // the state the loop leaves.
    for (TChatState state : {csStarting, csConnecting, csRegistering}) {
        Ann.Engine.SetChatState(state);
        Ann.SayConference(u"early");
        Ann.SayPrivate(u"bob: early");
        EXPECT_EQ(Ann.Editor.Text(), u"bob: early");
    }
    EXPECT_TRUE(Segment.Traffic().empty());
    Ann.Engine.RefreshContacts(); // from csRegistering: interrogating, where sending is allowed
    Segment.ClearTraffic();
    Ann.SayConference(u"now");
    EXPECT_EQ(SentTexts(mkConference), (std::vector<std::string>{"now"}));
}

TEST_F(SendPath, FailedPiecesAreReportedAndTheRestGoesOn) {
    Ann.Port.SetSendError(ENETUNREACH);
    Ann.SayConference(std::u16string(900, u'z'));
    // 900 characters make two pieces of 450. Each fails and gives its own error line, so the first
    // failure does not stop the second piece.
    EXPECT_EQ(Ann.Errors,
              (std::vector<std::pair<std::u16string, int>>(
                  2, {u"Data send error: the network is unreachable. This computer has no route to the "
                      u"broadcast address; check the network connection and the broadcast_ip setting.",
                      ENETUNREACH})));
}

} // namespace
} // namespace murmex
