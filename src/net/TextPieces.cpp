/*
 * Cuts a message into pieces bounded by their encoded size, and finds which stretch of the Unicode
 * text each piece stands for. Both splitters take pieces off the front until nothing is left, so
 * an empty text gives none. The way back compares byte totals alone, so it needs the pieces in
 * order and the codec that encoded them.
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
        // A surrogate pair must not straddle two pieces: its high half moves on to the next one.
        if (count < text.size() && IsHighSurrogate(text[count - 1]))
            --count;
        std::string encoded = codec.Encode(text.substr(0, count));
        while (encoded.size() > kPieceBytes && count > 1) {
            // Each character takes at most two bytes in the Windows code pages: drop enough at once.
            const std::size_t excess = encoded.size() - kPieceBytes;
            // With 10 bytes too many, 5 characters go. At least one goes each time, or an excess
            // of 1 would loop forever, and at least one stays, so the text always advances.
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

std::vector<std::u16string> UnicodeOfPieces(std::u16string_view text, const std::vector<std::string>& pieces,
                                            const TAnsiCodec& codec) {
    std::vector<std::u16string> out;
    std::size_t bytes = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        bytes += pieces[i].size();
        // The last piece takes all that remains, whatever its byte count.
        std::size_t to = text.size();
        if (i + 1 < pieces.size()) {
            // The shortest prefix whose encoding holds this many bytes; encodings only grow with the text.
            std::size_t low = from, high = text.size();
            while (low < high) {
                const std::size_t mid = low + (high - low) / 2;
                if (codec.Encode(text.substr(0, mid)).size() >= bytes)
                    high = mid;
                else
                    low = mid + 1;
            }
            to = low;
            // A border inside a surrogate pair moves past its low half.
            if (to > from && to < text.size() && IsHighSurrogate(text[to - 1]))
                ++to;
        }
        out.emplace_back(text.substr(from, to - from));
        from = to;
    }
    return out;
}

} // namespace murmex
