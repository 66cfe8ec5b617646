/*
 * Checks how long texts are cut into pieces of at most 450 bytes, and how the pieces are matched
 * to the text again. SplitConferenceText takes UTF-16 and returns encoded pieces, while
 * SplitPrivateText cuts text that is already encoded, so a cut threatens surrogate pairs in the
 * one and double-byte characters in the other. UnicodeOfPieces then finds the stretch of the
 * original text behind each piece.
 */
#include "net/TextPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murmex {
namespace {

// An empty text gives no piece at all, not one empty piece.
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
        // CutToBytes at the piece's own length would shorten a piece that ends in half a
        // character, so an unchanged size shows that it ends on a whole one.
        EXPECT_EQ(japanese.CutToBytes(piece, piece.size()).size(), piece.size()) << "no half character";
        joined += piece;
    }
    EXPECT_EQ(japanese.Decode(joined), text);
    EXPECT_EQ(pieces.front().size(), 450u); // 300 + 75 kana
}

TEST(PieceSplitting, NeverSplitsASurrogatePair) {
    TAnsiCodec western(1252);
    // A pair straddling the 450th character goes whole into the second piece.
    std::u16string text = std::u16string(449, u'a') + u"\U0001F600" + u"b";
    auto pieces = SplitConferenceText(text, western);
    ASSERT_EQ(pieces.size(), 2u);
    // The limit of 450 would fall between the two halves of the pair, so the first piece stops one
    // short.
    EXPECT_EQ(pieces[0].size(), 449u);
    EXPECT_EQ(pieces[1], "?b"); // the code page has no emoji: one "?", not two halves
}

TEST(PieceSplitting, PrivateTextsEvery450BytesWithoutHalfCharacters) {
    TAnsiCodec western(1252);
    std::vector<std::size_t> sizes;
    for (const auto& piece : SplitPrivateText(std::string(1000, 'x'), western))
        sizes.push_back(piece.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{450, 450, 100}));

    TAnsiCodec japanese(932);
    // The single "a" shifts the kana so that lead bytes sit at odd offsets. Byte 449, the last of
    // a full piece, is one, so the cut moves back to 1 + 224 * 2 = 449 bytes.
    std::string encoded = japanese.Encode(u"a" + std::u16string(300, u'\u3042'));
    ASSERT_EQ(encoded.size(), 601u);
    auto pieces = SplitPrivateText(encoded, japanese);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 449u); // 450 would end on a lead byte
    EXPECT_EQ(pieces[0] + pieces[1], encoded);
}

// Decoding the pieces could not restore letters that were encoded as "?", so the original text is
// needed as well. The two ways of splitting can also cut one text differently: in the surrogate
// row the conference piece ends before the first emoji, at 449 bytes, while the private one
// includes its "?" as byte 450.
TEST(PieceSplitting, EveryPieceKnowsTheTextItCameFrom) {
    struct TRow {
        const char* Name;
        int CodePage;
        std::u16string Text;
    } rows[] = {
        {"ASCII", 1252, std::u16string(1000, u'a')},
        {"letters the page lacks", 1252, std::u16string(460, u'\u4F60') + u"end"},
        {"surrogate pairs at a boundary", 1252, std::u16string(449, u'x') + u"\U0001F600\U0001F600yz"},
        {"double-byte page", 932, std::u16string(300, u'a') + std::u16string(500, u'\u3042')},
        {"Cyrillic in its page", 1251, std::u16string(900, u'\u0436')},
    };
    for (const auto& row : rows) {
        TAnsiCodec codec(row.CodePage);
        for (const bool conference : {true, false}) {
            const auto pieces = conference ? SplitConferenceText(row.Text, codec)
                                           : SplitPrivateText(codec.Encode(row.Text), codec);
            const auto unicode = UnicodeOfPieces(row.Text, pieces, codec);
            ASSERT_EQ(unicode.size(), pieces.size()) << row.Name;
            std::u16string joined;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // Both checks are needed: each stretch must encode to exactly its piece, and the
                // stretches joined must give the text without loss or overlap.
                EXPECT_EQ(codec.Encode(unicode[i]), pieces[i]) << row.Name << " piece " << i;
                joined += unicode[i];
            }
            EXPECT_EQ(joined, row.Text) << row.Name;
        }
    }
}

} // namespace
} // namespace murmex
