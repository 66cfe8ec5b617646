// The main window on the desktop: the system hot key and its toggle, snapping to the work area, and the
// antiboss command.
#include "ui/mainwindow/MainForm.h"

#include "net/ChatEngine.h"
#include "persist/ConfigStore.h"
#include "session/ChatSession.h"
#include "ui/desktop/DesktopNotifier.h"
#include "ui/desktop/WindowSnapper.h"
#include "ui/desktop/X11HotKey.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QWindow>

namespace murmex {

namespace {

// antiboss_hotkey: 0 Esc, 1 F12, 2 Pause.
constexpr Qt::Key kAntibossKeys[] = {Qt::Key_Escape, Qt::Key_F12, Qt::Key_Pause};

} // namespace

void TMainForm::CreateDesktop() {
    FSysHotKey = std::make_unique<TX11HotKey>();
    FSysHotKey->OnActivated = [this] { DoSysHotkey(); };
    if (FParts.Timers != nullptr)
        FSnapper = new TWindowSnapper(this, *FParts.Timers); // the window's own resize re-fits its layout
    CreateNotifier();
    connect(miAntiboss, &QAction::triggered, this, &TMainForm::miAntibossClick);
    CreateTray();
}

void TMainForm::ApplyDesktopSettings() {
    const TConfigStore& config = FParts.Session->Store();
    const TShortcutValue hotKey(config.GetInt(ciHotKey));
    FSysHotKey->SetSysHotKey(hotKey);
    // Shown also where nothing could be grabbed (Wayland, offscreen, a key held by another program).
    SetStatusText(spHotKey, QString::fromStdString(hotKey.Text()));

    if (FSnapper != nullptr) {
        TSnapOptions options;
        options.SnapEnabled = config.GetBool(ciSnapEnabled);
        options.SnapThreshold = config.GetInt(ciSnapThreshold);
        options.MoveInsideDesktop = config.GetBool(ciMoveInsideDesktop);
        FSnapper->SetOptions(options);
    }

    miAntiboss->setEnabled(config.GetBool(ciAntibossEnabled));
    if (!config.GetBool(ciAntibossHotkeyEnabled)) {
        miAntiboss->setShortcut(QKeySequence());
    } else {
        const int key = config.GetInt(ciAntibossHotkey);
        if (key >= 0 && key < static_cast<int>(std::size(kAntibossKeys)))
            miAntiboss->setShortcut(QKeySequence(kAntibossKeys[key]));
    }
    UpdateTrayIcon();
}

int TMainForm::SysHotKey() const {
    return FSysHotKey ? FSysHotKey->HotKey().Value() : 0;
}

bool TMainForm::SysHotKeyGrabbed() const {
    return FSysHotKey && FSysHotKey->IsGrabbed();
}

const TSnapOptions* TMainForm::SnapOptions() const {
    return FSnapper != nullptr ? &FSnapper->Options() : nullptr;
}

bool TMainForm::HiddenByAntiboss() const {
    return FParts.Session != nullptr && FParts.Session->Engine().HiddenByAntiboss();
}

bool TMainForm::LooksAway() const {
    // Hidden by the antiboss command or otherwise: nothing on the desktop shows it.
    if (!isVisible() || HiddenByAntiboss())
        return true;
    // On X11 the window manager unmaps a window it minimizes, and Qt reports that at once: the truth,
    // where the minimized flag may be one a desktop left behind (set on a window that is shown, or dropped
    // from one that is not) and the focus is told only after a delay.
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
        return windowHandle() == nullptr || !windowHandle()->isExposed();
    // Elsewhere (Wayland) neither flag nor exposure is sure: what the toggle last did counts as well.
    return isMinimized() || FToggledAway;
}

void TMainForm::NoteDesktopChange(QEvent* event) {
    // The user brought the window back by other means (the taskbar, a click): the next toggle minimizes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FToggledAway = false;
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        MinimizeToTray();
}

void TMainForm::DoSysHotkey() {
    if (!LooksAway()) {
        FToggledAway = true;
        // A stale flag would make the request below change nothing.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        MinimizeWindow();
        return;
    }
    FToggledAway = false;
    // A minimized window whose flag was dropped comes back only through the flag: Qt maps it again when
    // the flag is cleared, and will not activate a window that is not mapped.
    if (isVisible() && !isMinimized())
        setWindowState(windowState() | Qt::WindowMinimized);
    // The minimized flag goes first: a window shown with it set would come back as an icon.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (HiddenByAntiboss()) {
        TChatEngine& engine = FParts.Session->Engine();
        engine.SetHiddenByAntiboss(false);
        engine.AnnounceVisible(); // only in csReady
        UpdateTrayIcon();
    }
    FocusEditor();
}

void TMainForm::miAntibossClick() {
    if (!HasChat())
        return;
    switch (FParts.Session->Store().GetInt(ciAntibossAction)) {
    case 0: {
        // Off the desktop and the taskbar; the hot key or a second start brings it back.
        FToggledAway = true;
        hide();
        // A note still on the desktop would give the hidden chat away.
        if (FNotifier != nullptr)
            FNotifier->CloseAll();
        TChatEngine& engine = FParts.Session->Engine();
        engine.SetHiddenByAntiboss(true);
        engine.AnnounceHidden(); // only in csReady
        UpdateTrayIcon();
        break;
    }
    case 1:
        FToggledAway = true;
        MinimizeWindow();
        break;
    case 2:
        miClearAllClick();
        break;
    default:
        break;
    }
}

} // namespace murmex
