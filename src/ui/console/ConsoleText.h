#pragma once
// The text of one piece of a console line as the document may take it: cut into the rows that its line
// breaks start, with every character the document would read as a paragraph, a frame or an embedded object
// made a replacement character. Needs Qt's strings only, no window.
#include <QString>

#include <vector>

namespace murmex {

// The rows of text: CR LF, CR, LF and the paragraph separator each end one; none of them holds a line break
// or a character the document takes for structure (U+FDD0, U+FDD1, U+FFFC become U+FFFD).
std::vector<QString> SplitConsoleText(const QString& text);

} // namespace murmex
