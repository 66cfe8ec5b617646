#include "ui/console/FormatRange.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <vector>

namespace murmex {
namespace {

// Runs fn over the formats of every piece of start..end and writes each piece back.
template <typename Fn> void ForEachFormatIn(QTextDocument& document, int start, int end, Fn fn) {
    struct TPiece {
        int Start, End;
        QTextCharFormat Format;
    };
    std::vector<TPiece> pieces;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                pieces.push_back({from, to, fragment.charFormat()});
        }
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (TPiece& piece : pieces) {
        fn(piece.Format);
        cursor.setPosition(piece.Start);
        cursor.setPosition(piece.End, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.Format);
    }
    cursor.endEditBlock();
}

} // namespace

void SetFontOfRange(QTextDocument& document, int start, int end, const QFont& font, bool sizeOnly) {
    ForEachFormatIn(document, start, end, [&](QTextCharFormat& format) {
        if (font.pointSizeF() > 0)
            format.setFontPointSize(font.pointSizeF());
        if (sizeOnly)
            return;
        format.setFontFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
        format.setFontFixedPitch(font.fixedPitch());
        format.setFontStyleHint(font.styleHint());
        format.setFontWeight(font.weight());
        format.setFontItalic(font.italic());
        format.setFontStrikeOut(font.strikeOut());
        format.setFontUnderline(font.underline() || format.isAnchor());
    });
}

void SetColorOfRange(QTextDocument& document, int start, int end, const std::optional<QColor>& color) {
    ForEachFormatIn(document, start, end, [&](QTextCharFormat& format) {
        if (color)
            format.setForeground(*color);
        else
            format.clearForeground();
    });
}

void SetLinkOfRange(QTextDocument& document, int start, int end, bool link) {
    ForEachFormatIn(document, start, end, [&](QTextCharFormat& format) {
        format.setAnchor(link);
        if (!link)
            format.clearProperty(QTextFormat::AnchorHref);
        format.setFontUnderline(link);
    });
}

} // namespace murmex
