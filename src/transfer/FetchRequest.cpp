/*
 * Packs and unpacks the fixed-size fetch request and reply one byte at a time, lowest byte first,
 * so the layout depends on neither the host's byte order nor struct padding. Both start with the
 * same magic; byte 4 is the version in a request but the status in a reply.
 */
#include "transfer/FetchRequest.h"

#include <algorithm>
#include <cstring>

namespace murmex {
namespace {

// The value 0x1234 in 2 bytes is stored as 34 12. The caller must keep at + bytes within N, as
// nothing here checks it.
template <std::size_t N>
void PutLe(std::array<std::uint8_t, N>& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

template <std::size_t N>
std::uint64_t GetLe(const std::array<std::uint8_t, N>& in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    // Starts at the highest byte: 34 12 gives 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | in[at + static_cast<std::size_t>(i)];
    return value;
}

template <std::size_t N> bool HasMagic(const std::array<std::uint8_t, N>& in) {
    return std::equal(std::begin(kFetchMagic), std::end(kFetchMagic), in.begin());
}

} // namespace

std::array<std::uint8_t, kFetchRequestBytes> EncodeFetchRequest(const TFetchRequest& request) {
    std::array<std::uint8_t, kFetchRequestBytes> out{};
    std::copy(std::begin(kFetchMagic), std::end(kFetchMagic), out.begin());
    out[4] = kFetchVersion;
    PutLe(out, 5, request.OfferId, 4);
    PutLe(out, 9, request.FileIndex, 2);
    // The token takes everything from byte 11 on; the decoder copies up to the end of the message,
    // so the token's size and kFetchRequestBytes must change together.
    std::copy(request.Token.begin(), request.Token.end(), out.begin() + 11);
    return out;
}

std::optional<TFetchRequest> DecodeFetchRequest(const std::array<std::uint8_t, kFetchRequestBytes>& bytes) {
    if (!HasMagic(bytes) || bytes[4] != kFetchVersion)
        return std::nullopt;
    TFetchRequest request;
    request.OfferId = static_cast<std::uint32_t>(GetLe(bytes, 5, 4));
    request.FileIndex = static_cast<std::uint16_t>(GetLe(bytes, 9, 2));
    std::copy(bytes.begin() + 11, bytes.end(), request.Token.begin());
    return request;
}

std::array<std::uint8_t, kFetchReplyBytes> EncodeFetchReply(const TFetchReply& reply) {
    std::array<std::uint8_t, kFetchReplyBytes> out{};
    std::copy(std::begin(kFetchMagic), std::end(kFetchMagic), out.begin());
    out[4] = reply.Status;
    PutLe(out, 5, reply.Size, 8);
    return out;
}

std::optional<TFetchReply> DecodeFetchReply(const std::array<std::uint8_t, kFetchReplyBytes>& bytes) {
    // fsBusy is the upper limit for a status, so one numbered above it is refused until this test
    // changes.
    if (!HasMagic(bytes) || bytes[4] > fsBusy)
        return std::nullopt;
    // The size is passed on as received, and can be any 64-bit value.
    return TFetchReply{bytes[4], GetLe(bytes, 5, 8)};
}

} // namespace murmex
