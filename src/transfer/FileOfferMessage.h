#pragma once
// The content of the extension port's file-offer datagrams (ekFileOffer): an offer of files to one contact,
// in as many datagrams as its names need, and the answers about it (accept, decline, cancel). Pure
// functions over bytes; docs/DESIGN.md gives the layout for other implementations.
#include "net/ExtensionDatagram.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murmex {

// Numbers are never reused: 1 was an offer that carried its token in the clear, which no receiver takes.
enum TFileOfferType : std::uint8_t {
    foAccept = 2,  // recipient -> sender: the user took it (the sender keeps the offer open while it runs)
    foDecline = 3, // recipient -> sender: the user said no
    foCancel = 4,  // either way: this side stopped it (before or during the bytes)
    foOffer = 5,   // sender -> recipient: files of one offer, with the TCP port and the sender's offer key
};

inline constexpr std::size_t kOfferTokenBytes = 32;
inline constexpr std::size_t kSha256Bytes = 32;
// A name is cut to this by the sender (on a UTF-8 boundary); a receiver takes up to kMaxOfferedNameBytes.
inline constexpr std::size_t kOfferedNameBytes = 255;
inline constexpr std::size_t kMaxOfferedNameBytes = 1024;
inline constexpr std::size_t kMaxOfferFiles = 64;
inline constexpr std::uint16_t kAllFiles = 0xFFFF; // the file index of an answer about every file

using TOfferToken = std::array<std::uint8_t, kOfferTokenBytes>;
using TSha256 = std::array<std::uint8_t, kSha256Bytes>;

struct TOfferedFile {
    std::uint64_t Size = 0;
    TSha256 Sha256{};
    std::string Name; // as the sender named it: raw bytes, made safe only by the receiver
};

// One datagram's worth: the header every part repeats, and the files from First on.
struct TFileOfferMessage {
    std::uint8_t Type = foOffer;
    std::uint32_t OfferId = 0;
    std::string Recipient; // UTF-8, as the recipient's extension datagrams name it
    // foOffer only:
    std::uint16_t Port = 0; // the sender's TCP port (host order)
    // The sender's X25519 public key of this offer alone; the token is agreed from it (OfferKeyPair.h).
    TExtensionKey SenderKey{};
    std::uint16_t FileCount = 0; // of the whole offer
    std::uint16_t First = 0;     // index of Files[0] in the offer
    std::vector<TOfferedFile> Files;
    // The answers: which file (kAllFiles: every one).
    std::uint16_t FileIndex = kAllFiles;
};

std::string EncodeFileOfferMessage(const TFileOfferMessage& message);
// nullopt for anything short, long, of an unknown type, with a bad nick, or whose files run past the count.
std::optional<TFileOfferMessage> DecodeFileOfferMessage(std::string_view content);

// The offer as datagram contents, each within maxBody bytes (a whole offer's files in order); empty when
// one file's entry alone does not fit or there are no files or too many.
std::vector<std::string> SplitFileOffer(const TFileOfferMessage& offer, std::size_t maxBody);

} // namespace murmex
