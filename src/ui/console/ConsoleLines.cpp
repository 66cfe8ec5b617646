#include "ui/console/ConsoleLines.h"

#include "ui/qt/ColorRef.h"

#include "persist/HistoryLog.h"
#include "ui/console/ConsoleText.h"
#include "ui/console/ConsoleUrl.h"
#include "ui/console/DocumentRebuild.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace murmex {
namespace {

// Marks a paragraph that continues the line above it.
constexpr int kContinuationProperty = QTextFormat::UserProperty + 1;

// A line of its writers holds a few formats (stamp, nick, its link, text, an address or two): a console
// below this many per line never needs a rebuild, and one flooded with new colours rebuilds once in some
// hundreds of lines.
constexpr int kFormatsPerLine = 8;
constexpr int kFormatsAlways = 256;

} // namespace

QColor ConsoleColor(std::uint32_t color, bool* automatic) {
    const bool isAuto =
        color == kColorWindowText || color == kColorDefault || (color & 0xFF000000) == 0x80000000;
    if (automatic != nullptr)
        *automatic = isAuto;
    return FromColorRef(color);
}

TConsoleLines::TConsoleLines(QTextEdit& view) : FView(view), FColors(view) {}

QTextCharFormat TConsoleLines::PartFormat(std::uint32_t color, bool link, const QString& href) {
    QTextCharFormat format;
    FColors.Apply(format, color);
    if (link) {
        format.setAnchor(true);
        format.setAnchorHref(href);
        format.setFontUnderline(true);
    }
    return format;
}

void TConsoleLines::PaletteChanged() {
    FColors.PaletteChanged(*FView.document());
}

int TConsoleLines::LineCount() const {
    if (!FHasLines && FView.document()->isEmpty())
        return 0;
    return FView.document()->blockCount();
}

bool TConsoleLines::IsContinuationLine(int index) const {
    if (index < 0 || index >= LineCount())
        return false;
    return FView.document()->findBlockByNumber(index).blockFormat().boolProperty(kContinuationProperty);
}

qreal TConsoleLines::ContinuationIndent() const {
    // About the width of a time stamp's hours and minutes: plainly in from the edge at any font size.
    if (FIndent < 0)
        FIndent = QFontMetricsF(FView.font()).horizontalAdvance(QStringLiteral("00:00"));
    return FIndent;
}

// A line's first row hangs out to the left edge, every further row (wrapped, or after a line break inside
// the line) stands in by the indent.
QTextBlockFormat TConsoleLines::LineFormat(bool continuation) const {
    QTextBlockFormat format;
    const qreal indent = ContinuationIndent();
    format.setLeftMargin(indent);
    format.setTextIndent(continuation ? 0 : -indent);
    // The line's own direction, never one its first strong letter chooses: a peer's text could otherwise
    // turn the whole line around, stamp and nick included.
    format.setLayoutDirection(FView.layoutDirection());
    if (continuation)
        format.setProperty(kContinuationProperty, true);
    return format;
}

QString TConsoleLines::Line(int index) const {
    if (index < 0 || index >= LineCount())
        return {};
    return FView.document()->findBlockByNumber(index).text();
}

int TConsoleLines::AddLine(std::span<const TConsolePart> parts) {
    QTextDocument* document = FView.document();
    // One cursor stays at the end: placing a new one there asks the layout for its x position each time.
    if (FEnd.isNull() || FEnd.document() != document || FEnd.position() != TextLength()) {
        FEnd = QTextCursor(document);
        FEnd.movePosition(QTextCursor::End);
    }
    QTextCursor& cursor = FEnd;
    cursor.beginEditBlock();
    if (FHasLines || !document->isEmpty())
        cursor.insertBlock(LineFormat(false), QTextCharFormat());
    else
        cursor.setBlockFormat(LineFormat(false));
    const int first = cursor.position();
    for (const TConsolePart& part : parts)
        InsertPart(cursor, part);
    FHasLines = true;
    cursor.endEditBlock();
    return first;
}

void TConsoleLines::InsertPart(QTextCursor& cursor, const TConsolePart& part) {
    // Remote text may carry any line break convention and characters that mean structure to the document;
    // neither may change what the console shows beyond plain lines of text.
    bool first = true;
    for (const QString& row : SplitConsoleText(part.Text)) {
        if (!first)
            cursor.insertBlock(LineFormat(true), QTextCharFormat());
        first = false;
        InsertText(cursor, row, part);
    }
}

void TConsoleLines::InsertText(QTextCursor& cursor, const QString& text, const TConsolePart& part) {
    if (text.isEmpty())
        return;
    if (part.Link || !FAutoUrlDetect) {
        cursor.insertText(text, PartFormat(part.Color, part.Link, QString()));
        return;
    }
    const QTextCharFormat plain = PartFormat(part.Color, false, QString());
    qsizetype done = 0;
    for (const TConsoleUrl& url : FindConsoleUrls(text)) {
        if (url.Start > done)
            cursor.insertText(text.mid(done, url.Start - done), plain);
        cursor.insertText(text.mid(url.Start, url.Length), PartFormat(part.Color, true, url.Href));
        done = url.Start + url.Length;
    }
    if (done < text.size())
        cursor.insertText(text.mid(done), plain);
}

void TConsoleLines::DeleteFirstLines(int count) {
    if (count <= 0 || LineCount() == 0)
        return;
    QTextDocument* document = FView.document();
    QTextCursor cursor(document);
    if (count >= LineCount()) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        FHasLines = false;
        return;
    }
    const QTextBlock kept = document->findBlockByNumber(count);
    // The line that becomes the first would take the format of the first one removed: a continuation line
    // must stay indented even when the line it continued is gone.
    const QTextBlockFormat format = kept.blockFormat();
    cursor.beginEditBlock(); // one change for the views: the cut and the kept line's format
    cursor.setPosition(kept.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (cursor.blockFormat() != format)
        cursor.setBlockFormat(format);
    cursor.endEditBlock();
}

bool TConsoleLines::FormatsPastBound() const {
    const int bound = std::max({kFormatsAlways, kFormatsPerLine * LineCount(), 2 * FFormatsKept});
    return FBatchDepth == 0 && FView.document()->allFormats().size() > bound;
}

void TConsoleLines::GiveBackFormats() {
    if (FBatchDepth > 0)
        return; // a rebuild inside an open edit would be undone by its end
    QTextDocument* document = FView.document();
    RebuildDocument(*document);
    FEnd = QTextCursor();
    FFormatsKept = static_cast<int>(document->allFormats().size());
}

void TConsoleLines::BeginBatch() {
    if (FBatchDepth++ == 0)
        QTextCursor(FView.document()).beginEditBlock();
}

void TConsoleLines::EndBatch() {
    if (FBatchDepth > 0 && --FBatchDepth == 0)
        QTextCursor(FView.document()).endEditBlock();
}

void TConsoleLines::Clear() {
    // A batch still open (a clear command that was queued before the batch's end) closes around it.
    const int batchDepth = FBatchDepth;
    if (batchDepth > 0) {
        FBatchDepth = 1;
        EndBatch();
    }
    FView.clear();
    FHasLines = false;
    FFormatsKept = 0;
    if (batchDepth > 0) {
        BeginBatch();
        FBatchDepth = batchDepth;
    }
}

QString TConsoleLines::Text() const {
    QString text;
    if (LineCount() == 0)
        return text;
    const QTextDocument* document = FView.document();
    text.reserve(document->characterCount() + LineCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin())
            text += QStringLiteral("\r\n");
        text += block.text();
    }
    return text;
}

int TConsoleLines::TextLength() const {
    return FView.document()->characterCount() - 1;
}

QByteArray TConsoleLines::ToPlainTextBytes() const {
    QByteArray out;
    const int lines = LineCount();
    const QString indent =
        QString::fromLatin1(THistoryLog::kContinuationIndent.data(),
                            static_cast<qsizetype>(THistoryLog::kContinuationIndent.size()));
    for (int i = 0; i < lines; ++i) {
        QString line = Line(i);
        line.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n") + indent);
        // What the console shows as a replaced control character is "?" in a file, as in the history.
        line.replace(QChar(QChar::ReplacementCharacter), u'?');
        if (IsContinuationLine(i))
            out += indent.toUtf8();
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

} // namespace murmex
