/*
 * Rewrites character formats in two passes: ChangeFormatsOfRange first walks the fragments under
 * the range and collects changed copies of their formats, then applies them through a cursor.
 * SetFontOfRange and SetLinkOfRange only supply the callback for it. They edit a copy of each
 * piece's own format, so the properties they leave alone survive.
 */
#include "ui/console/FormatRange.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <vector>

namespace murmex {

void ChangeFormatsOfRange(QTextDocument& document, int start, int end,
                          const std::function<bool(QTextCharFormat&)>& change) {
    struct TPiece {
        int Start, End;
        QTextCharFormat Format;
    };
    // Collected first, because setting a format can split and join fragments while the walk is
    // still using them; the positions hold, since no text moves.
    std::vector<TPiece> pieces;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            QTextCharFormat format = fragment.charFormat();
            // The overlap is cut to the range: for 5..12, a fragment over 0..8 gives 5..8. An
            // empty overlap never reaches change.
            if (from < to && change(format))
                pieces.push_back({from, to, std::move(format)});
        }
    }
    if (pieces.empty())
        return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const TPiece& piece : pieces) {
        cursor.setPosition(piece.Start);
        cursor.setPosition(piece.End, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.Format);
    }
    cursor.endEditBlock();
}

void SetFontOfRange(QTextDocument& document, int start, int end, const QFont& font, bool sizeOnly) {
    ChangeFormatsOfRange(document, start, end, [&](QTextCharFormat& format) {
        // A font sized in pixels reports -1 here, and the text then keeps its size.
        if (font.pointSizeF() > 0)
            format.setFontPointSize(font.pointSizeF());
        if (sizeOnly)
            return true;
        format.setFontFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
        format.setFontFixedPitch(font.fixedPitch());
        format.setFontStyleHint(font.styleHint());
        format.setFontWeight(font.weight());
        format.setFontItalic(font.italic());
        format.setFontStrikeOut(font.strikeOut());
        // A link keeps its underline whatever the font says.
        format.setFontUnderline(font.underline() || format.isAnchor());
        return true;
    });
}

void SetLinkOfRange(QTextDocument& document, int start, int end, bool link) {
    ChangeFormatsOfRange(document, start, end, [&](QTextCharFormat& format) {
        format.setAnchor(link);
        if (!link)
            format.clearProperty(QTextFormat::AnchorHref);
        format.setFontUnderline(link);
        return true;
    });
}

} // namespace murmex
