#pragma once
// Character formats changed over a stretch of a document piece by piece, so that each piece keeps the rest
// of its own format: its colour and link effect when the font changes, its font when the colour does.
#include <QFont>
#include <QTextCharFormat>

#include <functional>

class QTextDocument;

namespace murmex {

// change sees the format of every piece of start..end and says whether it changed it; only the pieces it
// changed are written back, in one edit of the document.
void ChangeFormatsOfRange(QTextDocument& document, int start, int end,
                          const std::function<bool(QTextCharFormat&)>& change);
// The font's name, size and style (or its size alone) for the characters start..end.
void SetFontOfRange(QTextDocument& document, int start, int end, const QFont& font, bool sizeOnly);
// The link effect: underlined and clickable, or plain text again (without an address).
void SetLinkOfRange(QTextDocument& document, int start, int end, bool link);

} // namespace murmex
