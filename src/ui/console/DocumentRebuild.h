#pragma once
// A document written anew from its own paragraphs, pieces and formats, so that it gives back the character
// formats no text of it uses any more: a QTextDocument otherwise keeps every format it ever held.
class QTextDocument;

namespace murmex {

// The same text at the same positions, in the same block and character formats; every cursor on the
// document ends at its start, and the undo history goes.
void RebuildDocument(QTextDocument& document);

} // namespace murmex
