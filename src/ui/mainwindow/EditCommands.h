#pragma once
// TEditCommands: Cut, Copy, Paste, Select All and the clear commands over the message editor and the two
// consoles. They act on the current one (the focused one of the three, else the editor), and their items in
// the main menu and in the editors' popup are enabled by what it holds.
#include <QObject>

#include <vector>

class QAction;
class QTextEdit;

namespace murmex {

class TMessageEditor;

class TEditCommands : public QObject {
    Q_OBJECT
public:
    // The items that offer a command, each enabled by Update.
    struct TItems {
        std::vector<QAction*> Cut, Copy, Paste, SelectAll;
    };

    // The editor and the consoles must outlive the commands: the commands follow the application's focus,
    // which moves while a window's controls are destroyed.
    TEditCommands(TMessageEditor& editor, QTextEdit& conference, QTextEdit& secret, TItems items);
    ~TEditCommands() override;

    // The one the commands act on.
    QTextEdit* Current() const { return FCurrent; }

    // Finds the current one and enables the items by its focus, selection, text and the clipboard. Runs by
    // itself when the focus reaches one of the three, a selection changes or the editor's text changes.
    void Update();
    void Cut();
    // The selection to the clipboard; from a console, the console's caret to its start and the focus to the
    // editor.
    void Copy();
    void Paste();
    void SelectAll();
    void ClearEditor();
    // Always the Conference console, whichever page is shown: the Private page is cleared only by Clear All.
    void ClearConference();
    void ClearAll();
    // The editors' popup's Clear: the current one.
    void ClearCurrent();

private:
    QTextEdit* CurrentOrEditor() const;
    void FocusEditor();

    TMessageEditor& FEditor;
    QTextEdit& FConference;
    QTextEdit& FPrivate;
    TItems FItems;
    QTextEdit* FCurrent = nullptr;
};

} // namespace murmex
