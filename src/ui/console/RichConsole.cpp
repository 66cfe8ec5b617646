/*
 * Joins a text edit to three helpers: FLines does the work on lines, FScroll handles scrolling,
 * and FLinkPress turns mouse presses and releases into link clicks. The selection has no store of
 * its own: it is the text edit's cursor, and the methods that set it go through
 * SetCursorKeepingView. Trimming can lead to a rewrite of the whole document in GiveBackFormats,
 * which has to carry the cursor and the helpers' state across. Events reach the helpers from the
 * overridden handlers, each of which fixes its order against the base class.
 */
#include "ui/console/RichConsole.h"

#include "ui/console/FormatRange.h"
#include "ui/console/RtfWriter.h"

#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace murmex {

TRichConsole::TRichConsole(QWidget* parent)
    : QTextEdit(parent), FLines(*this), FScroll(*this, [this](int scrollCode) { emit VScroll(scrollCode); }),
      FLinkPress(*this) {
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Unlike NoContextMenu, this keeps every right button event coming to the widget's own press
    // and release handlers, which PopupRequested depends on.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Without tracking, moves arrive only while a button is down, and the hand cursor would not
    // appear over a link.
    setMouseTracking(true);
}

int TRichConsole::LineCount() const {
    return FLines.LineCount();
}

bool TRichConsole::IsContinuationLine(int index) const {
    return FLines.IsContinuationLine(index);
}

qreal TRichConsole::ContinuationIndent() const {
    return FLines.ContinuationIndent();
}

void TRichConsole::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        FLines.FontChanged();
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        FLines.PaletteChanged();
}

QString TRichConsole::Line(int index) const {
    return FLines.Line(index);
}

int TRichConsole::AddLine(const QString& line) {
    const TConsolePart part{line, kColorWindowText, false};
    return AddLine(std::span<const TConsolePart>(&part, 1));
}

int TRichConsole::AddLine(std::span<const TConsolePart> parts) {
    return FLines.AddLine(parts);
}

void TRichConsole::DeleteFirstLines(int count) {
    FLines.DeleteFirstLines(count);
    // Only cutting lines leaves formats unused; the lines that remain are shown as they were.
    if (FLines.FormatsPastBound())
        GiveBackFormats();
}

void TRichConsole::GiveBackFormats() {
    // Anchor and position are kept apart, not as start and length, so a selection dragged
    // backwards stays so: anchor 40 and position 25 come back in that order.
    const QTextCursor caret = textCursor();
    const int anchor = caret.anchor();
    const int position = caret.position();
    // Both helpers must note their state while the old text still stands; their AfterRewrite calls
    // come last, once the new text and the caret are in place.
    FScroll.BeforeRewrite();
    FLinkPress.BeforeRewrite();
    FLines.GiveBackFormats();
    QTextCursor restored(document());
    restored.setPosition(std::clamp(anchor, 0, TextLength()));
    restored.setPosition(std::clamp(position, 0, TextLength()), QTextCursor::KeepAnchor);
    SetCursorKeepingView(restored);
    FScroll.AfterRewrite();
    FLinkPress.AfterRewrite();
}

void TRichConsole::BeginBatch() {
    FLines.BeginBatch();
}

void TRichConsole::EndBatch() {
    FLines.EndBatch();
}

void TRichConsole::BeginUpdate() {
    // The screen shows nothing of what happens inside the bracket. The edits themselves stay separate,
    // so that trimming the top relayouts only what it touched, not the whole console.
    if (FUpdateDepth++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void TRichConsole::EndUpdate() {
    // A surplus EndUpdate is ignored, so the depth never falls below zero and the next BeginUpdate
    // still stops the painting.
    if (FUpdateDepth > 0 && --FUpdateDepth == 0)
        viewport()->setUpdatesEnabled(true);
}

void TRichConsole::Clear() {
    FLines.Clear();
}

QString TRichConsole::Text() const {
    return FLines.Text();
}

int TRichConsole::TextLength() const {
    return FLines.TextLength();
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
    // The cursor gives a paragraph break as the single character U+2029. So "ab", a break and "cd"
    // have a SelLength of 5, while this text has 6 characters.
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
    // Blocked signals do not stop the bars' values from changing, so the old ones are put back
    // before the blockers go; otherwise bar and view would disagree.
    vertical->setValue(v);
    horizontal->setValue(h);
}

void TRichConsole::SetSelStart(int pos) {
    QTextCursor cursor(document());
    // A cursor refuses a position outside the document and stays where it was, hence the clamp.
    cursor.setPosition(std::clamp(pos, 0, TextLength()));
    SetCursorKeepingView(cursor);
}

// Keeps the start and moves only the end, so SetSelStart has to come first. In a text of 10
// characters, start 7 and length 5 select 7..10; a negative length selects nothing.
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
    // With a length of zero or less the cursor stays a bare caret at start.
    if (length > 0)
        cursor.setPosition(std::min(start + length, end), QTextCursor::KeepAnchor);
    SetCursorKeepingView(cursor);
}

void TRichConsole::SetSelColor(std::uint32_t color) {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    // The formats are written through a cursor of their own, so the user's selection stays as it
    // is.
    ChangeFormatsOfRange(*document(), cursor.selectionStart(), cursor.selectionEnd(),
                         [this, color](QTextCharFormat& format) {
                             FLines.Colors().Apply(format, color);
                             return true;
                         });
}

void TRichConsole::SetSelLink(bool link) {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    SetLinkOfRange(*document(), cursor.selectionStart(), cursor.selectionEnd(), link);
}

void TRichConsole::SetSelFont(const QFont& font) {
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        SetFontOfRange(*document(), cursor.selectionStart(), cursor.selectionEnd(), font, false);
}

void TRichConsole::ScrollToEnd() {
    FScroll.ScrollToEnd();
}

void TRichConsole::FlushScroll() {
    FScroll.FlushScroll();
}

void TRichConsole::resizeEvent(QResizeEvent* event) {
    // The scroll helper needs a look at the view before the base class lays the text out for the
    // new width, and another after it.
    FScroll.BeforeResize();
    QTextEdit::resizeEvent(event);
    FScroll.AfterResize();
}

void TRichConsole::mousePressEvent(QMouseEvent* event) {
    FLinkPress.Press(event->position().toPoint(), event->button());
    QTextEdit::mousePressEvent(event);
}

void TRichConsole::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    const Qt::MouseButton button = event->button();
    // Emitted ahead of PopupRequested, so on a right click a receiver knows the link before it is
    // asked for the menu.
    if (const std::optional<TLinkClick> click = FLinkPress.Release(event->position().toPoint(), button))
        emit LinkClicked(click->Text, click->Href, button, event->modifiers());
    // Sent for a right release anywhere on the console, with or without a link under it.
    if (button == Qt::RightButton)
        emit PopupRequested(event->globalPosition().toPoint());
}

void TRichConsole::mouseMoveEvent(QMouseEvent* event) {
    viewport()->setCursor(FLinkPress.IsLinkAt(event->position().toPoint()) ? Qt::PointingHandCursor
                                                                           : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

void TRichConsole::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

QByteArray TRichConsole::ToRtf() const {
    return DocumentToRtf(*document());
}

QByteArray TRichConsole::ToPlainTextBytes() const {
    return FLines.ToPlainTextBytes();
}

bool TRichConsole::SaveToFile(const QString& fileName, QString* error) const {
    // Only the name decides: "Chat.TXT" is written as plain text, "chat.rtf" or a name without an
    // ending as RTF.
    const bool plain = fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    const QByteArray bytes = plain ? ToPlainTextBytes() : ToRtf();
    QSaveFile file(fileName);
    // A saved conversation may be private: a new file is the user's alone, like the history. A file saved
    // over keeps the permissions its owner gave it (QSaveFile copies them).
    const bool created = !QFileInfo::exists(fileName);
    // The order matters: the mode is set before the first byte is written, and commit comes last.
    // QSaveFile writes to a temporary file and renames it at commit, so a failure at an earlier
    // step leaves the file already there untouched.
    if (!file.open(QIODevice::WriteOnly) || (created && fchmod(file.handle(), 0600) != 0) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace murmex
