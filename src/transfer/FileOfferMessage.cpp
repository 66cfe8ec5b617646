/*
 * Turns file-offer messages into bytes and back. Encoding and decoding share one layout: Header
 * begins each message, an answer adds a file index, and an offer adds the rest of OfferHead and
 * one Entry per file. SplitFileOffer builds several such offers from one list when a datagram is
 * too small for all of it. Numbers are little-endian, and refused input gives an empty result, not
 * a partial one.
 */
#include "transfer/FileOfferMessage.h"

#include "platform/Utf8.h"

#include <cstring>

namespace murmex {
namespace {

constexpr std::size_t kMaxRecipientBytes = 96;

// Lowest byte first: 0x1234 in 2 bytes becomes 34 12. Higher bytes are dropped, so a value must
// fit its width.
void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A cursor over the input that never moves past its end. What Take hands out is a view into that
// input, so it must be copied to outlive it.
class TReader {
public:
    explicit TReader(std::string_view bytes) : FBytes(bytes) {}
    bool Take(std::size_t count, std::string_view& out) {
        // FAt never exceeds the size, so this subtraction cannot wrap, while FAt + count could for
        // a huge count.
        if (FBytes.size() - FAt < count)
            return false;
        out = FBytes.substr(FAt, count);
        FAt += count;
        return true;
    }
    bool Le(int bytes, std::uint64_t& value) {
        std::string_view raw;
        if (!Take(static_cast<std::size_t>(bytes), raw))
            return false;
        value = 0;
        // From the last byte down: 34 12 gives 0x12 first, then 0x1234.
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | static_cast<std::uint8_t>(raw[static_cast<std::size_t>(i)]);
        return true;
    }
    bool AtEnd() const { return FAt == FBytes.size(); }

private:
    std::string_view FBytes;
    std::size_t FAt = 0;
};

// The recipient's length has one byte, which is enough because the encoder and the splitter both
// ask RecipientFits first.
std::string Header(const TFileOfferMessage& message) {
    std::string out;
    out.push_back(static_cast<char>(message.Type));
    PutLe(out, message.OfferId, 4);
    out.push_back(static_cast<char>(message.Recipient.size()));
    out += message.Recipient;
    return out;
}

std::string OfferHead(const TFileOfferMessage& offer, std::uint16_t first, std::uint8_t count) {
    std::string out = Header(offer);
    PutLe(out, offer.Port, 2);
    out.append(reinterpret_cast<const char*>(offer.SenderKey.data()), offer.SenderKey.size());
    PutLe(out, offer.FileCount, 2);
    PutLe(out, first, 2);
    out.push_back(static_cast<char>(count));
    return out;
}

// 42 bytes and the name: 8 for the size, 32 for the digest, 2 for the name's length.
std::string Entry(const TOfferedFile& file) {
    std::string out;
    PutLe(out, file.Size, 8);
    out.append(reinterpret_cast<const char*>(file.Sha256.data()), file.Sha256.size());
    PutLe(out, file.Name.size(), 2);
    out += file.Name;
    return out;
}

bool RecipientFits(const std::string& recipient) {
    return !recipient.empty() && recipient.size() <= kMaxRecipientBytes &&
           Utf8ToUtf16Strict(recipient).has_value();
}

} // namespace

std::string EncodeFileOfferMessage(const TFileOfferMessage& message) {
    if (!RecipientFits(message.Recipient))
        return {};
    if (message.Type != foOffer) {
        std::string out = Header(message);
        PutLe(out, message.FileIndex, 2);
        return out;
    }
    // The count is one byte on the wire, so 256 files would be written as 0.
    if (message.Files.size() > 0xFF)
        return {};
    std::string out = OfferHead(message, message.First, static_cast<std::uint8_t>(message.Files.size()));
    for (const TOfferedFile& file : message.Files) {
        if (file.Name.size() > kMaxOfferedNameBytes)
            return {};
        out += Entry(file);
    }
    return out;
}

std::optional<TFileOfferMessage> DecodeFileOfferMessage(std::string_view content) {
    TReader in(content);
    TFileOfferMessage message;
    std::uint64_t value = 0;
    std::string_view raw;
    if (!in.Le(1, value) || value < foAccept || value > foOffer)
        return std::nullopt;
    message.Type = static_cast<std::uint8_t>(value);
    if (!in.Le(4, value))
        return std::nullopt;
    message.OfferId = static_cast<std::uint32_t>(value);
    if (!in.Le(1, value) || !in.Take(static_cast<std::size_t>(value), raw))
        return std::nullopt;
    message.Recipient = std::string(raw);
    if (!RecipientFits(message.Recipient))
        return std::nullopt;
    if (message.Type != foOffer) {
        if (!in.Le(2, value) || !in.AtEnd())
            return std::nullopt;
        message.FileIndex = static_cast<std::uint16_t>(value);
        return message;
    }
    if (!in.Le(2, value))
        return std::nullopt;
    message.Port = static_cast<std::uint16_t>(value);
    if (!in.Take(kExtensionKeyBytes, raw))
        return std::nullopt;
    std::memcpy(message.SenderKey.data(), raw.data(), kExtensionKeyBytes);
    std::uint64_t count = 0;
    std::uint64_t first = 0;
    std::uint64_t here = 0;
    if (!in.Le(2, count) || !in.Le(2, first) || !in.Le(1, here))
        return std::nullopt;
    // The sum is taken in 64 bits, so it cannot wrap: with count 5 and first 3, two entries pass
    // and three are refused.
    if (message.Port == 0 || count == 0 || count > kMaxOfferFiles || here == 0 || first + here > count)
        return std::nullopt;
    message.FileCount = static_cast<std::uint16_t>(count);
    message.First = static_cast<std::uint16_t>(first);
    for (std::uint64_t i = 0; i < here; ++i) {
        TOfferedFile file;
        if (!in.Le(8, file.Size) || !in.Take(kSha256Bytes, raw))
            return std::nullopt;
        std::memcpy(file.Sha256.data(), raw.data(), kSha256Bytes);
        if (!in.Le(2, value) || value > kMaxOfferedNameBytes ||
            !in.Take(static_cast<std::size_t>(value), raw))
            return std::nullopt;
        file.Name = std::string(raw);
        message.Files.push_back(std::move(file));
    }
    if (!in.AtEnd())
        return std::nullopt;
    return message;
}

// Fills each part with as many entries as fit, in order, and gives nothing at all if any one file
// cannot be sent.
std::vector<std::string> SplitFileOffer(const TFileOfferMessage& offer, std::size_t maxBody) {
    if (offer.Files.empty() || offer.Files.size() > kMaxOfferFiles || !RecipientFits(offer.Recipient))
        return {};
    TFileOfferMessage whole = offer;
    whole.FileCount = static_cast<std::uint16_t>(offer.Files.size());
    // The head's length does not depend on first or count, which have fixed widths, so one
    // measurement holds for each part.
    const std::size_t headBytes = OfferHead(whole, 0, 0).size();
    std::vector<std::string> contents;
    std::size_t next = 0;
    while (next < offer.Files.size()) {
        std::string entries;
        std::size_t count = 0;
        while (next + count < offer.Files.size()) {
            const TOfferedFile& file = offer.Files[next + count];
            if (file.Name.size() > kMaxOfferedNameBytes)
                return {};
            std::string entry = Entry(file);
            if (headBytes + entries.size() + entry.size() > maxBody)
                break;
            entries += entry;
            ++count;
        }
        // The next entry does not fit even an empty part; without this exit next would stand still
        // and the loop would not end.
        if (count == 0)
            return {};
        contents.push_back(
            OfferHead(whole, static_cast<std::uint16_t>(next), static_cast<std::uint8_t>(count)) + entries);
        next += count;
    }
    return contents;
}

} // namespace murmex
