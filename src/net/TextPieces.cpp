/*
 * Both cutters take pieces off the front until nothing is left, removing just what each piece
 * covered. Conference text is measured after encoding, private text arrives encoded.
 */
#include "net/TextPieces.h"

#include <algorithm>

namespace murmex {

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

std::vector<std::string> SplitConferenceText(std::u16string_view text, const TAnsiCodec& codec) {
    std::vector<std::string> pieces;
    while (!text.empty()) {
        std::size_t count = std::min(text.size(), kPieceChars);
        // With a high surrogate as unit 450 of a longer text, the piece takes 449 and the pair
        // goes whole into the next.
        if (count < text.size() && IsHighSurrogate(text[count - 1]))
            --count;
        std::string encoded = codec.Encode(text.substr(0, count));
        while (encoded.size() > kPieceBytes && count > 1) {
            // Each character takes at most two bytes in the Windows code pages: drop enough at once.
            const std::size_t excess = encoded.size() - kPieceBytes;
            // For 450 two-byte characters, 900 bytes are 450 too many, so 225 characters go and
            // 450 bytes remain. An excess of one still drops a character, and one always stays, so
            // both loops advance.
            count -= std::min(count - 1, std::max<std::size_t>(1, excess / 2));
            if (IsHighSurrogate(text[count - 1]) && count > 1)
                --count;
            encoded = codec.Encode(text.substr(0, count));
        }
        pieces.push_back(std::move(encoded));
        text.remove_prefix(count);
    }
    return pieces;
}

std::vector<std::string> SplitPrivateText(std::string_view ansi, const TAnsiCodec& codec) {
    std::vector<std::string> pieces;
    while (!ansi.empty()) {
        std::string_view piece = codec.CutToBytes(ansi, kPieceBytes);
        if (piece.empty())
            piece = ansi.substr(0, 1); // cannot happen with a 450-byte room; never loop forever
        pieces.emplace_back(piece);
        ansi.remove_prefix(piece.size());
    }
    return pieces;
}

} // namespace murmex
