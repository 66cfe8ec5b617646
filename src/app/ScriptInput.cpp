/*
 * Collects bytes from standard input as the event loop reports them, cuts them into lines and runs
 * each line against the live window, on the event loop's thread. FPending carries an unfinished
 * line from one read to the next. Execute picks the command by its first word and answers through
 * Print; "quit" alone prints nothing. OpenMenu does the longer work of the "menu" command.
 */
#include "app/ScriptInput.h"

#include "app/ChatProgram.h"
#include "ui/desktop/DesktopIntegration.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/help/HelpWindow.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/mainwindow/TransferCommands.h"
#include "ui/transfers/TransfersPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace murmex {

// The program is held by reference and must outlive this object. The notifier is a child and goes
// with it; nothing is read until the event loop runs.
TScriptInput::TScriptInput(TChatProgram& program, QObject* parent) : QObject(parent), FProgram(program) {
    FNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TScriptInput::ReadInput);
}

void TScriptInput::ReadInput() {
    char buffer[4096];
    // One read for each activation: a second could block the user interface, and the notifier
    // fires again while bytes remain.
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    // At the end of the input the descriptor stays readable, so a notifier left on would fire
    // without pause. A last line without its newline stays in FPending and is not run.
    if (count <= 0) {
        FNotifier->setEnabled(false); // the end of the input changes nothing else
        return;
    }
    FPending.append(buffer, static_cast<qsizetype>(count));
    // If "sta" arrives first and "te\nlast\n" next, the second read runs "state" and then "last".
    // Decoding waits for the whole line, so a UTF-8 character split between two reads is joined
    // first.
    for (qsizetype end = FPending.indexOf('\n'); end >= 0; end = FPending.indexOf('\n')) {
        const QString line = QString::fromUtf8(FPending.left(end)).trimmed();
        // Taken out before Execute, so that the same line would not run twice if a command led
        // back into ReadInput.
        FPending.remove(0, end + 1);
        if (!line.isEmpty())
            Execute(line);
    }
}

// Flushed line by line, because standard output into a pipe is buffered and a script waiting for
// the answer would not see it.
void TScriptInput::Print(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// Splits at the first blank only: "type hello there" gives "type" and "hello there". A command
// that lacks an argument its branch asks for, such as "menu" alone, falls through to "unknown".
void TScriptInput::Execute(const QString& line) {
    TMainForm& form = FProgram.MainForm();
    const qsizetype space = line.indexOf(u' ');
    const QString command = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    if (command == QStringLiteral("type")) {
        form.Editor()->setFocus();
        form.Editor()->SetEditText(argument);
        form.Editor()->SetSelStart(static_cast<int>(argument.size()));
        // Through the editor's own key handling, so the send key setting decides as it does for a person.
        const bool enterSends = form.Editor()->WantReturns() == false;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, enterSends ? Qt::NoModifier : Qt::ControlModifier);
        // sendEvent returns after the editor has handled the key, so the answer comes after the
        // press. It reports the typing, not that a message went out.
        QApplication::sendEvent(form.Editor(), &press);
        Print(QStringLiteral("typed: ") + argument);
    } else if (command == QStringLiteral("page")) {
        // Anything but "private" selects the first page; the answer repeats the argument as given.
        form.Pages()->setCurrentIndex(argument == QStringLiteral("private") ? 1 : 0);
        Print(QStringLiteral("page: ") + argument);
    } else if (command == QStringLiteral("transfers")) {
        const QStringList rows = form.Transfers().Panel().Summaries();
        Print(QStringLiteral("transfers: ") +
              (rows.isEmpty() ? QStringLiteral("none") : rows.join(QStringLiteral(" | "))));
    } else if (command == QStringLiteral("send-file") && argument.contains(u' ')) {
        // The nick first: a path may hold blanks, a nick of ours may not be the last word.
        const QString nick = argument.section(u' ', 0, 0);
        // The rest of the line, blanks included: "Bob /tmp/my file.txt" gives the path "/tmp/my
        // file.txt".
        const QString path = argument.section(u' ', 1);
        const bool offered = form.Transfers().OfferFiles(nick, {path});
        Print((offered ? QStringLiteral("send-file: ") : QStringLiteral("send-file refused: ")) + argument);
    } else if (command == QStringLiteral("contacts")) {
        Print(QStringLiteral("contacts: ") + form.ContactView()->Nicks().join(u','));
    } else if (command == QStringLiteral("last")) {
        // An empty document still has one block, so the answer is then "last: " with nothing after
        // it.
        Print(QStringLiteral("last: ") + form.Console(TConsole::Conference)->document()->lastBlock().text());
    } else if (command == QStringLiteral("state")) {
        const std::string_view name = ChatStateName(form.ChatState());
        Print(QStringLiteral("state: ") +
              QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    } else if (command == QStringLiteral("window")) {
        // Null until the form has a native window; exposed is then 0.
        const QWindow* handle = form.windowHandle();
        // The hot key panel's tooltip last, its lines joined, since it holds spaces.
        const QLabel* hotKeyPanel = form.findChild<QLabel*>(QStringLiteral("StatusPanel1"));
        const QString hotKeyTip = hotKeyPanel != nullptr ? hotKeyPanel->toolTip() : QString();
        // Each arg call fills the lowest marker left, so the calls must keep the order of the
        // numbers.
        Print(
            QStringLiteral("window: id=%1 visible=%2 minimized=%3 active=%4 antiboss=%5 panel1=%6 exposed=%7 "
                           "panel1tip=%8")
                .arg(form.winId())
                .arg(int(form.isVisible()))
                .arg(int(form.isMinimized()))
                .arg(int(form.isActiveWindow()))
                .arg(int(FProgram.Desktop().HiddenByAntiboss()))
                .arg(form.StatusText(TMainForm::spHotKey))
                .arg(int(handle != nullptr && handle->isExposed()))
                .arg(QString(hotKeyTip).replace(u'\n', QStringLiteral(" / "))));
    } else if (command == QStringLiteral("help")) {
        // The page is appended after the last arg call, so a percent sign in its path stays as it
        // is.
        const THelpWindow& help = FProgram.HelpWindow();
        // The page last, since its path may hold spaces.
        Print(QStringLiteral("help: visible=%1 active=%2 loaded=%3 page=")
                  .arg(int(help.isVisible()))
                  .arg(int(help.isActiveWindow()))
                  .arg(int(help.PageLoaded())) +
              help.ShownPage());
    } else if (command == QStringLiteral("tray")) {
        const TTrayIcon* tray = FProgram.Desktop().TrayIcon();
        // Everything below uses the tray object, so its absence has to end the command here.
        if (tray == nullptr) {
            Print(QStringLiteral("tray: none"));
            return;
        }
        // Turns an item's place within the menu into screen coordinates, for a script that clicks
        // there. With the menu at 1000,700 and an item at 0,24 of 120x24, the centre is 59,35 and
        // the answer 1059,735.
        const auto centre = [tray](QAction* item) {
            const QPoint at = tray->Menu()->mapToGlobal(tray->Menu()->actionGeometry(item).center());
            return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
        };
        const QRect icon = tray->SystemIcon()->geometry();
        Print(
            QStringLiteral("tray: available=%1 shown=%2 icon=%3,%4,%5x%6 unread=%7 menu=%8 show=%9 exit=%10 "
                           "tip=%11")
                .arg(int(QSystemTrayIcon::isSystemTrayAvailable()))
                .arg(int(tray->IsShown()))
                .arg(icon.x())
                .arg(icon.y())
                .arg(icon.width())
                .arg(icon.height())
                .arg(tray->Unread())
                .arg(int(tray->Menu()->isVisible()))
                .arg(centre(tray->ShowAction()), centre(tray->ExitAction()), tray->ToolTip()));
    } else if (command == QStringLiteral("menu") && !argument.isEmpty()) {
        Print((OpenMenu(argument) ? QStringLiteral("menu: ") : QStringLiteral("menu failed: ")) + argument);
    } else if (command == QStringLiteral("screenshot") && !argument.isEmpty()) {
        // Draws the form itself, without the window manager's frame, and writes PNG whatever the
        // path's ending.
        const bool saved = form.grab().save(argument, "PNG");
        Print((saved ? QStringLiteral("screenshot: ") : QStringLiteral("screenshot failed: ")) + argument);
    } else if (command == QStringLiteral("desktop-screenshot") && !argument.isEmpty()) {
        // The whole screen, window manager's frames and all: where the window stands on the desktop.
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool saved = screen != nullptr && screen->grabWindow(0).save(argument, "PNG");
        Print((saved ? QStringLiteral("screenshot: ") : QStringLiteral("screenshot failed: ")) + argument);
    } else if (command == QStringLiteral("quit")) {
        FProgram.Close();
    } else {
        Print(QStringLiteral("unknown: ") + line);
    }
}

// Builds the chain of menus from the named one outwards, then opens it from the outermost inwards,
// as a submenu can only show from its open parent.
bool TScriptInput::OpenMenu(const QString& name) {
    TMainForm& form = FProgram.MainForm();
    QMenu* menu = form.findChild<QMenu*>(name);
    // The menus it hangs in, up to the one in the menu bar: each is the parent of the one below it.
    std::vector<QMenu*> chain;
    // The cast gives null at the first parent that is not a menu, which ends the climb. Inserting
    // at the front leaves the outermost menu first.
    for (QMenu* level = menu; level != nullptr; level = qobject_cast<QMenu*>(level->parentWidget()))
        chain.insert(chain.begin(), level);
    // An unknown name leaves the chain empty; a menu that does not hang in the menu bar, such as a
    // context menu, is refused too.
    if (chain.empty() || chain.front()->parentWidget() != form.menuBar())
        return false;
    form.activateWindow();
    form.menuBar()->setActiveAction(chain.front()->menuAction());
    // Starts at 1, since the menu bar has dealt with the first menu; a chain of one skips the
    // loop.
    for (std::size_t level = 1; level < chain.size(); ++level)
        chain[level - 1]->setActiveAction(chain[level]->menuAction());
    // Reports whether the named menu really shows, not merely that it was asked to open.
    return chain.back()->isVisible();
}

} // namespace murmex
