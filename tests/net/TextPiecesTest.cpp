/*
 * The splitting functions cut a message into pieces of at most 450 bytes. Conference texts are
 * split as UTF-16 and encoded piece by piece, while private texts arrive already encoded and are
 * cut as bytes. In both cases the codec's code page decides where a cut may fall, so that no
 * character is torn apart.
 */
#include "net/TextPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murmex {
namespace {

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
        // Cutting a piece to its own full size would shorten it if it ended on a lead byte.
        EXPECT_EQ(japanese.CutToBytes(piece, piece.size()).size(), piece.size()) << "no half character";
        joined += piece;
    }
    EXPECT_EQ(japanese.Decode(joined), text);
    // The byte limit is reached before the character limit: 300 + 75 * 2 = 450 bytes from only 375
    // characters.
    EXPECT_EQ(pieces.front().size(), 450u); // 300 + 75 kana
}

TEST(PieceSplitting, NeverSplitsASurrogatePair) {
    TAnsiCodec western(1252);
    // A pair straddling the 450th character goes whole into the second piece.
    std::u16string text = std::u16string(449, u'a') + u"\U0001F600" + u"b";
    auto pieces = SplitConferenceText(text, western);
    ASSERT_EQ(pieces.size(), 2u);
    // The emoji takes UTF-16 units 450 and 451, so the first piece stops one short.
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
    std::string encoded = japanese.Encode(u"a" + std::u16string(300, u'\u3042'));
    // One byte for "a" and 300 * 2 for the kana. The odd start puts each lead byte at an even
    // count, so byte 450 is one.
    ASSERT_EQ(encoded.size(), 601u);
    auto pieces = SplitPrivateText(encoded, japanese);
    ASSERT_EQ(pieces.size(), 2u);
    // 1 + 224 * 2 = 449; the other 152 bytes form the second piece.
    EXPECT_EQ(pieces[0].size(), 449u); // 450 would end on a lead byte
    EXPECT_EQ(pieces[0] + pieces[1], encoded);
}

} // namespace
} // namespace murmex
