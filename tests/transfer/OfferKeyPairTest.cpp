#include "transfer/OfferKeyPair.h"

#include <gtest/gtest.h>

#include <string>

namespace murmex {
namespace {

TEST(OfferKeyPair, BothSidesAgreeAndAThirdKeyDoesNot) {
    const TOfferKeyPair sender;
    const TOfferKeyPair recipient;
    const TOfferKeyPair listener;
    ASSERT_TRUE(sender.Valid() && recipient.Valid() && listener.Valid());
    EXPECT_NE(sender.Public(), recipient.Public()) << "a fresh pair each time";
    TSharedSecret atSender{};
    TSharedSecret atRecipient{};
    TSharedSecret atListener{};
    ASSERT_TRUE(sender.Agree(recipient.Public(), atSender));
    ASSERT_TRUE(recipient.Agree(sender.Public(), atRecipient));
    ASSERT_TRUE(listener.Agree(sender.Public(), atListener));
    EXPECT_EQ(atSender, atRecipient);
    EXPECT_NE(atListener, atRecipient);
}

// Keys whose agreement is known to anyone (points of small order) give no secret.
TEST(OfferKeyPair, AKeyOfSmallOrderIsRefused) {
    const TOfferKeyPair own;
    TExtensionKey zero{};
    TExtensionKey one{};
    one[0] = 1;
    // The points of order 8 on Curve25519 (u-coordinates, little-endian).
    TExtensionKey eight = {0xe0, 0xeb, 0x7a, 0x7c, 0x3b, 0x41, 0xb8, 0xae, 0x16, 0x56, 0xe3,
                           0xfa, 0xf1, 0x9f, 0xc4, 0x6a, 0xda, 0x09, 0x8d, 0xeb, 0x9c, 0x32,
                           0xb1, 0xfd, 0x86, 0x62, 0x05, 0x16, 0x5f, 0x49, 0xb8, 0x00};
    for (const TExtensionKey& key : {zero, one, eight}) {
        TSharedSecret secret{};
        secret.fill(0x55);
        EXPECT_FALSE(own.Agree(key, secret));
        EXPECT_EQ(secret, TSharedSecret{}) << "nothing of a failed agreement is left";
    }
}

// The token binds one offer between two: every input changes it.
TEST(OfferKeyPair, TheTokenDependsOnTheSecretTheOfferAndBothNicks) {
    TSharedSecret secret{};
    secret.fill(7);
    TSharedSecret other = secret;
    other[31] ^= 1;
    const TOfferToken token = OfferToken(secret, 0x01020304, "Ann", "Bob");
    const TOfferToken changed[] = {
        OfferToken(other, 0x01020304, "Ann", "Bob"),
        OfferToken(secret, 0x01020305, "Ann", "Bob"),
        OfferToken(secret, 0x01020304, "Anna", "Bob"),
        OfferToken(secret, 0x01020304, "Ann", "Bobby"),
        OfferToken(secret, 0x01020304, "Bob", "Ann"),
        OfferToken(secret, 0x01020304, "AnnB", "ob"), // the length bytes keep the nicks apart
    };
    for (const TOfferToken& each : changed)
        EXPECT_NE(each, token);
    // As docs/DESIGN.md gives it: SHA-256 of "MxFt token", the secret, 04 03 02 01, 03 "Ann", 03 "Bob".
    const TOfferToken golden = {0x20, 0xe3, 0x88, 0x99, 0xdb, 0x27, 0x04, 0x11, 0xb2, 0x72, 0xb8,
                                0xc8, 0x3e, 0x4e, 0xf7, 0xa7, 0x81, 0x0a, 0xc0, 0xbf, 0x91, 0x43,
                                0x1e, 0x29, 0xca, 0x77, 0x89, 0x5b, 0x86, 0x91, 0xe1, 0x06};
    EXPECT_EQ(token, golden);
}

} // namespace
} // namespace murmex
