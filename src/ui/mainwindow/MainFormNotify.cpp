// Desktop notifications of messages that arrive while the user looks elsewhere, and the way back to the
// window from one.
#include "ui/mainwindow/MainForm.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "persist/ConfigStore.h"
#include "session/ChatSession.h"
#include "ui/desktop/DesktopNotifier.h"
#include "ui/mainwindow/ChatTabs.h"

#include <QTabWidget>

namespace murmex {

void TMainForm::CreateNotifier() {
    if (FParts.Timers == nullptr)
        return;
    FNotifier = new TDesktopNotifier(*FParts.Timers, FParts.NotificationBus, this);
    FNotifier->OnActivated = [this](int page) { ShowFromNotification(page); };
}

void TMainForm::NotifyDesktop(const TChatLine& line) {
    // Called by CountUnread, which already let only an inactive, visible chat through.
    if (FNotifier == nullptr || line.IsOwn || !FParts.Session->Store().GetBool(ciNotifyEnabled))
        return;
    const QString nick = QString::fromStdU16String(line.Nick);
    // The own broadcasts come back to the chat as well.
    if (UserName && nick == UserName())
        return;
    TDesktopNote note;
    note.Sender = nick;
    note.Summary = line.IsPrivate ? QString::fromStdU16String(FormatLangTextOrRaw(
                                        Text(kTextNotifyPrivateFrom).toStdU16String(), line.Nick))
                                  : nick;
    note.Text = QString::fromStdU16String(line.Text);
    note.ActionLabel = Text(kTextNotifyOpen);
    note.Page = line.IsPrivate ? TChatTabs::kPrivatePage : TChatTabs::kConferencePage;
    FNotifier->Show(note);
}

void TMainForm::ShowFromNotification(int page) {
    // A chat hidden by the antiboss action comes back by the hot key alone.
    if (HiddenByAntiboss())
        return;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    PageCtrlMessages->setCurrentIndex(page);
    FocusEditor();
}

} // namespace murmex
