// Any bytes on the extension port: the parser gives one result and reads nothing past what arrived, and
// whatever it accepts goes through the joiner and the content decoders.
#include "net/ExtensionDatagram.h"
#include "net/ExtensionJoiner.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    murmex::TExtensionJoiner joiner;
    // The input as a run of datagrams, each led by a two-byte length, so that joining is reached too.
    std::size_t at = 0;
    long long now = 0;
    while (at + 2 <= size) {
        std::size_t length = static_cast<std::size_t>(data[at] | (data[at + 1] << 8)) % 1400;
        at += 2;
        if (length > size - at)
            length = size - at;
        std::vector<std::uint8_t> copy(data + at, data + at + length); // exactly what arrived, for ASan
        at += length;
        murmex::TExtensionDatagram parsed;
        if (murmex::ParseExtensionDatagram(copy.data(), copy.size(), parsed) != murmex::TExtensionParse::Ok)
            continue;
        if (murmex::BuildExtensionDatagram(parsed) != copy)
            __builtin_trap(); // what parses builds back to the same bytes
        now += 700;
        if (auto joined = joiner.Add(parsed, now)) {
            (void)murmex::DecodeExtensionText(joined->Content);
            // A key read from a hello or beacon is the key they carry again when sent on.
            if (auto hello = murmex::DecodeExtensionHello(joined->Content); hello && hello->Key)
                if (murmex::DecodeExtensionHello(murmex::EncodeExtensionHello(*hello))->Key != hello->Key)
                    __builtin_trap();
            if (auto beacon = murmex::DecodeExtensionBeacon(joined->Content); beacon && beacon->Key)
                if (murmex::DecodeExtensionBeacon(murmex::EncodeExtensionBeacon(*beacon))->Key != beacon->Key)
                    __builtin_trap();
        }
        if (joiner.HeldBytes() > murmex::TExtensionJoiner::kMaxHeldBytes + murmex::kExtensionMaxBody ||
            joiner.HeldMessages() > murmex::TExtensionJoiner::kMaxHeldMessages)
            __builtin_trap();
    }
    return 0;
}
