/*
 * Keeps the edit commands pointed at whichever of the editor and the two consoles has the focus,
 * and their items in step with it. Selection, text and focus signals run Update, which puts the
 * focused control in FCurrent and enables the items from its state. Copy, SelectAll and
 * ClearCurrent then act on FCurrent, while Cut and Paste go to the editor whatever is current. The
 * controls are held by reference, not owned.
 */
#include "ui/mainwindow/EditCommands.h"

#include "ui/console/RichConsole.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <utility>

namespace murmex {

namespace {

void EnableAll(const std::vector<QAction*>& items, bool enabled) {
    for (QAction* item : items)
        item->setEnabled(enabled);
}

// A console may be in the middle of a batch of lines; its own Clear keeps that whole.
void ClearConsole(QTextEdit& console) {
    if (auto* rich = qobject_cast<TRichConsole*>(&console))
        rich->Clear();
    else
        console.clear();
}

} // namespace

// Update does not run here: the items keep the state they came with until the first signal or
// call.
TEditCommands::TEditCommands(TMessageEditor& editor, QTextEdit& conference, QTextEdit& secret, TItems items)
    : FEditor(editor), FConference(conference), FPrivate(secret), FItems(std::move(items)),
      FCurrent(&editor) {
    for (QTextEdit* edit : {static_cast<QTextEdit*>(&FEditor), &FConference, &FPrivate})
        connect(edit, &QTextEdit::selectionChanged, this, &TEditCommands::Update);
    connect(&FEditor, &QTextEdit::textChanged, this, &TEditCommands::Update);
    // The receiver is this object, not the window: it is gone before the window's controls are, so the
    // focus leaving them as they are destroyed reaches nothing half-destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving anywhere else leaves FCurrent alone, so a command can still reach the
        // control that had it last.
        if (now == &FEditor || now == &FConference || now == &FPrivate)
            Update();
    });
}

TEditCommands::~TEditCommands() = default;

QTextEdit* TEditCommands::CurrentOrEditor() const {
    return FCurrent != nullptr ? FCurrent : &FEditor;
}

void TEditCommands::FocusEditor() {
    FEditor.setFocus(Qt::OtherFocusReason);
}

void TEditCommands::Update() {
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool selectAll = false;
    FCurrent = nullptr;
    for (QTextEdit* edit : {static_cast<QTextEdit*>(&FEditor), &FConference, &FPrivate})
        if (FCurrent == nullptr && edit->hasFocus())
            FCurrent = edit;
    // A selection or text change can run this while none of the three has the focus: the editor
    // becomes current and all four flags stay false.
    if (FCurrent == nullptr) {
        FCurrent = &FEditor;
    } else {
        if (FCurrent->textCursor().hasSelection()) {
            copy = true;
            // A console's selection can be copied but not cut.
            cut = FEditor.hasFocus();
        }
        if (FCurrent == &FEditor) {
            const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
            paste = clip != nullptr && clip->hasText() && !clip->text().isEmpty();
        }
        selectAll = !FCurrent->document()->isEmpty();
    }
    EnableAll(FItems.Cut, cut);
    EnableAll(FItems.Copy, copy);
    EnableAll(FItems.Paste, paste);
    EnableAll(FItems.SelectAll, selectAll);
}

void TEditCommands::Cut() {
    FEditor.cut();
}

void TEditCommands::Copy() {
    QTextEdit* edit = CurrentOrEditor();
    QTextCursor cursor = edit->textCursor();
    QString text = cursor.selectedText();
    // Qt separates selected paragraphs with U+2029, not a newline: "a" and "b" on two lines reach
    // the clipboard as "a\nb".
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    // The cursor is a copy, so the control changes when setTextCursor hands it back. That can run
    // Update and move FCurrent, which is why edit was fetched beforehand.
    cursor.clearSelection();
    if (!FEditor.hasFocus()) {
        cursor.movePosition(QTextCursor::Start);
        edit->setTextCursor(cursor);
        FocusEditor();
    } else {
        edit->setTextCursor(cursor);
    }
}

void TEditCommands::Paste() {
    FEditor.paste();
    Update();
}

void TEditCommands::SelectAll() {
    CurrentOrEditor()->selectAll();
    Update();
}

void TEditCommands::ClearEditor() {
    FEditor.clear();
    Update();
}

void TEditCommands::ClearConference() {
    ClearConsole(FConference);
    FocusEditor();
}

void TEditCommands::ClearAll() {
    ClearEditor();
    ClearConference();
    ClearConsole(FPrivate);
    FocusEditor();
}

void TEditCommands::ClearCurrent() {
    CurrentOrEditor()->clear();
}

} // namespace murmex
