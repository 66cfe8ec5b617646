/*
 * Converts text between UTF-8 and UTF-16 and finds sequence boundaries in UTF-8. DecodeAt alone
 * judges whether a sequence is well formed; the lenient and strict conversions share one loop over
 * it, and Utf8SequenceLength passes its verdict on. Encoding to UTF-8 does not fail: a surrogate
 * without a partner becomes U+FFFD.
 */
#include "platform/Utf8.h"

namespace murmex {
namespace {

struct TUtf8Char {
    char32_t Char = 0;
    std::size_t Length = 0; // 0: broken
};

// at must be below text.size(). A broken sequence is told by its Length, because a Char of 0 is
// also a real character.
TUtf8Char DecodeAt(std::string_view text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    const int extra = b < 0x80             ? 0
                      : (b & 0xE0) == 0xC0 ? 1
                      : (b & 0xF0) == 0xE0 ? 2
                      : (b & 0xF8) == 0xF0 ? 3
                                           : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size())
        return {};
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // Each continuation byte adds six bits: E2 82 AC goes through 0x2 and 0x82 to 0x20AC, the euro
    // sign.
    for (int k = 1; k <= extra; ++k) {
        const auto cont = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
        if ((cont & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (cont & 0x3F);
    }
    // The least character that needs each length: C0 80 would give 0, which is below 0x80, and is
    // refused as overlong.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, static_cast<std::size_t>(extra) + 1};
}

// A broken sequence ends a strict decode, and becomes U+FFFD for its first byte otherwise.
bool DecodeUtf8(std::string_view text, std::u16string& out, bool strict) {
    // No sequence yields more UTF-16 units than it has bytes, so this is room enough.
    out.reserve(out.size() + text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const TUtf8Char decoded = DecodeAt(text, i);
        if (decoded.Length == 0) {
            if (strict)
                return false;
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding resumes at the very next one: E2 82 41 gives
            // U+FFFD twice and then "A".
            ++i;
            continue;
        }
        i += decoded.Length;
        char32_t c = decoded.Char;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return true;
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    DecodeUtf8(text, out, false);
    return out;
}

std::optional<std::u16string> Utf8ToUtf16Strict(std::string_view text) {
    std::u16string out;
    if (!DecodeUtf8(text, out, true))
        return std::nullopt;
    return out;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    return DecodeAt(text, at).Length;
}

// Steps back from a continuation byte to the first byte of its sequence: in E2 82 AC, 2 becomes 0.
// An at of text.size() or more comes back unchanged.
std::size_t Utf8CutBefore(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

} // namespace murmex
