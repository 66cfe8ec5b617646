#pragma once
// The built-in table of the 40 settings: each row is one short definition "kind/key/default", so every key
// and default is written down once, and the parsers that read a definition.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace murmex {

class TAnsiCodec;

enum TConfigKind : std::uint8_t { ckInteger = 0, ckBoolean = 1, ckString = 2 };

struct TDefaultSetting {
    std::uint8_t Id;
    const char* Definition; // "I/udp_port/9567": kind letter, "/", key, "/", default (may be empty)
};

inline constexpr int kConfigCount = 46;
extern const std::array<TDefaultSetting, kConfigCount> DefaultSettings;

// "B" boolean, "I" integer, any other letter (or none) text.
TConfigKind KindOf(std::string_view definition);
// From the third character up to the next "/" (or the end).
std::string NameOf(std::string_view definition);
// The text after the second "/" as a signed decimal; 0 when it is not one.
std::int32_t DefaultIntOf(std::string_view definition);
// False only when the default starts with "0".
bool DefaultBoolOf(std::string_view definition);
// The text after the second "/", widened through the code page.
std::u16string DefaultStrOf(std::string_view definition, const TAnsiCodec& codec);

} // namespace murmex
