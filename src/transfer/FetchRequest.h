#pragma once
// The TCP exchange of one file: the recipient's request (which file of which offer, with the offer's
// token) and the sender's reply head (the size that follows, or "busy"). Pure functions over bytes;
// docs/DESIGN.md gives the layout.
#include "transfer/FileOfferMessage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace murmex {

inline constexpr std::uint8_t kFetchMagic[4] = {'M', 'x', 'F', 't'};
inline constexpr std::uint8_t kFetchVersion = 1;
inline constexpr std::size_t kFetchRequestBytes = 4 + 1 + 4 + 2 + kOfferTokenBytes;
inline constexpr std::size_t kFetchReplyBytes = 4 + 1 + 8;

enum TFetchStatus : std::uint8_t {
    fsSending = 0, // Size bytes follow, then the sender closes its side
    fsBusy = 1,    // the sender runs as many transfers as it will: ask again later
};

// After the last byte the recipient answers one byte before it closes: whether the file arrived whole.
enum TFetchVerdict : std::uint8_t { fvWhole = 0, fvDamaged = 1 };

struct TFetchRequest {
    std::uint32_t OfferId = 0;
    std::uint16_t FileIndex = 0;
    TOfferToken Token{};
};

struct TFetchReply {
    std::uint8_t Status = fsSending;
    std::uint64_t Size = 0;
};

std::array<std::uint8_t, kFetchRequestBytes> EncodeFetchRequest(const TFetchRequest& request);
// nullopt for another magic or version.
std::optional<TFetchRequest> DecodeFetchRequest(const std::array<std::uint8_t, kFetchRequestBytes>& bytes);
std::array<std::uint8_t, kFetchReplyBytes> EncodeFetchReply(const TFetchReply& reply);
// nullopt for another magic or an unknown status.
std::optional<TFetchReply> DecodeFetchReply(const std::array<std::uint8_t, kFetchReplyBytes>& bytes);

} // namespace murmex
