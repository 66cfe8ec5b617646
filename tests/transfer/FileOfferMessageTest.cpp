/*
 * Checks the byte form of the messages with which files are offered, answered and fetched.
 * SampleOffer builds an offer, SplitFileOffer turns it into the bodies of one or more datagrams,
 * and DecodeFileOfferMessage reads each of them back by itself. The tests join the parts again,
 * compare one offer with stored bytes, and damage an offer to see that the decoder refuses it. The
 * request and reply of the fetch connection have encoders and decoders of their own, which the
 * last test treats in the same way.
 */
#include "transfer/FileOfferMessage.h"
#include "transfer/FetchRequest.h"

#include "net/ExtensionDatagram.h"
#include "support/HexFixture.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

TFileOfferMessage SampleOffer(std::size_t files, std::size_t nameBytes = 20) {
    TFileOfferMessage offer;
    offer.OfferId = 0xA1B2C3D4;
    offer.Recipient = "Bob";
    offer.Port = 40123;
    for (std::size_t i = 0; i < offer.SenderKey.size(); ++i)
        offer.SenderKey[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < files; ++i) {
        TOfferedFile file;
        // 2^33 does not fit in 32 bits, so a size cut to four bytes would show; adding i gives
        // each file its own size.
        file.Size = (std::uint64_t{1} << 33) + i;
        file.Sha256.fill(static_cast<std::uint8_t>(i));
        file.Name = std::string(nameBytes, static_cast<char>('a' + i % 26));
        offer.Files.push_back(file);
    }
    return offer;
}

TEST(FileOfferMessage, AManyFileOfferTakesSeveralDatagramsThatJoinToTheOffer) {
    // Ten names of 255 bytes are 2550 bytes before sizes and hashes are counted, which makes the
    // offer too long for one body.
    const TFileOfferMessage offer = SampleOffer(10, 255);
    const auto contents = SplitFileOffer(offer, kExtensionMaxBody);
    ASSERT_GT(contents.size(), 1u);
    std::vector<TOfferedFile> joined;
    for (const std::string& content : contents) {
        EXPECT_LE(content.size(), kExtensionMaxBody);
        const auto part = DecodeFileOfferMessage(content);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->OfferId, offer.OfferId);
        EXPECT_EQ(part->Recipient, "Bob");
        EXPECT_EQ(part->Port, 40123);
        EXPECT_EQ(part->SenderKey, offer.SenderKey);
        EXPECT_EQ(part->FileCount, 10);
        // Compared before the files are added: a part must start where the one before it stopped,
        // so a gap, an overlap or a swapped pair fails here.
        EXPECT_EQ(part->First, joined.size());
        joined.insert(joined.end(), part->Files.begin(), part->Files.end());
    }
    ASSERT_EQ(joined.size(), 10u);
    for (std::size_t i = 0; i < joined.size(); ++i) {
        EXPECT_EQ(joined[i].Size, offer.Files[i].Size);
        EXPECT_EQ(joined[i].Sha256, offer.Files[i].Sha256);
        EXPECT_EQ(joined[i].Name, offer.Files[i].Name);
    }
}

TEST(FileOfferMessage, GoldenOfferCarriesTheSendersOfferKeyAndNoToken) {
    TFileOfferMessage offer = SampleOffer(0);
    offer.Files.push_back({5, {}, "a.txt"});
    offer.Files[0].Sha256.fill(0x11);
    const auto contents = SplitFileOffer(offer, kExtensionMaxBody);
    ASSERT_EQ(contents.size(), 1u);
    const auto golden = test::LoadHexFixture("extension/offer_to_bob.hex");
    // Stored bytes catch a change made to encoder and decoder alike, which a round trip would let
    // through.
    EXPECT_EQ(contents[0], std::string(golden.begin(), golden.end()));
    const auto decoded = DecodeFileOfferMessage(contents[0]);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Type, foOffer);
    EXPECT_EQ(decoded->SenderKey, offer.SenderKey);
}

TEST(FileOfferMessage, AnAnswerRoundTrips) {
    TFileOfferMessage answer;
    answer.Type = foDecline;
    answer.OfferId = 7;
    answer.Recipient = "Ann";
    answer.FileIndex = 3;
    const auto decoded = DecodeFileOfferMessage(EncodeFileOfferMessage(answer));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Type, foDecline);
    EXPECT_EQ(decoded->OfferId, 7u);
    EXPECT_EQ(decoded->Recipient, "Ann");
    EXPECT_EQ(decoded->FileIndex, 3);
}

TEST(FileOfferMessage, EveryCutAndEveryCorruptionOfTheCountsIsRefused) {
    const std::string whole = SplitFileOffer(SampleOffer(2), kExtensionMaxBody).at(0);
    ASSERT_TRUE(DecodeFileOfferMessage(whole));
    for (std::size_t size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(DecodeFileOfferMessage(whole.substr(0, size))) << size;
    EXPECT_FALSE(DecodeFileOfferMessage(whole + "x")) << "trailing";
    // Offsets in an offer to "Bob": type at 0, id at 1, the nick's length at 5 and its letters at
    // 6 to 8, port at 9, key at 11 to 42, file count at 43, first index at 45, files in this part
    // at 47.
    struct {
        const char* Name;
        std::size_t At;
        char Value;
    } corruptions[] = {
        {"type 0", 0, 0},
        {"type 9", 0, 9},
        {"empty recipient", 5, 0},
        {"type 1, the offer whose token was in the clear", 0, 1},
        {"port 0", 9, 0},
        {"file count 0", 43, 0},
        {"first past the count", 45, 2},
        {"no files here", 47, 0},
    };
    for (const auto& corruption : corruptions) {
        std::string bad = whole;
        bad[corruption.At] = corruption.Value;
        // 40123 is 0x9CBB, so both port bytes have to go; with one cleared the port would still be
        // non-zero.
        if (corruption.At == 9)
            bad[10] = 0;
        EXPECT_FALSE(DecodeFileOfferMessage(bad)) << corruption.Name;
    }
}

TEST(FileOfferMessage, ARecipientNickThatIsNotUtf8IsRefused) {
    TFileOfferMessage answer;
    answer.Type = foCancel;
    answer.Recipient = "\xff";
    EXPECT_TRUE(EncodeFileOfferMessage(answer).empty());
}

TEST(FetchRequest, RequestAndReplyRoundTripAndAnotherMagicIsRefused) {
    TFetchRequest request{0x01020304, 5, {}};
    request.Token.fill(0x5A);
    auto bytes = EncodeFetchRequest(request);
    const auto decoded = DecodeFetchRequest(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->OfferId, 0x01020304u);
    EXPECT_EQ(decoded->FileIndex, 5);
    EXPECT_EQ(decoded->Token, request.Token);
    bytes[0] = 'X';
    EXPECT_FALSE(DecodeFetchRequest(bytes));

    auto reply = EncodeFetchReply({fsSending, 8u << 20});
    EXPECT_EQ(DecodeFetchReply(reply)->Size, 8u << 20);
    reply[4] = 7;
    EXPECT_FALSE(DecodeFetchReply(reply));
}

} // namespace
} // namespace murmex
