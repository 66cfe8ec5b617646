// The main window and its tray icon: the badge and tooltip follow the title, a click toggles as the hot
// key does, minimizing can leave the taskbar for the tray, and an antiboss-hidden chat shows no icon.
#include "ui/mainwindow/MainForm.h"

#include "lang/TextIds.h"
#include "persist/ConfigStore.h"
#include "session/ChatSession.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/menus/MenuPainter.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace murmex {

void TMainForm::CreateTray() {
    FTray = new TTrayIcon(windowIcon(), this);
    FTray->OnToggle = [this] { DoSysHotkey(); };
    FTray->OnShow = [this] { ShowFromTray(); };
    FTray->OnExit = [this] { ExitFromTray(); };
    if (FParts.MenuPainter != nullptr)
        FParts.MenuPainter->Attach(FTray->Menu());
}

void TMainForm::UpdateTrayIcon() {
    if (FTray == nullptr)
        return;
    FTray->SetEnabled(FParts.Session->Store().GetBool(ciTrayIconEnabled));
    FTray->SetSuppressed(HiddenByAntiboss());
    FTray->SetUnread(FUnread);
    FTray->SetToolTip(windowTitle());
}

bool TMainForm::MinimizesToTray() const {
    // Never the only way back: without an icon on a tray the taskbar button stays.
    return FTray != nullptr && !HiddenByAntiboss() && FParts.Session->Store().GetBool(ciMinimizeToTray) &&
           FTray->IsShown();
}

void TMainForm::MinimizeWindow() {
    // Hidden at once rather than minimized first: the window manager would still be minimizing a window
    // that is already gone, and could bring it back minimized.
    if (MinimizesToTray())
        hide();
    else
        showMinimized();
}

void TMainForm::MinimizeToTray() {
    if (!MinimizesToTray())
        return;
    // Hidden once the state change is delivered: hiding inside it would undo it half-way.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible() && isMinimized() && MinimizesToTray()) {
                FToggledAway = true;
                hide();
            }
        },
        Qt::QueuedConnection);
}

void TMainForm::ShowFromTray() {
    if (LooksAway()) {
        DoSysHotkey();
        return;
    }
    raise();
    activateWindow();
}

void TMainForm::ExitFromTray() {
    const bool shown = isVisible();
    miExit->trigger();
    // Closing a window that is not on the screen is no last window going away for Qt: the loop ends here.
    if (!shown)
        QCoreApplication::quit();
}

} // namespace murmex
