#pragma once
// The cutting of long texts into datagram-sized pieces.
#include "platform/AnsiCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace murmex {

// The longest text that one datagram carries, and the number of characters a conference piece holds.
inline constexpr std::size_t kPieceChars = 450;
inline constexpr std::size_t kPieceBytes = 450;

// A conference text in pieces of at most 450 UTF-16 characters that each encode to at most 450 bytes:
// a piece whose encoding would not fit is made shorter, never split inside a surrogate pair, so nothing
// of the text is lost. An empty text gives no pieces.
std::vector<std::string> SplitConferenceText(std::u16string_view text, const TAnsiCodec& codec);
// An encoded private text in pieces of at most 450 bytes, never ending in the first half of a double-byte
// character.
std::vector<std::string> SplitPrivateText(std::string_view ansi, const TAnsiCodec& codec);
// The text each encoded piece came from, for the extension port: the pieces are cut where the text's
// encoding reaches their byte counts, never inside a surrogate pair. Their concatenation is the text.
std::vector<std::u16string> UnicodeOfPieces(std::u16string_view text, const std::vector<std::string>& pieces,
                                            const TAnsiCodec& codec);

} // namespace murmex
