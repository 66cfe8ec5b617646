#pragma once
// The datagram our peers exchange on the extension port, where no Windows peer listens: a magic, a version,
// a sub-kind, the sender's nick, a message id with part number and count, and a body. Every sub-kind,
// offset and bound of the format is here; docs/DESIGN.md describes it for other implementations.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace murmex {

class TChatDatagram;

// The sub-kinds. Numbers are never reused; a receiver ignores a sub-kind it does not know (after marking
// its sender as ours).
enum TExtensionKind : std::uint8_t {
    ekText = 1,      // UTF-8 text standing beside one ordinary datagram
    ekHello = 2,     // "I am one of yours": after the own mkEnter, and as the answer to ekQuery
    ekQuery = 3,     // "who of you is ours?": each receiver answers with ekHello
    ekBeacon = 4,    // "I am here": nick, gender, hidden flag and list size, at a low jittered rate
    ekFileOffer = 5, // file offers and the answers about them (transfer/FileOfferMessage.h)
};

inline constexpr std::uint8_t kExtensionMagic[4] = {'M', 'x', 'E', 'x'};
inline constexpr std::uint8_t kExtensionVersion = 1;
// No IP fragmentation on any common link: the whole datagram stays below the smallest usual MTU's payload.
inline constexpr std::size_t kExtensionMaxDatagram = 1200;
// Magic 4, version 1, sub-kind 1, nick length 1, message id 4, part number 1, part count 1, body length 2.
inline constexpr std::size_t kExtensionFixedBytes = 15;
inline constexpr std::size_t kExtensionMaxNick = 96; // UTF-8 bytes: 32 characters of any script
inline constexpr std::size_t kExtensionMaxParts = 16;
// What one part's body may hold with the longest nick.
inline constexpr std::size_t kExtensionMaxBody =
    kExtensionMaxDatagram - kExtensionFixedBytes - kExtensionMaxNick;
// The most a split content may be (every part full).
inline constexpr std::size_t kExtensionMaxContent = kExtensionMaxParts * kExtensionMaxBody;

// What the parser made of a datagram; every input gives exactly one.
enum class TExtensionParse : std::uint8_t {
    Ok,
    Oversized,     // more than kExtensionMaxDatagram bytes
    Truncated,     // shorter than its fixed fields, its nick or its body say
    BadMagic,      // not an extension datagram at all
    NewerVersion,  // one of ours, of a format this peer cannot read
    BadNick,       // empty, too long, or not UTF-8
    BadParts,      // part count 0 or above kExtensionMaxParts, or part number not below the count
    TrailingBytes, // more bytes than the body length says
};

std::string_view ExtensionParseName(TExtensionParse result);

struct TExtensionDatagram {
    std::uint8_t Kind = ekText;
    std::string Nick; // UTF-8
    std::uint32_t MessageId = 0;
    std::uint8_t Part = 0;
    std::uint8_t Parts = 1;
    std::string Body; // the part's bytes
};

// The bytes on the wire; empty when a field is out of its bounds (a nick too long, a body too long).
std::vector<std::uint8_t> BuildExtensionDatagram(const TExtensionDatagram& datagram);
// A pure function of the bytes: Ok fills out, anything else leaves it alone.
TExtensionParse ParseExtensionDatagram(const std::uint8_t* data, std::size_t size, TExtensionDatagram& out);
// Whether the bytes begin with the magic and a version byte: a sender that is ours whatever else is wrong.
bool LooksLikeExtension(const std::uint8_t* data, std::size_t size);

// Content cut into parts of one message id, each within the datagram bound; empty when the content needs
// more than kExtensionMaxParts parts or the nick is out of bounds.
std::vector<TExtensionDatagram> SplitExtensionContent(std::uint8_t kind, const std::string& nickUtf8,
                                                      std::uint32_t messageId, const std::string& content);

// The name of an ordinary datagram, which a receiver derives from the bytes it got: FNV-1a 64 over the
// datagram's wire bytes (header and text).
std::uint64_t OrdinaryDatagramHash(const TChatDatagram& datagram);

// The content of ekText: which ordinary datagram it stands for, and the UTF-8 text of it.
struct TExtensionText {
    std::uint8_t OrdinaryKind = 0; // mkConference or mkPrivate
    std::uint64_t OrdinaryHash = 0;
    std::uint32_t Color = 0; // 0x00BBGGRR, as the ordinary datagram has it (for when that one is lost)
    std::string Recipient;   // UTF-8; empty for the conference
    std::string Text;        // UTF-8
};

std::string EncodeExtensionText(const TExtensionText& text);
// nullopt for content that is short, names another kind than the two message kinds, or is not UTF-8.
std::optional<TExtensionText> DecodeExtensionText(std::string_view content);

// A peer's X25519 public key for this run, which the file offers to it agree on (transfer/OfferKeyPair.h).
inline constexpr std::size_t kExtensionKeyBytes = 32;
using TExtensionKey = std::array<std::uint8_t, kExtensionKeyBytes>;

// The content of ekHello and ekQuery: what the program is and which extension level it speaks, and the
// sender's key. The key follows the name after a 0 byte as 64 hex digits, so that the content stays the
// UTF-8 text a receiver without keys reads whole as the program's name.
struct TExtensionHello {
    std::uint8_t Level = kExtensionVersion;
    std::string Program; // UTF-8, e.g. "Murmex Chat for Linux"
    std::optional<TExtensionKey> Key;
};
inline constexpr std::size_t kExtensionHelloMaxBytes = 256;

std::string EncodeExtensionHello(const TExtensionHello& hello);
// nullopt for content that is empty, longer than kExtensionHelloMaxBytes or not UTF-8 after the level. The
// name ends at a 0 byte; a key is read when 64 hex digits follow it, and anything after them is skipped.
std::optional<TExtensionHello> DecodeExtensionHello(std::string_view content);

// The content of ekBeacon: enough to add the sender as its enter would (gender, hidden), and the size of
// its contact list, so that a receiver whose list is smaller knows that it misses someone.
struct TExtensionBeacon {
    std::uint8_t Level = kExtensionVersion;
    std::uint8_t Gender = 0; // a TGender, as the sender's datagrams carry it
    bool Hidden = false;     // the sender's window is hidden by its antiboss action
    std::uint16_t Contacts = 0;
    std::optional<TExtensionKey> Key; // after the five bytes a receiver without keys reads
};
inline constexpr std::size_t kExtensionBeaconBytes = 5; // level 1, gender 1, flags 1, contacts 2
inline constexpr std::uint8_t kBeaconHiddenFlag = 0x01;

std::string EncodeExtensionBeacon(const TExtensionBeacon& beacon);
// nullopt for content shorter than its fields or of level 0; a key is read when its 32 bytes follow them, and
// bytes after it (a later level's) are skipped.
std::optional<TExtensionBeacon> DecodeExtensionBeacon(std::string_view content);

} // namespace murmex
