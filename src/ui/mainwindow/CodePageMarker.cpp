/*
 * Scans each paragraph Qt hands over for runs the codec cannot carry; a different codec rescans
 * the whole document.
 */
#include "ui/mainwindow/CodePageMarker.h"

#include "platform/AnsiCodec.h"

namespace murmex {

// Only the codec's address is kept, so the codec must outlive this object.
TCodePageMarker::TCodePageMarker(QTextDocument* document, const TAnsiCodec& codec)
    : QSyntaxHighlighter(document), FCodec(&codec) {}

void TCodePageMarker::SetCodec(const TAnsiCodec& codec) {
    if (FCodec == &codec)
        return;
    FCodec = &codec;
    rehighlight();
}

void TCodePageMarker::highlightBlock(const QString& text) {
    QTextCharFormat mark;
    mark.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.setUnderlineColor(Qt::red);
    const auto size = static_cast<int>(text.size());
    for (int i = 0; i < size;) {
        if (FCodec->Carries(text[i].unicode())) {
            ++i;
            continue;
        }
        // If only units 2 and 3 fail, i stops at 4 and one mark covers both.
        const int start = i;
        while (i < size && !FCodec->Carries(text[i].unicode()))
            ++i;
        setFormat(start, i - start, mark);
    }
}

} // namespace murmex
