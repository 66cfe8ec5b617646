/*
 * Reads and writes the fields of a fixed byte buffer at set offsets, numbers lowest byte first
 * whatever the host's order. Text writers cut through the codec, then zero the field before
 * copying. Text readers clamp the stored length to the bytes that arrived.
 */
#include "net/ChatDatagram.h"

#include "platform/AnsiCodec.h"

#include <algorithm>
#include <cstring>

namespace murmex {

std::uint32_t TChatDatagram::Color() const {
    return static_cast<std::uint32_t>(Bytes[35]) | (static_cast<std::uint32_t>(Bytes[36]) << 8) |
           (static_cast<std::uint32_t>(Bytes[37]) << 16) | (static_cast<std::uint32_t>(Bytes[38]) << 24);
}

void TChatDatagram::SetColor(std::uint32_t color) {
    // 0x00112233 is stored as 33 22 11 00.
    for (int i = 0; i < 4; ++i)
        Bytes[35 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(color >> (8 * i));
}

void TChatDatagram::SetTextLength(std::uint16_t length) {
    Bytes[105] = static_cast<std::uint8_t>(length & 0xFF);
    Bytes[106] = static_cast<std::uint8_t>(length >> 8);
}

std::size_t TChatDatagram::WireSize() const {
    // A received length can claim up to 65535; the clamp keeps the size within 557.
    return HeaderSize + std::min<std::size_t>(TextLength(), MaxTextBytes);
}

bool TChatDatagram::IsHiddenMarker() const {
    const std::size_t length = Bytes[72];
    // The 18-byte marker ends at byte 90, so at least 91 bytes must have arrived.
    if (length != HiddenMarker.size() || Received < 73 + length)
        return false;
    return std::memcmp(&Bytes[73], HiddenMarker.data(), length) == 0;
}

std::string TChatDatagram::ShortString(std::size_t offset) const {
    if (Received <= offset)
        return {};
    std::size_t length = Bytes[offset];
    // The check above keeps this from wrapping: offset 72 with 80 bytes received leaves 7.
    std::size_t available = std::min(Received, Bytes.size()) - offset - 1;
    length = std::min(length, available);
    return std::string(reinterpret_cast<const char*>(&Bytes[offset + 1]), length);
}

void TChatDatagram::SetShortString(std::size_t offset, std::size_t capacity, std::string_view ansi,
                                   const TAnsiCodec& codec) {
    std::string_view cut = codec.CutToBytes(ansi, capacity);
    // Clears the length byte too, and a longer old value leaves no tail.
    std::fill_n(&Bytes[offset], capacity + 1, std::uint8_t{0});
    Bytes[offset] = static_cast<std::uint8_t>(cut.size());
    std::memcpy(&Bytes[offset + 1], cut.data(), cut.size());
}

void PutText(std::string_view ansiText, TChatDatagram& datagram, const TAnsiCodec& codec) {
    std::string_view cut = codec.CutToBytes(ansiText, MaxTextBytes);
    std::fill(datagram.Bytes.begin() + HeaderSize, datagram.Bytes.end(), std::uint8_t{0});
    std::memcpy(&datagram.Bytes[HeaderSize], cut.data(), cut.size());
    datagram.SetTextLength(static_cast<std::uint16_t>(cut.size()));
}

std::string GetText(const TChatDatagram& datagram) {
    // A datagram shorter than the header would wrap the subtraction; 110 bytes received leave 3 of
    // text.
    std::size_t arrived = datagram.Received > HeaderSize ? datagram.Received - HeaderSize : 0;
    std::size_t length = std::min({static_cast<std::size_t>(datagram.TextLength()), MaxTextBytes, arrived});
    return std::string(reinterpret_cast<const char*>(&datagram.Bytes[HeaderSize]), length);
}

TChatDatagram BuildControlDatagram(TMessageKind kind, std::u16string_view nick, std::uint8_t gender,
                                   const TAnsiCodec& codec) {
    // Starts zeroed, so TextLength is 0 and WireSize is 107.
    TChatDatagram datagram;
    datagram.SetKind(kind);
    datagram.SetNick(codec.Encode(nick), codec);
    datagram.SetGender(gender);
    return datagram;
}

} // namespace murmex
