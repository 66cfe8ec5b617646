#include "ui/console/RichConsole.h"

#include "ui/qt/ColorRef.h"

#include "persist/HistoryLog.h"
#include "ui/console/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace murmex {
namespace {

// The addresses that are shown as links and may be opened; a peer's "file:" or "javascript:" stays text.
const QRegularExpression& UrlPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:(?:https?|ftp)://|mailto:|www\.)[^\s<>"'{}|\\^`\[\]\x{2028}\x{2029}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

qsizetype TrimUrlEnd(const QString& text, qsizetype start, qsizetype length) {
    static const QString kTrailing = QStringLiteral(".,;:!?)'");
    while (length > 0 && kTrailing.contains(text.at(start + length - 1)))
        --length;
    return length;
}

QString HrefOf(const QString& url) {
    return url.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + url : url;
}

// Marks a paragraph that continues the line above it.
constexpr int kContinuationProperty = QTextFormat::UserProperty + 1;

// Remote text may carry any line break convention and characters that mean "embedded object" to the
// document; neither may change what the console shows beyond plain lines of text.
QString NormalizeText(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
    text.replace(QChar(QChar::ObjectReplacementCharacter), QChar(QChar::ReplacementCharacter));
    return text;
}

QTextCharFormat PartFormat(std::uint32_t color, bool link, const QString& href) {
    QTextCharFormat format;
    bool automatic = false;
    const QColor qcolor = TRichConsole::ColorOf(color, &automatic);
    if (!automatic)
        format.setForeground(qcolor);
    if (link) {
        format.setAnchor(true);
        format.setAnchorHref(href);
        format.setFontUnderline(true);
    }
    return format;
}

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

TRichConsole::TRichConsole(QWidget* parent) : QTextEdit(parent) {
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setMouseTracking(true);
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this, &TRichConsole::OnScrollAction);
    connect(bar, &QAbstractSlider::sliderPressed, this, [this] {
        FAnchor.Active = false;
        emit VScroll(sbThumbTrack);
    });
    connect(bar, &QAbstractSlider::rangeChanged, this, [this] { RestoreAnchor(); });
    connect(document(), &QTextDocument::contentsChanged, this, [this] { FAnchor.Active = false; });
    connect(bar, &QAbstractSlider::sliderReleased, this, [this] {
        emit VScroll(sbThumbPosition);
        emit VScroll(sbEndScroll);
    });
}

QColor TRichConsole::ColorOf(std::uint32_t color, bool* automatic) {
    const bool isAuto =
        color == kColorWindowText || color == kColorDefault || (color & 0xFF000000) == 0x80000000;
    if (automatic != nullptr)
        *automatic = isAuto;
    return FromColorRef(color);
}

void TRichConsole::OnScrollAction(int action) {
    FAnchor.Active = false; // the user moves the view: it is no longer the one before the resize
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        emit VScroll(sbLineDown);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        emit VScroll(sbLineUp);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        emit VScroll(sbPageDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        emit VScroll(sbPageUp);
        break;
    case QAbstractSlider::SliderToMinimum:
        emit VScroll(sbTop);
        break;
    case QAbstractSlider::SliderToMaximum:
        emit VScroll(sbBottom);
        break;
    case QAbstractSlider::SliderMove:
        // A drag of the box, or the wheel (which moves the box without holding it).
        emit VScroll(verticalScrollBar()->isSliderDown() ? sbThumbTrack : sbThumbPosition);
        break;
    default:
        break;
    }
}

int TRichConsole::LineCount() const {
    if (!FHasLines && document()->isEmpty())
        return 0;
    return document()->blockCount();
}

bool TRichConsole::IsContinuationLine(int index) const {
    if (index < 0 || index >= LineCount())
        return false;
    return document()->findBlockByNumber(index).blockFormat().boolProperty(kContinuationProperty);
}

qreal TRichConsole::ContinuationIndent() const {
    // About the width of a time stamp's hours and minutes: plainly in from the edge at any font size.
    if (FIndent < 0)
        FIndent = QFontMetricsF(font()).horizontalAdvance(QStringLiteral("00:00"));
    return FIndent;
}

void TRichConsole::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        FIndent = -1;
    QTextEdit::changeEvent(event);
}

// A line's first row hangs out to the left edge, every further row (wrapped, or after a line break inside
// the line) stands in by the indent.
QTextBlockFormat TRichConsole::LineFormat(bool continuation) const {
    QTextBlockFormat format;
    const qreal indent = ContinuationIndent();
    format.setLeftMargin(indent);
    format.setTextIndent(continuation ? 0 : -indent);
    // The line's own direction, never one its first strong letter chooses: a peer's text could otherwise
    // turn the whole line around, stamp and nick included.
    format.setLayoutDirection(layoutDirection());
    if (continuation)
        format.setProperty(kContinuationProperty, true);
    return format;
}

QString TRichConsole::Line(int index) const {
    if (index < 0 || index >= LineCount())
        return {};
    return document()->findBlockByNumber(index).text();
}

int TRichConsole::AddLine(const QString& line) {
    const TConsolePart part{line, kColorWindowText, false};
    return AddLine(std::span<const TConsolePart>(&part, 1));
}

int TRichConsole::AddLine(std::span<const TConsolePart> parts) {
    // One cursor stays at the end: placing a new one there asks the layout for its x position each time.
    if (FEnd.isNull() || FEnd.document() != document() || FEnd.position() != TextLength()) {
        FEnd = QTextCursor(document());
        FEnd.movePosition(QTextCursor::End);
    }
    QTextCursor& cursor = FEnd;
    cursor.beginEditBlock();
    if (FHasLines || !document()->isEmpty())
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

void TRichConsole::InsertPart(QTextCursor& cursor, const TConsolePart& part) {
    const QString text = NormalizeText(part.Text);
    qsizetype start = 0;
    for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1) {
        InsertText(cursor, text.mid(start, end - start), part);
        cursor.insertBlock(LineFormat(true), QTextCharFormat());
    }
    InsertText(cursor, text.mid(start), part);
}

void TRichConsole::InsertText(QTextCursor& cursor, const QString& text, const TConsolePart& part) {
    if (text.isEmpty())
        return;
    if (part.Link || !FAutoUrlDetect) {
        cursor.insertText(text, PartFormat(part.Color, part.Link, QString()));
        return;
    }
    const QTextCharFormat plain = PartFormat(part.Color, false, QString());
    qsizetype done = 0;
    auto matches = UrlPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart();
        const qsizetype length = TrimUrlEnd(text, start, match.capturedLength());
        if (length <= 4)
            continue;
        if (start > done)
            cursor.insertText(text.mid(done, start - done), plain);
        const QString url = text.mid(start, length);
        cursor.insertText(url, PartFormat(part.Color, true, HrefOf(url)));
        done = start + length;
    }
    if (done < text.size())
        cursor.insertText(text.mid(done), plain);
}

void TRichConsole::DeleteFirstLines(int count) {
    if (count <= 0 || LineCount() == 0)
        return;
    QTextCursor cursor(document());
    if (count >= LineCount()) {
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        FHasLines = false;
        return;
    }
    const QTextBlock kept = document()->findBlockByNumber(count);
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

void TRichConsole::BeginBatch() {
    if (FBatchDepth++ == 0)
        QTextCursor(document()).beginEditBlock();
}

void TRichConsole::EndBatch() {
    if (FBatchDepth > 0 && --FBatchDepth == 0)
        QTextCursor(document()).endEditBlock();
}

void TRichConsole::BeginUpdate() {
    // The screen shows nothing of what happens inside the bracket. The edits themselves stay separate,
    // so that trimming the top relayouts only what it touched, not the whole console.
    if (FUpdateDepth++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void TRichConsole::EndUpdate() {
    if (FUpdateDepth > 0 && --FUpdateDepth == 0)
        viewport()->setUpdatesEnabled(true);
}

void TRichConsole::Clear() {
    // A batch still open (a clear command that was queued before the batch's end) closes around it.
    const int batchDepth = FBatchDepth;
    if (batchDepth > 0) {
        FBatchDepth = 1;
        EndBatch();
    }
    clear();
    FHasLines = false;
    if (batchDepth > 0) {
        BeginBatch();
        FBatchDepth = batchDepth;
    }
}

QString TRichConsole::Text() const {
    QString text;
    if (LineCount() == 0)
        return text;
    text.reserve(document()->characterCount() + LineCount());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            text += QStringLiteral("\r\n");
        text += block.text();
    }
    return text;
}

int TRichConsole::TextLength() const {
    return document()->characterCount() - 1;
}

int TRichConsole::SelStart() const {
    return textCursor().selectionStart();
}

int TRichConsole::SelLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

QString TRichConsole::SelText() const {
    QString text = textCursor().selectedText();
    text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    return text;
}

void TRichConsole::SetCursorKeepingView(const QTextCursor& cursor) {
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const int v = vertical->value();
    const int h = horizontal->value();
    // The text control would scroll to the caret; with the bars silent the view never moves at all.
    const QSignalBlocker blockVertical(vertical);
    const QSignalBlocker blockHorizontal(horizontal);
    setTextCursor(cursor);
    vertical->setValue(v);
    horizontal->setValue(h);
}

void TRichConsole::SetSelStart(int pos) {
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(pos, 0, TextLength()));
    SetCursorKeepingView(cursor);
}

void TRichConsole::SetSelLength(int length) {
    const int start = SelStart();
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + std::max(length, 0), start, TextLength()), QTextCursor::KeepAnchor);
    SetCursorKeepingView(cursor);
}

void TRichConsole::SetSelection(int start, int length) {
    const int end = TextLength();
    start = std::clamp(start, 0, end);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    if (length > 0)
        cursor.setPosition(std::min(start + length, end), QTextCursor::KeepAnchor);
    SetCursorKeepingView(cursor);
}

void TRichConsole::SetSelColor(std::uint32_t color) {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    bool automatic = false;
    const QColor qcolor = ColorOf(color, &automatic);
    ForEachFormatIn(*document(), cursor.selectionStart(), cursor.selectionEnd(),
                    [&](QTextCharFormat& format) {
                        if (automatic)
                            format.clearForeground();
                        else
                            format.setForeground(qcolor);
                    });
}

void TRichConsole::SetSelLink(bool link) {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    ForEachFormatIn(*document(), cursor.selectionStart(), cursor.selectionEnd(),
                    [&](QTextCharFormat& format) {
                        format.setAnchor(link);
                        if (!link)
                            format.clearProperty(QTextFormat::AnchorHref);
                        format.setFontUnderline(link);
                    });
}

void TRichConsole::SetSelFont(const QFont& font) {
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        SetFontOfRange(*document(), cursor.selectionStart(), cursor.selectionEnd(), font, false);
}

void TRichConsole::ScrollToEnd() {
    emit VScroll(sbBottom);
    // The view moves once the burst of lines being written is over: one scroll of the screen for many
    // lines instead of one each.
    if (FScrollPending)
        return;
    FScrollPending = true;
    QMetaObject::invokeMethod(
        this, [this] { FlushScroll(); }, Qt::QueuedConnection);
}

void TRichConsole::FlushScroll() {
    if (!FScrollPending)
        return;
    FScrollPending = false;
    // Laying out the last block first makes the scroll range cover every line added so far.
    document()->documentLayout()->blockBoundingRect(document()->lastBlock());
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

double TRichConsole::LineTop(int pos) const {
    const QTextBlock block = document()->findBlock(pos);
    const QTextLine line = block.layout()->lineForTextPosition(pos - block.position());
    return document()->documentLayout()->blockBoundingRect(block).top() + (line.isValid() ? line.y() : 0);
}

void TRichConsole::resizeEvent(QResizeEvent* event) {
    // The base lays the text out for the new size and only clamps the scroll position, so what the user
    // saw is measured here, on the old layout, and put back on the new one.
    if (!FAnchor.Active) {
        QScrollBar* bar = verticalScrollBar();
        FAnchor.AtEnd = FScrollPending || bar->value() >= bar->maximum();
        FAnchor.TopPos = FAnchor.AtEnd ? 0 : cursorForPosition(QPoint(0, 0)).position();
        FAnchor.IntoLine = FAnchor.AtEnd ? 0 : std::max(bar->value() - LineTop(FAnchor.TopPos), 0.0);
        FAnchor.Active = true;
    }
    QTextEdit::resizeEvent(event);
    RestoreAnchor();
}

void TRichConsole::RestoreAnchor() {
    if (!FAnchor.Active)
        return;
    QScrollBar* bar = verticalScrollBar();
    if (FAnchor.AtEnd) {
        document()->documentLayout()->blockBoundingRect(document()->lastBlock()); // lays out every line
        bar->setValue(bar->maximum());
    } else {
        const int pos = std::clamp(FAnchor.TopPos, 0, std::max(document()->characterCount() - 1, 0));
        bar->setValue(static_cast<int>(LineTop(pos) + FAnchor.IntoLine));
    }
}

TRichConsole::TLinkHit TRichConsole::LinkAt(const QPoint& viewportPos) const {
    const QPoint docPos = viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int pos = document()->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (pos < 0)
        return {};
    const QTextBlock block = document()->findBlock(pos);
    std::vector<QTextFragment> fragments;
    int hit = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(pos) && fragment.position() + fragment.length() > pos)
            hit = static_cast<int>(fragments.size());
        fragments.push_back(fragment);
    }
    if (hit < 0 || !fragments[hit].charFormat().isAnchor())
        return {};
    const QString href = fragments[hit].charFormat().anchorHref();
    auto sameLink = [&](int i) {
        return i >= 0 && i < static_cast<int>(fragments.size()) && fragments[i].charFormat().isAnchor() &&
               fragments[i].charFormat().anchorHref() == href;
    };
    int first = hit;
    int last = hit;
    while (sameLink(first - 1))
        --first;
    while (sameLink(last + 1))
        ++last;
    return {fragments[first].position(), fragments[last].position() + fragments[last].length(), href};
}

void TRichConsole::mousePressEvent(QMouseEvent* event) {
    FPressedLink = QTextCursor();
    FPressedButton = Qt::NoButton;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        const TLinkHit hit = LinkAt(event->position().toPoint());
        if (hit.Valid()) {
            FPressedLink = QTextCursor(document());
            FPressedLink.setPosition(hit.Start);
            FPressedLink.setPosition(hit.End, QTextCursor::KeepAnchor);
            FPressedHref = hit.Href;
            FPressedButton = event->button();
        }
    }
    QTextEdit::mousePressEvent(event);
}

void TRichConsole::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    const Qt::MouseButton button = event->button();
    if (button == FPressedButton && !FPressedLink.isNull()) {
        const TLinkHit hit = LinkAt(event->position().toPoint());
        const bool same = hit.Valid() && hit.Start == FPressedLink.selectionStart() &&
                          hit.End == FPressedLink.selectionEnd() && hit.Href == FPressedHref;
        const QString text = FPressedLink.selectedText();
        const QString href = FPressedHref;
        FPressedLink = QTextCursor();
        FPressedButton = Qt::NoButton;
        if (same)
            emit LinkClicked(text, href, button, event->modifiers());
    }
    if (button == Qt::RightButton)
        emit PopupRequested(event->globalPosition().toPoint());
}

void TRichConsole::mouseMoveEvent(QMouseEvent* event) {
    viewport()->setCursor(LinkAt(event->position().toPoint()).Valid() ? Qt::PointingHandCursor
                                                                      : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

QByteArray TRichConsole::ToRtf() const {
    return DocumentToRtf(*document());
}

QByteArray TRichConsole::ToPlainTextBytes() const {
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

bool TRichConsole::SaveToFile(const QString& fileName, QString* error) const {
    const bool plain = fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    const QByteArray bytes = plain ? ToPlainTextBytes() : ToRtf();
    QSaveFile file(fileName);
    // A saved conversation may be private: a new file is the user's alone, like the history. A file saved
    // over keeps the permissions its owner gave it (QSaveFile copies them).
    const bool created = !QFileInfo::exists(fileName);
    if (!file.open(QIODevice::WriteOnly) || (created && fchmod(file.handle(), 0600) != 0) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace murmex
