#pragma once
// Marks, in the message editor, the characters the code page in use cannot carry: they would arrive as "?".
// The marks are layout formats of the highlighter, so the text, the undo history and the caret stay as they
// were, and only the paragraph that changed is looked at again.
#include <QSyntaxHighlighter>

namespace murmex {

class TAnsiCodec;

class TCodePageMarker : public QSyntaxHighlighter {
    Q_OBJECT
public:
    TCodePageMarker(QTextDocument* document, const TAnsiCodec& codec);

    const TAnsiCodec& Codec() const { return *FCodec; }
    // The session chooses its page after the window exists.
    void SetCodec(const TAnsiCodec& codec);

protected:
    void highlightBlock(const QString& text) override;

private:
    const TAnsiCodec* FCodec;
};

} // namespace murmex
