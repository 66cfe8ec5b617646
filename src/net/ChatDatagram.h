#pragma once
// The one record peers exchange: a 107-byte header and up to 450 bytes of text. Every offset and width
// here is the wire format shared with the Windows peers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace murmex {

class TAnsiCodec;

enum TMessageKind : std::uint8_t {
    mkConference = 0,
    mkPrivate = 1,
    mkNickQuery = 2,
    mkNickUsed = 3,
    mkEnter = 4,
    mkLeave = 5,
    mkHidden = 6,
    mkVisible = 7,
    mkListQuery = 8,
    mkListReply = 9,
};
constexpr std::uint8_t kLastMessageKind = mkListReply;

enum TGender : std::uint8_t { gnMale = 0, gnFemale = 1, gnUndefined = 2 };

constexpr std::size_t HeaderSize = 107;
constexpr std::size_t MaxTextBytes = 450;
constexpr std::size_t MaxDatagramSize = HeaderSize + MaxTextBytes;
constexpr std::size_t NickCapacity = 32;
constexpr std::size_t FontNameCapacity = 30;
// A list reply carries this in its recipient field when the replying peer's window is hidden.
constexpr std::string_view HiddenMarker = "@@@@@@@@@IAmHidden";

// Strings are 8-bit text of the sender's ANSI code page; setters cut them to the field's capacity, never
// within a character of the page.
class TChatDatagram {
public:
    std::array<std::uint8_t, MaxDatagramSize> Bytes{};
    // How many bytes arrived (a received datagram) or the whole buffer (a built one); reads never go beyond.
    std::size_t Received = MaxDatagramSize;

    std::uint8_t Kind() const { return Bytes[0]; }
    void SetKind(std::uint8_t kind) { Bytes[0] = kind; }
    std::string Nick() const { return ShortString(1); }
    void SetNick(std::string_view ansi, const TAnsiCodec& codec) {
        SetShortString(1, NickCapacity, ansi, codec);
    }
    std::uint8_t Gender() const { return Bytes[34]; }
    void SetGender(std::uint8_t gender) { Bytes[34] = gender; }
    std::uint32_t Color() const;
    void SetColor(std::uint32_t color);
    std::string FontName() const { return ShortString(39); }
    void SetFontName(std::string_view ansi, const TAnsiCodec& codec) {
        SetShortString(39, FontNameCapacity, ansi, codec);
    }
    bool Bold() const { return Bytes[70] != 0; }
    void SetBold(bool bold) { Bytes[70] = bold ? 1 : 0; }
    bool Italic() const { return Bytes[71] != 0; }
    void SetItalic(bool italic) { Bytes[71] = italic ? 1 : 0; }
    std::string Recipient() const { return ShortString(72); }
    void SetRecipient(std::string_view ansi, const TAnsiCodec& codec) {
        SetShortString(72, NickCapacity, ansi, codec);
    }
    std::uint16_t TextLength() const { return static_cast<std::uint16_t>(Bytes[105] | (Bytes[106] << 8)); }
    void SetTextLength(std::uint16_t length);

    // HeaderSize + TextLength: exactly what goes on the wire.
    std::size_t WireSize() const;
    // The recipient field equals the hidden marker, length byte included.
    bool IsHiddenMarker() const;

private:
    // The length byte is taken as it stands (even above the capacity it stays inside the buffer),
    // but nothing past the received bytes is read.
    std::string ShortString(std::size_t offset) const;
    void SetShortString(std::size_t offset, std::size_t capacity, std::string_view ansi,
                        const TAnsiCodec& codec);
};

// Sets TextLength to min(bytes, 450) and copies that much text; the rest is the caller's to split off.
void PutText(std::string_view ansiText, TChatDatagram& datagram, const TAnsiCodec& codec);
// The first TextLength bytes of the text, cut to 450 and to what was actually received.
std::string GetText(const TChatDatagram& datagram);

// A header-only datagram: kind, nick (in the code page, cut to 32), gender; every other byte zero.
TChatDatagram BuildControlDatagram(TMessageKind kind, std::u16string_view nick, std::uint8_t gender,
                                   const TAnsiCodec& codec);

} // namespace murmex
