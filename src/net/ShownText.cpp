#include "net/ShownText.h"

namespace murmex {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool IsControl(char16_t unit) {
    return unit < 0x20 || unit == 0x7F;
}

bool IsIsolateInitiator(char32_t c) {
    return c >= 0x2066 && c <= 0x2068;
}

// Right-to-left scripts (Hebrew, Arabic, Syriac, Thaana, N'Ko and their presentation forms, the historic
// scripts above U+10800) and the explicit bidirectional marks and controls. A few neutral characters in
// those blocks are caught too; isolating them changes nothing.
bool AffectsDirection(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x061C || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The code point at i (a lone surrogate stands for itself) and how many units it takes.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t& units) {
    const char16_t high = text[i];
    if (high >= 0xD800 && high <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        units = 2;
        return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    units = 1;
    return high;
}

std::u16string Replaced(std::u16string_view text, bool keepBreaks) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (keepBreaks && unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        // Line and paragraph separators end a line as surely as CR and LF do.
        const bool isBreak = unit == u'\r' || unit == u'\n' || unit == 0x2028 || unit == 0x2029;
        if (isBreak)
            out += keepBreaks ? u'\n' : kReplacement;
        else if (IsControl(unit) && !(keepBreaks && unit == u'\t'))
            out += kReplacement;
        else
            out += unit;
    }
    return out;
}

} // namespace

std::u16string IsolatedPiece(std::u16string_view piece) {
    bool affects = false;
    std::size_t units = 1;
    for (std::size_t i = 0; i < piece.size() && !affects; i += units)
        affects = AffectsDirection(CodePointAt(piece, i, units));
    if (!affects)
        return std::u16string(piece);
    std::u16string out;
    out.reserve(piece.size() + 4);
    out += kFirstStrongIsolate;
    int open = 0;
    for (const char16_t unit : piece) {
        if (IsIsolateInitiator(unit)) {
            ++open;
        } else if (unit == kPopDirectionalIsolate) {
            // A pop without its own opening would close our isolate and let the rest of the piece out.
            if (open == 0) {
                out += kReplacement;
                continue;
            }
            --open;
        }
        out += unit;
    }
    // Unclosed isolates of the piece would take our closing pop; embeddings and overrides end with it.
    out.append(static_cast<std::size_t>(open), kPopDirectionalIsolate);
    out += kPopDirectionalIsolate;
    return out;
}

std::u16string ShownField(std::u16string_view field) {
    return IsolatedPiece(Replaced(field, false));
}

std::u16string ShownText(std::u16string_view text) {
    const std::u16string plain = Replaced(text, true);
    std::u16string out;
    out.reserve(plain.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = plain.find(u'\n', start);
        out += IsolatedPiece(std::u16string_view(plain).substr(start, end - start));
        if (end == std::u16string::npos)
            return out;
        out += u'\n';
        start = end + 1;
    }
}

} // namespace murmex
