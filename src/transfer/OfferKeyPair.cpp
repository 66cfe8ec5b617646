/*
 * Makes an X25519 key pair through libcrypto and turns an agreement with another public key into
 * the token of one offer. The constructor fills the public half and keeps the private one behind
 * FKey; Agree combines that with the other side's public key into a shared secret, which
 * OfferToken then hashes together with the offer id and both nicks. Both sides reach the same
 * token only if they hash the same id and the same nicks in the same order, sender first.
 */
#include "transfer/OfferKeyPair.h"

#include "transfer/Sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>

namespace murmex {
namespace {

EVP_PKEY* Pkey(void* key) {
    return static_cast<EVP_PKEY*>(key);
}

} // namespace

TOfferKeyPair::TOfferKeyPair() {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    // Goes in as the room in FPublic and comes back as the bytes written, so the check below also
    // catches a key of another size.
    std::size_t length = FPublic.size();
    if (key == nullptr || EVP_PKEY_get_raw_public_key(key, FPublic.data(), &length) != 1 ||
        length != FPublic.size()) {
        EVP_PKEY_free(key);
        return;
    }
    // Set only once the public half has been read out, so a non-null FKey means both halves are
    // usable.
    FKey = key;
}

TOfferKeyPair::~TOfferKeyPair() {
    EVP_PKEY_free(Pkey(FKey)); // clears the private half
}

bool TOfferKeyPair::Agree(const TExtensionKey& other, TSharedSecret& secret) const {
    if (FKey == nullptr)
        return false;
    EVP_PKEY* peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, other.data(), other.size());
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(Pkey(FKey), nullptr);
    std::size_t length = secret.size();
    // The && chain stops at the first failure, so no derive call sees a null peer or context; both
    // frees below accept null.
    bool agreed = peer != nullptr && context != nullptr && EVP_PKEY_derive_init(context) == 1 &&
                  EVP_PKEY_derive_set_peer(context, peer) == 1 &&
                  EVP_PKEY_derive(context, secret.data(), &length) == 1 && length == secret.size();
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(peer);
    // libcrypto refuses an all-zero result itself; this does not rest on it.
    agreed = agreed && std::any_of(secret.begin(), secret.end(), [](std::uint8_t byte) { return byte != 0; });
    // A failed derivation may have left bytes in secret, so they are wiped before the caller sees
    // false.
    if (!agreed)
        OPENSSL_cleanse(secret.data(), secret.size());
    return agreed;
}

TOfferToken OfferToken(const TSharedSecret& secret, std::uint32_t offerId, std::string_view senderUtf8,
                       std::string_view recipientUtf8) {
    static constexpr std::string_view kLabel = "MxFt token";
    TSha256Hasher hasher;
    hasher.Update(kLabel.data(), kLabel.size());
    hasher.Update(secret.data(), secret.size());
    std::uint8_t id[4];
    for (int i = 0; i < 4; ++i)
        id[i] = static_cast<std::uint8_t>((offerId >> (8 * i)) & 0xFF);
    hasher.Update(id, sizeof id);
    for (const std::string_view nick : {senderUtf8, recipientUtf8}) {
        // The length byte keeps the boundary between the nicks in the hash: "ab" then "c" gives
        // 2,a,b,1,c, while "a" then "bc" gives 1,a,2,b,c. One byte holds at most 255, so a
        // 300-byte nick counts with its first 255 bytes.
        const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(nick.size(), 0xFF));
        hasher.Update(&length, 1);
        hasher.Update(nick.data(), length);
    }
    const TSha256 digest = hasher.Final();
    TOfferToken token{};
    std::copy(digest.begin(), digest.end(), token.begin());
    return token;
}

} // namespace murmex
