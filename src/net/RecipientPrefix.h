#pragma once
// The recipient prefix of an editor text ("nick: message") and the trimming of texts.
#include <string>
#include <string_view>

namespace murmex {

// Characters 0..32 removed at both ends.
std::u16string TrimText(std::u16string_view text);
std::string TrimAnsi(std::string_view text);

// The recipient prefix: everything before the first ":", trimmed; the body starts after the colon and one
// blank that may follow it. Without a colon the recipient is empty and the body is the whole text.
struct TRecipientSplit {
    std::u16string Recipient;
    std::size_t BodyStart = 0; // 0-based index of the body's first character
};
TRecipientSplit SplitRecipient(std::u16string_view text);
std::u16string RecipientOf(std::u16string_view text);
// The body, trimmed.
std::u16string BodyOf(std::u16string_view text);

} // namespace murmex
