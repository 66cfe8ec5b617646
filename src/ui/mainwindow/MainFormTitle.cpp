// The window title: the nick tells two users' windows apart in the taskbar, the count a waiting message.
#include "ui/mainwindow/MainForm.h"

#include "ui/desktop/DesktopNotifier.h"

namespace murmex {

QString WindowTitleText(const QString& nick, int unread) {
    QString title = QStringLiteral("Murmex Chat");
    if (!nick.isEmpty())
        title += QStringLiteral(" \u2014 ") + nick;
    if (unread > 0)
        title = QStringLiteral("(%1) ").arg(unread) + title;
    return title;
}

void TMainForm::UpdateWindowTitle() {
    if (HiddenByAntiboss())
        return;
    setWindowTitle(WindowTitleText(UserNick(), FUnread));
    UpdateTrayIcon();
}

void TMainForm::CountUnread(const TChatLine& line) {
    if (isActiveWindow() || HiddenByAntiboss())
        return;
    ++FUnread;
    UpdateWindowTitle();
    NotifyDesktop(line);
}

void TMainForm::ClearUnread() {
    // The user looks at the window now: what the notes said is there to read.
    if (FNotifier != nullptr)
        FNotifier->CloseAll();
    if (FUnread == 0)
        return;
    FUnread = 0;
    UpdateWindowTitle();
}

} // namespace murmex
