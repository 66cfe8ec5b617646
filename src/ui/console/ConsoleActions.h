#pragma once
// What the main window does with its consoles: a click on a link, Save Session, restyling a rich edit's
// font.
#include "ui/console/ConsoleWriter.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>

#include <functional>

class QTextEdit;

namespace murmex {

struct TConsoleClickTargets {
    std::function<bool(const QString& nick)> IsContact; // exact, case-sensitive Find in the contact list
    std::function<void(const QString& nick)> InsertRecipient;  // into edMsg
    std::function<void(const QString& nick)> InsertQuotedNick; // into edMsg, with Shift, Ctrl or Alt
    std::function<void()> FocusEditor;
};

// A nick of a present contact becomes the editor's recipient, or its quoted nick with Shift, Ctrl or Alt
// held, as a click in the contact list does; the editor gets the focus in every case. Detected addresses
// are shown as links but not opened: a peer's text never starts a program here.
void ConsoleURLClick(const QString& linkText, const QString& url, Qt::MouseButton button,
                     Qt::KeyboardModifiers modifiers, const TConsoleClickTargets& targets);

// What the window puts into its save dialog for the console of the shown page.
struct TSaveSessionSetup {
    QString Title;         // application title + " - " + text 136 or 137
    QString FileName;      // text 2 "Conference" or text 3 "Private"
    QString Filter;        // Qt name filters: text 138 (*.rtf), text 139 (*)
    QString DefaultSuffix; // "rtf"
};
TSaveSessionSetup SaveSessionSetup(bool conference, const QString& applicationTitle, const TTextLookup& text);

// The chosen name with the default extension when it has none (for dialogs that do not add it).
QString WithDefaultSuffix(const QString& fileName, const QString& suffix = QStringLiteral("rtf"));

// Writes the console as RTF, or as plain text for ".txt" in any case; false with the reason on failure,
// the console unchanged.
bool SaveSession(const TRichConsole& console, const QString& fileName, QString* error = nullptr);

// The whole text takes the font's name, size and style (its colours stay), the caret goes to the start,
// and the font with its colour becomes what new text starts with. Works on any QTextEdit (edMsg too).
void ApplyFontToRichEdit(QTextEdit& richEdit, const QFont& font, const QColor& color);
// The whole text and the text to come take the size; the caret goes to the start. The view stays.
void ApplyFontSizeToRichEdit(QTextEdit& richEdit, int pointSize);

} // namespace murmex
