#include "ui/mainwindow/MessageEditor.h"

#include "ui/qt/ColorRef.h"
#include "ui/qt/ReadableColor.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

namespace murmex {

TMessageEditor::TMessageEditor(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int pos, int, int added) { EnforceMaxLength(pos, added); });
}

QString TMessageEditor::EditText() const {
    return toPlainText();
}

void TMessageEditor::SetEditText(const QString& text) {
    setPlainText(text);
    SetSelStart(0);
}

int TMessageEditor::SelStart() const {
    return textCursor().selectionStart();
}

int TMessageEditor::SelLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TMessageEditor::SetSelStart(int pos) {
    QTextCursor cursor = textCursor();
    // The count includes the document's closing paragraph mark, so an empty document gives 1 and
    // the last valid position is 0.
    const int last = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(pos, 0, last));
    setTextCursor(cursor);
}

void TMessageEditor::SetSelLength(int length) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int last = document()->characterCount() - 1;
    // Moving without KeepAnchor drops the old selection, so the next move selects from start. With
    // five characters, start 3 and length 10, the end is clamped to 5 and two are selected.
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + std::max(length, 0), 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TMessageEditor::SelText() const {
    QString text = textCursor().selectedText();
    // Qt returns line breaks in a selection as Unicode separators, not as LF.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

void TMessageEditor::SetFontColor(const QColor& color) {
    FColor = color;
    ShowFontColor();
}

QColor TMessageEditor::ShownFontColor() const {
    return palette().color(QPalette::Active, QPalette::Text);
}

void TMessageEditor::ShowFontColor() {
    const QColor shown = MessageColorOn(palette().color(QPalette::Active, QPalette::Base), FColor);
    // Setting the palette is itself a change of palette: a colour already set is left alone.
    if (palette().isBrushSet(QPalette::Active, QPalette::Text) && ShownFontColor() == shown)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, shown);
    setPalette(colours);
}

void TMessageEditor::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ShowFontColor();
}

// Windows peers send, show and log CR LF between lines, as their editor gives it; Qt's gives LF.
std::u16string TMessageEditor::Text() const {
    QString text = EditText();
    // Everything becomes LF before LF becomes CR LF; otherwise an existing CR LF would end up as
    // CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdU16String();
}

void TMessageEditor::SetText(const std::u16string& text) {
    SetEditText(QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

int TMessageEditor::CaretPosition() const {
    return textCursor().position();
}

void TMessageEditor::SetCaretPosition(int position) {
    SetSelStart(position);
}

void TMessageEditor::SetSelection(int start, int length) {
    // The start must come first: setting it clears the selection, and the length is measured from
    // it.
    SetSelStart(start);
    SetSelLength(length);
}

std::uint32_t TMessageEditor::FontColor() const {
    return ToColorRef(FColor);
}

std::u16string TMessageEditor::FontName() const {
    return font().family().toStdU16String();
}

TEditorAnchor TMessageEditor::HintAnchor() const {
    const QPoint topRight = mapToGlobal(QPoint(width(), 0));
    return {topRight.x(), topRight.y(), width()};
}

int TMessageEditor::KeyAfterHook(const QKeyEvent& event) const {
    int key = event.key();
    // A held Ctrl repeats on some keyboards; only its first press is a key-down.
    if (FKeyDown && !(key == Qt::Key_Control && event.isAutoRepeat()))
        FKeyDown(key, event.modifiers());
    return key;
}

bool TMessageEditor::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Tab || press->key() == Qt::Key_Backtab) {
            TabKey(*press);
            return true;
        }
    }
    return QTextEdit::event(event);
}

// A tab character in a chat message is not worth a keyboard trap: Tab and Shift+Tab leave the editor as
// they leave every other control, and no Tab with any other key held types one either. The key-down hook
// sees it first, as it sees every key (a key other than the send key cancels a pending question).
void TMessageEditor::TabKey(QKeyEvent& event) {
    if (KeyAfterHook(event) == 0) {
        event.accept();
        return;
    }
    // With Ctrl or Alt held it is not the editor's key (the window's Ctrl+Tab switches the pages).
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        event.ignore();
        return;
    }
    const bool back = event.key() == Qt::Key_Backtab || event.modifiers().testFlag(Qt::ShiftModifier);
    focusNextPrevChild(!back);
    event.accept();
}

void TMessageEditor::keyPressEvent(QKeyEvent* event) {
    const int key = KeyAfterHook(*event);
    if (key == 0) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Our text is plain lines: every line break is a paragraph, whatever modifier came with Enter.
        if (FWantReturns && !isReadOnly())
            textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TMessageEditor::insertFromMimeData(const QMimeData* source) {
    // Only plain text enters the editor; a pasted document must not bring its own fonts along.
    if (source->hasText())
        textCursor().insertText(source->text());
}

void TMessageEditor::EnforceMaxLength(int pos, int added) {
    if (FTrimming || FMaxLength <= 0 || added <= 0)
        return;
    const int excess = document()->characterCount() - 1 - FMaxLength;
    if (excess <= 0)
        return;
    // Removing text signals another change, which would otherwise enter this method again.
    FTrimming = true;
    QTextCursor cursor(document());
    const int end = std::min(pos + added, document()->characterCount() - 1);
    // The cut comes off the end of the insertion, leaving the text around it alone. With a limit
    // of 10, five characters inserted at 2 into eight make 13: positions 4 to 7 go, and two new
    // characters stay.
    cursor.setPosition(std::max(end - excess, pos));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    FTrimming = false;
}

} // namespace murmex
