#pragma once
// The two Unicode forms the program meets: UTF-16 inside, UTF-8 at the edge (file names, the registry file,
// standard output, the JSON lines). One walk over UTF-8 for every reader, so that all agree on what is
// broken.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace murmex {

// U+FFFD, what a broken sequence or a lone surrogate becomes.
inline constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Broken sequences become U+FFFD, one for each byte that starts none.
std::u16string Utf8ToUtf16(std::string_view text);
// Nothing when the text is not well-formed UTF-8 (a file that breaks it is more likely damaged than meant).
std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view text);

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when it is broken (a bad lead
// or continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut off at the end).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
// Where text can be cut at or before at without splitting a character: back over continuation bytes.
std::size_t Utf8CutBefore(std::string_view text, std::size_t at);

} // namespace murmex
