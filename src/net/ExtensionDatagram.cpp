#include "net/ExtensionDatagram.h"

#include "net/ChatDatagram.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace murmex {
namespace {

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

std::uint64_t GetU64(const std::uint8_t* data) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | data[i];
    return value;
}

} // namespace

std::string_view ExtensionParseName(TExtensionParse result) {
    switch (result) {
    case TExtensionParse::Ok:
        return "ok";
    case TExtensionParse::Oversized:
        return "oversized";
    case TExtensionParse::Truncated:
        return "truncated";
    case TExtensionParse::BadMagic:
        return "bad magic";
    case TExtensionParse::NewerVersion:
        return "newer version";
    case TExtensionParse::BadNick:
        return "bad nick";
    case TExtensionParse::BadParts:
        return "bad parts";
    case TExtensionParse::TrailingBytes:
        return "trailing bytes";
    }
    return "unknown";
}

std::vector<std::uint8_t> BuildExtensionDatagram(const TExtensionDatagram& datagram) {
    if (datagram.Nick.empty() || datagram.Nick.size() > kExtensionMaxNick || datagram.Parts == 0 ||
        datagram.Parts > kExtensionMaxParts || datagram.Part >= datagram.Parts ||
        kExtensionFixedBytes + datagram.Nick.size() + datagram.Body.size() > kExtensionMaxDatagram)
        return {};
    std::vector<std::uint8_t> out(std::begin(kExtensionMagic), std::end(kExtensionMagic));
    out.push_back(kExtensionVersion);
    out.push_back(datagram.Kind);
    out.push_back(static_cast<std::uint8_t>(datagram.Nick.size()));
    out.insert(out.end(), datagram.Nick.begin(), datagram.Nick.end());
    PutU32(out, datagram.MessageId);
    out.push_back(datagram.Part);
    out.push_back(datagram.Parts);
    PutU16(out, static_cast<std::uint16_t>(datagram.Body.size()));
    out.insert(out.end(), datagram.Body.begin(), datagram.Body.end());
    return out;
}

bool LooksLikeExtension(const std::uint8_t* data, std::size_t size) {
    return size >= 5 && std::equal(std::begin(kExtensionMagic), std::end(kExtensionMagic), data);
}

TExtensionParse ParseExtensionDatagram(const std::uint8_t* data, std::size_t size, TExtensionDatagram& out) {
    if (size > kExtensionMaxDatagram)
        return TExtensionParse::Oversized;
    if (size < 4 || !std::equal(std::begin(kExtensionMagic), std::end(kExtensionMagic), data))
        return size < 4 ? TExtensionParse::Truncated : TExtensionParse::BadMagic;
    if (size < 5)
        return TExtensionParse::Truncated;
    // A later version may lay out everything after its version byte anew.
    if (data[4] != kExtensionVersion)
        return TExtensionParse::NewerVersion;
    if (size < kExtensionFixedBytes)
        return TExtensionParse::Truncated;
    const std::size_t nickLength = data[6];
    if (size < kExtensionFixedBytes + nickLength)
        return TExtensionParse::Truncated;
    const std::string_view nick(reinterpret_cast<const char*>(data + 7), nickLength);
    if (nick.empty() || nick.size() > kExtensionMaxNick || !IsUtf8(nick))
        return TExtensionParse::BadNick;
    const std::uint8_t* rest = data + 7 + nickLength;
    const std::uint32_t id =
        static_cast<std::uint32_t>(rest[0]) | (static_cast<std::uint32_t>(rest[1]) << 8) |
        (static_cast<std::uint32_t>(rest[2]) << 16) | (static_cast<std::uint32_t>(rest[3]) << 24);
    const std::uint8_t part = rest[4];
    const std::uint8_t parts = rest[5];
    if (parts == 0 || parts > kExtensionMaxParts || part >= parts)
        return TExtensionParse::BadParts;
    const std::size_t bodyLength = static_cast<std::size_t>(rest[6] | (rest[7] << 8));
    const std::size_t whole = kExtensionFixedBytes + nickLength + bodyLength;
    if (size < whole)
        return TExtensionParse::Truncated;
    if (size > whole)
        return TExtensionParse::TrailingBytes;
    out.Kind = data[5];
    out.Nick.assign(nick);
    out.MessageId = id;
    out.Part = part;
    out.Parts = parts;
    out.Body.assign(reinterpret_cast<const char*>(rest + 8), bodyLength);
    return TExtensionParse::Ok;
}

std::vector<TExtensionDatagram> SplitExtensionContent(std::uint8_t kind, const std::string& nickUtf8,
                                                      std::uint32_t messageId, const std::string& content) {
    if (nickUtf8.empty() || nickUtf8.size() > kExtensionMaxNick)
        return {};
    const std::size_t room = kExtensionMaxDatagram - kExtensionFixedBytes - nickUtf8.size();
    const std::size_t parts = std::max<std::size_t>(1, (content.size() + room - 1) / room);
    if (parts > kExtensionMaxParts)
        return {};
    std::vector<TExtensionDatagram> out;
    for (std::size_t i = 0; i < parts; ++i) {
        TExtensionDatagram datagram;
        datagram.Kind = kind;
        datagram.Nick = nickUtf8;
        datagram.MessageId = messageId;
        datagram.Part = static_cast<std::uint8_t>(i);
        datagram.Parts = static_cast<std::uint8_t>(parts);
        datagram.Body = content.substr(std::min(content.size(), i * room), room);
        out.push_back(std::move(datagram));
    }
    return out;
}

std::uint64_t OrdinaryDatagramHash(const TChatDatagram& datagram) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    const std::size_t size = std::min(datagram.WireSize(), datagram.Received);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= datagram.Bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string EncodeExtensionText(const TExtensionText& text) {
    std::string out;
    out += static_cast<char>(text.OrdinaryKind);
    for (int shift = 0; shift < 64; shift += 8)
        out += static_cast<char>((text.OrdinaryHash >> shift) & 0xFF);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((text.Color >> shift) & 0xFF);
    const std::size_t recipient = std::min(text.Recipient.size(), kExtensionMaxNick);
    out += static_cast<char>(recipient);
    out.append(text.Recipient, 0, recipient);
    out += text.Text;
    return out;
}

std::optional<TExtensionText> DecodeExtensionText(std::string_view content) {
    constexpr std::size_t kFixed = 14; // kind 1, hash 8, colour 4, recipient length 1
    if (content.size() < kFixed)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    TExtensionText text;
    text.OrdinaryKind = bytes[0];
    if (text.OrdinaryKind != mkConference && text.OrdinaryKind != mkPrivate)
        return std::nullopt;
    text.OrdinaryHash = GetU64(bytes + 1);
    for (int i = 3; i >= 0; --i)
        text.Color = (text.Color << 8) | bytes[9 + i];
    const std::size_t recipient = bytes[13];
    if (recipient > kExtensionMaxNick || content.size() < kFixed + recipient)
        return std::nullopt;
    text.Recipient.assign(content.substr(kFixed, recipient));
    text.Text.assign(content.substr(kFixed + recipient));
    if (!IsUtf8(text.Recipient) || !IsUtf8(text.Text))
        return std::nullopt;
    return text;
}

std::string EncodeExtensionHello(const TExtensionHello& hello) {
    constexpr std::size_t kKeyText = 1 + 2 * kExtensionKeyBytes; // the 0 byte and the hex digits
    std::string out;
    out += static_cast<char>(hello.Level);
    const std::size_t room = kExtensionHelloMaxBytes - 1 - (hello.Key ? kKeyText : 0);
    out += hello.Program.substr(0, std::min(room, hello.Program.find('\0')));
    if (hello.Key) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += '\0';
        for (const std::uint8_t byte : *hello.Key) {
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::optional<TExtensionHello> DecodeExtensionHello(std::string_view content) {
    if (content.empty() || content.size() > kExtensionHelloMaxBytes || !IsUtf8(content.substr(1)))
        return std::nullopt;
    TExtensionHello hello;
    hello.Level = static_cast<std::uint8_t>(content[0]);
    const std::string_view text = content.substr(1);
    const std::size_t end = text.find('\0');
    hello.Program.assign(text.substr(0, end));
    if (end == std::string_view::npos || text.size() - end - 1 < 2 * kExtensionKeyBytes)
        return hello;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    TExtensionKey key{};
    for (std::size_t i = 0; i < kExtensionKeyBytes; ++i) {
        const int high = digit(text[end + 1 + 2 * i]);
        const int low = digit(text[end + 2 + 2 * i]);
        if (high < 0 || low < 0)
            return hello;
        key[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    hello.Key = key;
    return hello;
}

std::string EncodeExtensionBeacon(const TExtensionBeacon& beacon) {
    std::string out;
    out += static_cast<char>(beacon.Level);
    out += static_cast<char>(beacon.Gender);
    out += static_cast<char>(beacon.Hidden ? kBeaconHiddenFlag : 0);
    out += static_cast<char>(beacon.Contacts & 0xFF);
    out += static_cast<char>(beacon.Contacts >> 8);
    if (beacon.Key)
        out.append(reinterpret_cast<const char*>(beacon.Key->data()), beacon.Key->size());
    return out;
}

std::optional<TExtensionBeacon> DecodeExtensionBeacon(std::string_view content) {
    if (content.size() < kExtensionBeaconBytes || content[0] == 0)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    TExtensionBeacon beacon;
    beacon.Level = bytes[0];
    beacon.Gender = bytes[1];
    beacon.Hidden = (bytes[2] & kBeaconHiddenFlag) != 0;
    beacon.Contacts = static_cast<std::uint16_t>(bytes[3] | (bytes[4] << 8));
    if (content.size() >= kExtensionBeaconBytes + kExtensionKeyBytes) {
        TExtensionKey key{};
        std::copy_n(bytes + kExtensionBeaconBytes, key.size(), key.begin());
        beacon.Key = key;
    }
    return beacon;
}

} // namespace murmex
