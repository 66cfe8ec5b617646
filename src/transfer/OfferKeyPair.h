#pragma once
// An X25519 key pair of libcrypto (OpenSSL), held in memory only: a peer's own for the run, whose public half
// its hellos and beacons announce, and a sender's fresh one for each offer. The token of an offer comes from
// the two sides' agreement, so that only the recipient can compute it from the broadcast offer.
#include "net/ExtensionDatagram.h"
#include "transfer/FileOfferMessage.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace murmex {

inline constexpr std::size_t kSharedSecretBytes = 32;
using TSharedSecret = std::array<std::uint8_t, kSharedSecretBytes>;

class TOfferKeyPair {
public:
    // A fresh pair from OpenSSL's random source; Valid() is false if libcrypto could not make one.
    TOfferKeyPair();
    ~TOfferKeyPair();
    TOfferKeyPair(const TOfferKeyPair&) = delete;
    TOfferKeyPair& operator=(const TOfferKeyPair&) = delete;

    bool Valid() const { return FKey != nullptr; }
    const TExtensionKey& Public() const { return FPublic; }
    // The secret shared with the holder of other's private half; false for a key of small order (the secret
    // would be all zeros, known to anyone) or without a pair of its own.
    bool Agree(const TExtensionKey& other, TSharedSecret& secret) const;

private:
    void* FKey = nullptr; // EVP_PKEY, kept out of this header
    TExtensionKey FPublic{};
};

// SHA-256 over "MxFt token", the secret, the offer id (4 bytes, little-endian), and the sender's and the
// recipient's nicks (UTF-8 as their extension datagrams carry them, each after a length byte): the token
// binds the one offer between the two.
TOfferToken OfferToken(const TSharedSecret& secret, std::uint32_t offerId, std::string_view senderUtf8,
                       std::string_view recipientUtf8);

} // namespace murmex
