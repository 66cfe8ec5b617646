// Any bytes in the settings file: the reader must give a clear answer, and what it accepts must survive
// being written back and read again unchanged.
#include "platform/RegFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char kKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Quorvane Software\\Murmex Chat";
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    murmex::TRegParseResult first = murmex::ParseRegFile(bytes, kKey);
    if (!first.Parsed)
        return 0;
    murmex::TRegParseResult second = murmex::ParseRegFile(murmex::FormatRegFile(kKey, first.Values), kKey);
    if (!second.Parsed || second.Values != first.Values)
        __builtin_trap();
    return 0;
}
