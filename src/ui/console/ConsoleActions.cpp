#include "ui/console/ConsoleActions.h"

#include "ui/console/FormatRange.h"

#include "lang/TextIds.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

namespace murmex {
namespace {

// Moves the caret to the start without letting the view jump there; a view at the end stays at the end.
void CaretToStartKeepingView(QTextEdit& edit, int verticalBefore, bool wasAtEnd) {
    QScrollBar* bar = edit.verticalScrollBar();
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::Start);
    // Setting the cursor scrolls it into view, which is why the scroll bar is set again
    // afterwards.
    edit.setTextCursor(cursor);
    if (wasAtEnd) // the new font may have changed the height of everything: lay it out to the end
        edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
    bar->setValue(wasAtEnd ? bar->maximum() : verticalBefore);
    // With the bar as its context object, the queued call is dropped if the bar is destroyed
    // first.
    if (wasAtEnd) // the scroll range follows the new layout only later
        QMetaObject::invokeMethod(
            bar, [bar] { bar->setValue(bar->maximum()); }, Qt::QueuedConnection);
}

} // namespace

void ConsoleURLClick(const QString& linkText, const QString& url, Qt::MouseButton /*button: both act alike*/,
                     Qt::KeyboardModifiers modifiers, const TConsoleClickTargets& targets) {
    // Only nick links carry no address; a detected address is never a contact, even if its text is a nick.
    if (url.isEmpty() && targets.IsContact && targets.IsContact(linkText)) {
        // Any one of Shift, Ctrl or Alt is enough to insert the nick as a quote instead of as a
        // recipient.
        const bool quote = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const auto& insert = quote ? targets.InsertQuotedNick : targets.InsertRecipient;
        if (insert)
            insert(linkText);
    }
    // Done for every click, including those on addresses and on names that are not contacts.
    if (targets.FocusEditor)
        targets.FocusEditor();
}

TSaveSessionSetup SaveSessionSetup(bool conference, const QString& applicationTitle,
                                   const TTextLookup& text) {
    // Without a lookup the translated parts stay empty, but the title's application name, the
    // filter patterns and the suffix are still filled in.
    auto get = [&](int number) { return text ? text(number) : QString(); };
    TSaveSessionSetup setup;
    setup.Title = applicationTitle + QStringLiteral(" - ") +
                  get(conference ? kTextSavingConference : kTextSavingPrivate);
    setup.FileName = get(conference ? 2 : 3);
    setup.Filter =
        get(kTextRichText) + QStringLiteral(" (*.rtf);;") + get(kTextSaveAllFiles) + QStringLiteral(" (*)");
    setup.DefaultSuffix = QStringLiteral("rtf");
    return setup;
}

// With suffix "rtf", "talk" becomes "talk.rtf", while "talk.txt" and "talk.v2" already have a
// suffix and stay. An empty name stays empty instead of turning into ".rtf".
QString WithDefaultSuffix(const QString& fileName, const QString& suffix) {
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + suffix;
}

bool SaveSession(const TRichConsole& console, const QString& fileName, QString* error) {
    return console.SaveToFile(fileName, error);
}

void ApplyFontToRichEdit(QTextEdit& richEdit, const QFont& font, const QColor& color) {
    QScrollBar* bar = richEdit.verticalScrollBar();
    // Read before the restyling, which can change the text's height and with it the scroll range.
    const int before = bar->value();
    const bool atEnd = before == bar->maximum();
    QTextDocument& document = *richEdit.document();
    // The character count includes the final paragraph separator, so the last usable position is
    // one less; an empty document gives the range 0 to 0.
    SetFontOfRange(document, 0, document.characterCount() - 1, font, false);
    richEdit.setFont(font);
    CaretToStartKeepingView(richEdit, before, atEnd);
    QTextCharFormat typing;
    typing.setFont(font);
    typing.setForeground(color);
    // Must follow the caret move, because placing the cursor replaces the current format with that
    // of the text there.
    richEdit.setCurrentCharFormat(typing);
}

void ApplyFontSizeToRichEdit(QTextEdit& richEdit, int pointSize) {
    // QFont accepts only point sizes above 0.
    if (pointSize <= 0)
        return;
    QScrollBar* bar = richEdit.verticalScrollBar();
    const int before = bar->value();
    const bool atEnd = before == bar->maximum();
    QFont font = richEdit.font();
    font.setPointSize(pointSize);
    QTextDocument& document = *richEdit.document();
    SetFontOfRange(document, 0, document.characterCount() - 1, font, true);
    richEdit.setFont(font);
    CaretToStartKeepingView(richEdit, before, atEnd);
    // Taken after the caret move and changed only in size, so the other properties found at the
    // start of the text, such as colour, carry on into typing.
    QTextCharFormat typing = richEdit.currentCharFormat();
    typing.setFontPointSize(pointSize);
    richEdit.setCurrentCharFormat(typing);
}

} // namespace murmex
