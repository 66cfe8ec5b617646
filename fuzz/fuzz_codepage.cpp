// Code-page conversion of arbitrary bytes and code units in the double-byte and stateful pages.
#include "platform/AnsiCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Byte 0 picks one of five codecs; the rest is decoded as code-page text, then read again as
// UTF-16 units and encoded, and a result past its length bound traps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const murmex::TAnsiCodec pages[] = {murmex::TAnsiCodec(932), murmex::TAnsiCodec(936),
                                               murmex::TAnsiCodec(1255), murmex::TAnsiCodec(1258),
                                               murmex::TAnsiCodec(1252)};
    if (size == 0)
        return 0;
    const murmex::TAnsiCodec& codec = pages[data[0] % 5];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::u16string decoded = codec.Decode(bytes);
    if (decoded.size() > bytes.size() * 2 + 4)
        __builtin_trap();
    // Little-endian pairs, so 0x41 0x04 gives U+0441; an odd last byte is dropped, and lone
    // surrogates can occur.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    std::string encoded = codec.Encode(units);
    std::string_view cut = codec.CutToBytes(encoded, size % 64);
    // Size 70 gives a limit of 6: a longer cut passes only if it is the whole encoded text.
    if (cut.size() > size % 64 && cut.size() != encoded.size())
        __builtin_trap();
    return 0;
}
