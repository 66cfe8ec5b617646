#pragma once
// How a nick, recipient or message text from the network is shown in a console. A peer chooses every byte
// of it, so none of it may pass for a line of its own, move the stamp or nick of its line, or carry a
// terminal's control sequence into a saved session.
#include <string>
#include <string_view>

namespace murmex {

// A nick, recipient or font name: one line. Line breaks and other control characters (below U+0020, and
// U+007F) become U+FFFD; isolated as IsolatedPiece does.
std::u16string ShownField(std::u16string_view field);

// A message text: its line breaks (CR LF, CR, LF) become "\n", which the console shows as continuation
// lines of the message; tab stays; other control characters become U+FFFD. Each line is isolated as
// IsolatedPiece does.
std::u16string ShownText(std::u16string_view text);

// A piece that holds right-to-left letters or bidirectional controls is wrapped in FIRST STRONG ISOLATE
// ... POP DIRECTIONAL ISOLATE, with its own isolates balanced, so it cannot reorder the text around it (an
// override U+202E in a nick would otherwise run over the rest of the line). Other pieces stay as they are.
std::u16string IsolatedPiece(std::u16string_view piece);

} // namespace murmex
