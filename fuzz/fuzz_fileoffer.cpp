// Any file-offer content and any bytes of a fetch: the decoders give one result and read nothing past what
// arrived, what an offer decoder accepts encodes back to the same bytes, any offered name comes out as one
// safe name, and any offer key either agrees on a secret that is not all zeros or is refused with nothing
// left of it.
#include "transfer/FetchRequest.h"
#include "transfer/FileOfferMessage.h"
#include "transfer/OfferKeyPair.h"
#include "transfer/SafeFileName.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size); // exactly what arrived, for ASan
    if (const auto message = murmex::DecodeFileOfferMessage(content)) {
        if (murmex::EncodeFileOfferMessage(*message) != content)
            __builtin_trap();
        if (message->Type == murmex::foOffer) {
            static const murmex::TOfferKeyPair own; // the recipient's key of this run
            murmex::TSharedSecret secret{};
            secret.fill(0xA5);
            const bool agreed = own.Agree(message->SenderKey, secret);
            const bool zeros =
                std::all_of(secret.begin(), secret.end(), [](std::uint8_t byte) { return byte == 0; });
            if (agreed == zeros)
                __builtin_trap();
            if (agreed)
                (void)murmex::OfferToken(secret, message->OfferId, content, message->Recipient);
        }
        for (const murmex::TOfferedFile& file : message->Files) {
            const std::string safe = murmex::SafeFileName(file.Name);
            if (safe.empty() || safe.size() > murmex::kSafeNameBytes || safe.find('/') != std::string::npos ||
                safe.front() == '.' || safe.front() == '-')
                __builtin_trap();
        }
    }
    const std::string safe = murmex::SafeFileName(content);
    if (safe.empty() || safe.size() > murmex::kSafeNameBytes || safe.find('/') != std::string::npos ||
        safe.front() == '.' || safe.front() == '-' ||
        std::any_of(safe.begin(), safe.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        __builtin_trap();
    std::array<std::uint8_t, murmex::kFetchRequestBytes> request{};
    std::copy_n(data, std::min(size, request.size()), request.begin());
    (void)murmex::DecodeFetchRequest(request);
    std::array<std::uint8_t, murmex::kFetchReplyBytes> reply{};
    std::copy_n(data, std::min(size, reply.size()), reply.begin());
    (void)murmex::DecodeFetchReply(reply);
    return 0;
}
