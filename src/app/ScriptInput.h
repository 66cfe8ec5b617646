#pragma once
// Drives a running chat from its standard input, one command a line, for end-to-end runs without a
// person at the keyboard: "type TEXT" types the text into the editor and presses the send key,
// "page conference|private" shows a page, "contacts", "state", "last" (the conference console's last line)
// and "window" (its X11 id, visibility, minimized and active flags, antiboss state, hot key panel, whether
// it is exposed, the hot key panel's tooltip) print what the window shows, "help" (whether the help window is
// shown and active, whether its page could be read, the page), "tray" (whether the icon is
// shown, its place, the count, the tooltip, whether its menu is open and where its Show and Exit items are,
// in screen coordinates), "menu NAME" opens a menu of the window by its object name (miLanguage) with the
// menus it hangs in, "screenshot PATH" and "desktop-screenshot PATH" save the window or the whole screen as
// PNG, "transfers" prints every row of the transfers panel, "send-file NICK PATH" offers a file as a drop
// on the contact does, "quit" closes the window. Only switched on by MURMEX_SCRIPT_INPUT=1; answers go to
// standard output.
#include <QObject>

class QSocketNotifier;

namespace murmex {

class TChatProgram;

class TScriptInput : public QObject {
    Q_OBJECT
public:
    explicit TScriptInput(TChatProgram& program, QObject* parent = nullptr);

    // One command; unknown ones are answered with "unknown: ...".
    void Execute(const QString& line);

private:
    void ReadInput();
    void Print(const QString& line);
    // Opens the menu as a mouse would, from the menu bar down; false when no menu of the window has the name.
    bool OpenMenu(const QString& name);

    TChatProgram& FProgram;
    QSocketNotifier* FNotifier = nullptr;
    QByteArray FPending;
};

} // namespace murmex
