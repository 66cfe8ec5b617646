#pragma once
// Character formats changed over a stretch of a document piece by piece, so that each piece keeps the rest
// of its own format: its colour and link effect when the font changes, its font when the colour does.
#include <QColor>
#include <QFont>

#include <optional>

class QTextDocument;

namespace murmex {

// The font's name, size and style (or its size alone) for the characters start..end.
void SetFontOfRange(QTextDocument& document, int start, int end, const QFont& font, bool sizeOnly);
// No colour: the view's own text colour.
void SetColorOfRange(QTextDocument& document, int start, int end, const std::optional<QColor>& color);
// The link effect: underlined and clickable, or plain text again (without an address).
void SetLinkOfRange(QTextDocument& document, int start, int end, bool link);

} // namespace murmex
