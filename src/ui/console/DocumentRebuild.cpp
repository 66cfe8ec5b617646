#include "ui/console/DocumentRebuild.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace murmex {
namespace {

struct TPiece {
    QString Text;
    QTextCharFormat Format;
};

struct TParagraph {
    QTextBlockFormat Format;
    QTextCharFormat CharFormat; // the paragraph mark's own
    std::vector<TPiece> Pieces;
};

} // namespace

void RebuildDocument(QTextDocument& document) {
    // The copies share their formats' data, which outlives the document's collection.
    std::vector<TParagraph> paragraphs;
    paragraphs.reserve(static_cast<std::size_t>(document.blockCount()));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TParagraph& paragraph = paragraphs.emplace_back();
        paragraph.Format = block.blockFormat();
        paragraph.CharFormat = block.charFormat();
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment fragment = it.fragment(); fragment.isValid())
                paragraph.Pieces.push_back({fragment.text(), fragment.charFormat()});
    }
    // Only clearing empties the format collection; removing text never does.
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (const TParagraph& paragraph : paragraphs) {
        if (first) {
            cursor.setBlockFormat(paragraph.Format);
            cursor.setBlockCharFormat(paragraph.CharFormat);
            first = false;
        } else {
            cursor.insertBlock(paragraph.Format, paragraph.CharFormat);
        }
        // A fragment holds no paragraph break, so the text goes in as it stands.
        for (const TPiece& piece : paragraph.Pieces)
            cursor.insertText(piece.Text, piece.Format);
    }
    cursor.endEditBlock();
}

} // namespace murmex
