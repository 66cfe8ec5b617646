/*
 * The recipient is cut off at the first colon and blanks are trimmed from the ends. RecipientOf
 * and BodyOf both go through SplitRecipient, so they agree on where the cut lies.
 */
#include "net/RecipientPrefix.h"

namespace murmex {

namespace {

template <typename TChar> bool IsTrimmed(TChar c) {
    return static_cast<unsigned>(c) <= 32;
}

// Text of blanks alone moves first up to last and gives an empty view. The result points into the
// caller's characters.
template <typename TView> TView TrimView(TView text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmed(text[first]))
        ++first;
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

std::u16string TrimText(std::u16string_view text) {
    return std::u16string(TrimView(text));
}

std::string TrimAnsi(std::string_view text) {
    // Bytes, not chars: a byte above 127 is not a blank.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return std::string(text.substr(first, last - first));
}

TRecipientSplit SplitRecipient(std::u16string_view text) {
    TRecipientSplit split;
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos)
        return split;
    split.Recipient = TrimText(text.substr(0, colon));
    // In "bob: hi" the colon is at 3, so the body starts at 4, then 5 past the blank. For "bob:"
    // it equals the text's size, which substr still accepts.
    split.BodyStart = colon + 1;
    if (split.BodyStart < text.size() && text[split.BodyStart] == u' ')
        ++split.BodyStart;
    return split;
}

std::u16string RecipientOf(std::u16string_view text) {
    return SplitRecipient(text).Recipient;
}

std::u16string BodyOf(std::u16string_view text) {
    return TrimText(text.substr(SplitRecipient(text).BodyStart));
}

} // namespace murmex
