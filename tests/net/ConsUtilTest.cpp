/*
 * Exercises the repeat throttle, the parser for a "nick: text" prefix and the splitters that cut
 * long texts into pieces of at most 450 bytes. The throttle tests run on a hand-driven clock, so a
 * held text goes out while the clock is advanced, and the rig records it with its clock time. The
 * splitter tests use a single-byte and a double-byte code page, since the two differ in how many
 * characters fill a piece.
 */
#include "net/ConsUtil.h"

#include "platform/ManualClock.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace murmex {
namespace {

// Clock stands before Flood because members are built in order and Flood is given the clock. The
// OnSend lambda keeps a pointer to the rig, so a rig must not be copied or moved.
struct TFloodRig {
    TManualClock Clock;
    TFloodControl Flood{Clock};
    std::vector<std::pair<long long, std::u16string>> Sent; // when, what
    TFloodRig() {
        Flood.OnSend = [this](TFloodControl& sender, const std::u16string& text) {
            EXPECT_EQ(&sender, &Flood);
            Sent.emplace_back(Clock.NowMs(), text);
        };
    }
};

TEST(FloodControl, NewTextsPassAtOnceRepeatsWaitDoublingDelays) {
    TFloodRig rig;
    rig.Flood.Send(u"hi");
    EXPECT_FALSE(rig.Flood.IsWaiting());
    rig.Flood.Send(u"hi"); // held 100 ms
    EXPECT_TRUE(rig.Flood.IsWaiting());
    rig.Clock.Advance(99);
    EXPECT_EQ(rig.Sent.size(), 1u);
    rig.Clock.Advance(1);
    ASSERT_EQ(rig.Sent.size(), 2u);
    EXPECT_FALSE(rig.Flood.IsWaiting());
    rig.Flood.Send(u"hi"); // held 200 ms
    rig.Clock.Advance(199);
    EXPECT_EQ(rig.Sent.size(), 2u);
    rig.Clock.Advance(1);
    ASSERT_EQ(rig.Sent.size(), 3u);
    // The three sends fall at 0, 100 and 100 + 200 = 300 ms.
    EXPECT_EQ(rig.Sent[2], (std::pair<long long, std::u16string>{300, u"hi"}));
    // Time alone does not lower the delay; a different text does.
    rig.Clock.Advance(100000);
    EXPECT_EQ(rig.Flood.CurrentDelayMs(), 400);
    // The fourth entry in Sent shows that the new text also passed without waiting, besides
    // putting the delay back to 100.
    rig.Flood.Send(u"other");
    EXPECT_EQ(rig.Flood.CurrentDelayMs(), 100);
    EXPECT_EQ(rig.Sent.size(), 4u);
}

TEST(FloodControl, AlternatingTextsAllGoOutAtOnce) {
    TFloodRig rig;
    // Only the text sent just before counts as a repeat: the second "A" follows "B", and "a"
    // differs from "A" by case.
    for (const char16_t* text : {u"A", u"B", u"A", u"a"})
        rig.Flood.Send(text);
    ASSERT_EQ(rig.Sent.size(), 4u);
    for (const auto& sent : rig.Sent)
        EXPECT_EQ(sent.first, 0);
    EXPECT_FALSE(rig.Flood.IsWaiting());
}

TEST(FloodControl, DoublingSaturatesInsteadOfOverflowing) {
    TFloodRig rig;
    rig.Flood.Send(u"x");
    // From 100 ms, 24 doublings give 1677721600, and one more would pass INT_MAX (2147483647).
    // Forty rounds therefore go well beyond the point where a plain doubling overflows.
    for (int i = 0; i < 40; ++i) {
        rig.Flood.Send(u"x");
        rig.Clock.Advance(rig.Flood.CurrentDelayMs());
        ASSERT_FALSE(rig.Flood.IsWaiting()) << i;
        ASSERT_GT(rig.Flood.CurrentDelayMs(), 0) << i;
    }
    EXPECT_EQ(rig.Flood.CurrentDelayMs(), INT_MAX);
    // One text passed at once and 40 were held and then released.
    EXPECT_EQ(rig.Sent.size(), 41u);
}

TEST(RecipientPrefix, SplitsAtTheFirstColon) {
    struct TRow {
        const char16_t* Text;
        const char16_t* Recipient;
        const char16_t* Body;
    } rows[] = {
        {u"bob:hello", u"bob", u"hello"},
        {u"bob: hello", u"bob", u"hello"},
        {u"bob:  hello ", u"bob", u"hello"},
        {u"  bob \t: hello", u"bob", u"hello"},
        {u"hello", u"", u"hello"},
        {u":hello", u"", u"hello"},
        {u"bob: ", u"bob", u""},
        {u"bo:b: hi", u"bo", u"b: hi"},
        {u"bob:", u"bob", u""},
        {u"", u"", u""},
    };
    // Without a colon the whole text is the body, while a leading colon gives an empty recipient
    // and is itself dropped. Later colons stay in the body, and blanks around both parts are
    // trimmed.
    for (const auto& row : rows) {
        EXPECT_EQ(RecipientOf(row.Text), row.Recipient) << Utf16ToUtf8(row.Text);
        EXPECT_EQ(BodyOf(row.Text), row.Body) << Utf16ToUtf8(row.Text);
    }
}

TEST(PieceSplitting, ConferenceTextsInPiecesOf450Characters) {
    TAnsiCodec western(1252);
    struct TRow {
        std::size_t Length;
        std::vector<std::size_t> Pieces;
    } rows[] = {{0, {}},
                {1, {1}},
                {450, {450}},
                {451, {450, 1}},
                {4096, {450, 450, 450, 450, 450, 450, 450, 450, 450, 46}}};
    // An empty text gives no piece at all, not one empty piece. 4096 characters give nine full
    // pieces, 9 * 450 = 4050, and a rest of 46.
    for (const auto& row : rows) {
        std::u16string text(row.Length, u'a');
        std::vector<std::size_t> sizes;
        for (const auto& piece : SplitConferenceText(text, western))
            sizes.push_back(piece.size());
        EXPECT_EQ(sizes, row.Pieces) << row.Length;
    }
}

TEST(PieceSplitting, DoubleByteConferencePiecesFitAndKeepEveryCharacter) {
    TAnsiCodec japanese(932);
    // 300 ASCII then 300 kana (two bytes each): 450 characters would take 600 bytes.
    std::u16string text = std::u16string(300, u'a') + std::u16string(300, u'\u3042');
    auto pieces = SplitConferenceText(text, japanese);
    std::string joined;
    for (const auto& piece : pieces) {
        EXPECT_LE(piece.size(), 450u);
        EXPECT_EQ(japanese.CutToBytes(piece, piece.size()).size(), piece.size()) << "no half character";
        joined += piece;
    }
    EXPECT_EQ(japanese.Decode(joined), text);
    // After 300 ASCII bytes, 150 are left, which 75 two-byte kana fill exactly.
    EXPECT_EQ(pieces.front().size(), 450u); // 300 + 75 kana
}

TEST(PieceSplitting, NeverSplitsASurrogatePair) {
    TAnsiCodec western(1252);
    // A pair straddling the 450th character goes whole into the second piece.
    std::u16string text = std::u16string(449, u'a') + u"\U0001F600" + u"b";
    auto pieces = SplitConferenceText(text, western);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 449u);
    // The emoji takes two UTF-16 units, the 450th and 451st, so the first piece stops at 449
    // instead of filling up.
    EXPECT_EQ(pieces[1], "?b"); // the code page has no emoji: one "?", not two halves
}

TEST(PieceSplitting, PrivateTextsEvery450BytesWithoutHalfCharacters) {
    TAnsiCodec western(1252);
    std::vector<std::size_t> sizes;
    for (const auto& piece : SplitPrivateText(std::string(1000, 'x'), western))
        sizes.push_back(piece.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{450, 450, 100}));

    TAnsiCodec japanese(932);
    // The single "a" shifts the kana by one byte, so their lead bytes fall on the 2nd, 4th and so
    // on up to the 450th byte. The first piece thus ends after 1 + 224 * 2 = 449 bytes and the
    // second holds the other 152.
    std::string encoded = japanese.Encode(u"a" + std::u16string(300, u'\u3042'));
    ASSERT_EQ(encoded.size(), 601u);
    auto pieces = SplitPrivateText(encoded, japanese);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 449u); // 450 would end on a lead byte
    EXPECT_EQ(pieces[0] + pieces[1], encoded);
}

} // namespace
} // namespace murmex
