#include "ui/desktop/DesktopIntegration.h"

#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "persist/Settings.h"
#include "ui/desktop/DesktopNotifier.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/desktop/WindowSnapper.h"
#include "ui/desktop/X11HotKey.h"
#include "ui/desktop/X11MapState.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <limits>
#include <utility>

namespace murmex {

QString WindowTitleText(const QString& nick, int unread) {
    QString title = QStringLiteral("Murmex Chat");
    if (!nick.isEmpty())
        title += QStringLiteral(" \u2014 ") + nick;
    if (unread > 0)
        title = QStringLiteral("(%1) ").arg(unread) + title;
    return title;
}

bool FlashTaskbarButton(QWidget* window, bool hiddenByAntiboss) {
    if (hiddenByAntiboss || window == nullptr || QGuiApplication::applicationState() == Qt::ApplicationActive)
        return false;
    QApplication::alert(window, 0);
    return true;
}

TDesktopIntegration::TDesktopIntegration(TDesktopWindow window, TDesktopParts parts, QObject* parent)
    : QObject(parent), FView(std::move(window)), FParts(std::move(parts)),
      FSysHotKey(std::make_unique<TX11HotKey>()) {
    QWidget& shown = *FView.Window;
    FSysHotKey->OnActivated = [this] { DoSysHotkey(); };
    if (FParts.Timers != nullptr) {
        // The window's own resize re-fits its layout.
        FSnapper = new TWindowSnapper(&shown, *FParts.Timers);
        FNotifier = new TDesktopNotifier(*FParts.Timers, FParts.NotificationBus, this);
        FNotifier->OnActivated = [this](int page) { ShowFromNotification(page); };
        FNotifier->OnAcceptFile = [this](std::uint64_t transfer) {
            if (FView.AcceptFile)
                FView.AcceptFile(transfer);
        };
    }
    FTray = new TTrayIcon(shown.windowIcon(), this);
    FTray->OnToggle = [this] { DoSysHotkey(); };
    FTray->OnShow = [this] { ShowFromTray(); };
    FTray->OnExit = [this] { ExitFromTray(); };
}

TDesktopIntegration::~TDesktopIntegration() {
    // The window may live on without us: it stops snapping.
    delete FSnapper;
}

QString TDesktopIntegration::Text(int number) const {
    return FParts.LangText ? FParts.LangText(number) : QString();
}

void TDesktopIntegration::ApplySettings() {
    const TDesktopSettings& desktop = *FParts.Settings;
    FSysHotKey->SetSysHotKey(TShortcutValue(desktop.HotKey()));
    if (FSnapper != nullptr) {
        TSnapOptions options;
        options.SnapEnabled = desktop.SnapEnabled();
        options.SnapThreshold = desktop.SnapThreshold();
        options.MoveInsideDesktop = desktop.MoveInsideDesktop();
        FSnapper->SetOptions(options);
    }
    UpdateTrayIcon();
}

void TDesktopIntegration::ApplyTexts() {
    FTray->SetTexts(Text(kTextTrayShow), Text(kTextExit));
}

int TDesktopIntegration::SysHotKey() const {
    return FSysHotKey->HotKey().Value();
}

bool TDesktopIntegration::SysHotKeyGrabbed() const {
    return FSysHotKey->IsGrabbed();
}

bool TDesktopIntegration::SysHotKeyAvailable() const {
    return FSysHotKey->IsAvailable();
}

const TSnapOptions* TDesktopIntegration::SnapOptions() const {
    return FSnapper != nullptr ? &FSnapper->Options() : nullptr;
}

bool TDesktopIntegration::HiddenByAntiboss() const {
    return FParts.HiddenByAntiboss && FParts.HiddenByAntiboss();
}

void TDesktopIntegration::SetHidden(bool hidden) {
    if (FParts.SetHiddenByAntiboss)
        FParts.SetHiddenByAntiboss(hidden);
    UpdateTrayIcon();
}

// --- What the window reports ---

void TDesktopIntegration::WindowActivationChanged(bool active) {
    if (!active)
        return;
    // The user brought the window back by other means (the taskbar, a click): the next toggle minimizes.
    FToggledAway = false;
    ClearUnread();
    CameBackFromAntiboss();
}

void TDesktopIntegration::WindowMinimized() {
    if (!MinimizesToTray())
        return;
    // Hidden once the state change is delivered: hiding inside it would undo it half-way.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QWidget& window = *FView.Window;
            if (window.isVisible() && window.isMinimized() && MinimizesToTray()) {
                FToggledAway = true;
                window.hide();
            }
        },
        Qt::QueuedConnection);
}

void TDesktopIntegration::MessageShown(const TChatLine& line) {
    if (FView.Window->isActiveWindow() || HiddenByAntiboss())
        return;
    if (FUnread < std::numeric_limits<int>::max()) // the tray shows "99+" long before
        ++FUnread;
    UpdateWindowTitle();
    NotifyDesktop(line);
}

void TDesktopIntegration::FileOffered(std::uint64_t transfer, const QString& summary, const QString& text) {
    if (FView.Window->isActiveWindow() || HiddenByAntiboss())
        return;
    Alert();
    if (FNotifier == nullptr || !FParts.Settings->NotifyEnabled())
        return;
    TDesktopFileNote note;
    note.Transfer = transfer;
    note.Summary = summary;
    note.Text = text;
    note.OpenLabel = Text(kTextNotifyOpen);
    note.AcceptLabel = Text(kTextTransferAccept);
    note.Page = static_cast<int>(TConsole::Private);
    FNotifier->ShowFileOffer(note);
}

void TDesktopIntegration::FileOfferSettled(std::uint64_t transfer) {
    if (FNotifier != nullptr)
        FNotifier->CloseFileOffer(transfer);
}

void TDesktopIntegration::Alert() {
    FlashTaskbarButton(FView.Window, HiddenByAntiboss());
}

void TDesktopIntegration::UpdateWindowTitle() {
    if (HiddenByAntiboss())
        return;
    FView.Window->setWindowTitle(
        WindowTitleText(QString::fromStdU16String(FParts.Nick->UserName()), FUnread));
    UpdateTrayIcon();
}

void TDesktopIntegration::ClearUnread() {
    // The user looks at the window now: what the notes said is there to read.
    if (FNotifier != nullptr)
        FNotifier->CloseAll();
    if (FUnread == 0)
        return;
    FUnread = 0;
    UpdateWindowTitle();
}

// --- Notifications ---

void TDesktopIntegration::NotifyDesktop(const TChatLine& line) {
    // Called by MessageShown, which already let only an inactive, visible chat through.
    if (FNotifier == nullptr || line.IsOwn || !FParts.Settings->NotifyEnabled())
        return;
    // The own broadcasts come back to the chat as well.
    if (line.Nick == FParts.Nick->UserName())
        return;
    const QString nick = QString::fromStdU16String(line.Nick);
    TDesktopNote note;
    note.Sender = nick;
    note.Summary = line.IsPrivate ? QString::fromStdU16String(FormatLangTextOrRaw(
                                        Text(kTextNotifyPrivateFrom).toStdU16String(), line.Nick))
                                  : nick;
    note.Text = QString::fromStdU16String(line.Text);
    note.ActionLabel = Text(kTextNotifyOpen);
    note.Page = static_cast<int>(line.IsPrivate ? TConsole::Private : TConsole::Conference);
    FNotifier->Show(note);
}

void TDesktopIntegration::ShowFromNotification(int page) {
    // A chat hidden by the antiboss action comes back by the hot key alone.
    if (HiddenByAntiboss())
        return;
    QWidget& window = *FView.Window;
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (FView.RaisePage)
        FView.RaisePage(static_cast<TConsole>(page));
}

// --- Off the screen and back ---

bool TDesktopIntegration::LooksAway() const {
    const QWidget& window = *FView.Window;
    // Hidden by the antiboss command or otherwise: nothing on the desktop shows it.
    if (!window.isVisible() || HiddenByAntiboss())
        return true;
    // On X11 the window manager unmaps a window it minimizes: the truth, where the minimized flag may be
    // one a desktop left behind (set on a window that is shown, or dropped from one that is not) and the
    // focus is told only after a delay. The server is asked, as a press may come before Qt's own news.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        const QWindow* handle = window.windowHandle();
        if (handle == nullptr)
            return true;
        return !IsViewableOnX11(*handle).value_or(handle->isExposed());
    }
    // Elsewhere (Wayland) neither flag nor exposure is sure: what the toggle last did counts as well.
    return window.isMinimized() || FToggledAway;
}

void TDesktopIntegration::DoSysHotkey() {
    QWidget& window = *FView.Window;
    if (!LooksAway()) {
        FToggledAway = true;
        // A stale flag would make the request below change nothing.
        if (window.isMinimized())
            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        MinimizeWindow();
        return;
    }
    FToggledAway = false;
    // A minimized window whose flag was dropped comes back only through the flag: Qt maps it again when
    // the flag is cleared, and will not activate a window that is not mapped.
    if (window.isVisible() && !window.isMinimized())
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
    // The minimized flag goes first: a window shown with it set would come back as an icon.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    if (HiddenByAntiboss())
        SetHidden(false); // announced only in csReady
    if (FView.FocusEditor)
        FView.FocusEditor();
    // The window manager may be slow to activate the window, or (a window that stayed active while
    // minimized) not report it again.
    CameBackFromAntiboss();
}

void TDesktopIntegration::DoAntiboss() {
    switch (FParts.Settings->AntibossAction()) {
    case 0:
        if (!FSysHotKey->IsGrabbed()) {
            // Hidden, the chat would come back by a second start alone, and a stray key would look like a
            // crash: minimized, it keeps a way back in view.
            FToggledAway = true;
            FAntibossAway = TAntibossAway::Minimized;
            MinimizeWindow();
            break;
        }
        // Off the desktop and the taskbar; the hot key or a second start brings it back.
        FToggledAway = true;
        FAntibossAway = TAntibossAway::Hidden;
        FView.Window->hide();
        // A note still on the desktop would give the hidden chat away.
        if (FNotifier != nullptr)
            FNotifier->CloseAll();
        SetHidden(true); // announced only in csReady
        break;
    case 1:
        FToggledAway = true;
        MinimizeWindow();
        break;
    case 2:
        if (FView.ClearAll)
            FView.ClearAll();
        break;
    default:
        break;
    }
}

void TDesktopIntegration::CameBackFromAntiboss() {
    const TAntibossAway away = std::exchange(FAntibossAway, TAntibossAway::None);
    // Once a run: a stored flag would be one more value in a settings file that other copies share, and a
    // user who has seen it once this run knows.
    if (away == TAntibossAway::None || FWayBackTold || !FView.ShowNote)
        return;
    FWayBackTold = true;
    if (away == TAntibossAway::Hidden) {
        const std::u16string key = QString::fromStdString(FSysHotKey->HotKey().Text()).toStdU16String();
        FView.ShowNote(QString::fromStdU16String(
            FormatLangTextOrRaw(Text(kTextAntibossBackByHotKey).toStdU16String(), key)));
    } else {
        FView.ShowNote(
            Text(FTray->IsShown() ? kTextAntibossMinimizedBackByTray : kTextAntibossMinimizedBackByStart));
    }
}

void TDesktopIntegration::ShowFromTray() {
    if (LooksAway()) {
        DoSysHotkey();
        return;
    }
    FView.Window->raise();
    FView.Window->activateWindow();
}

void TDesktopIntegration::ExitFromTray() {
    const bool shown = FView.Window->isVisible();
    FView.Window->close();
    // Closing a window that is not on the screen is no last window going away for Qt: the loop ends here.
    if (!shown)
        QCoreApplication::quit();
}

// --- The tray ---

void TDesktopIntegration::UpdateTrayIcon() {
    FTray->SetEnabled(FParts.Settings->TrayIconEnabled());
    FTray->SetSuppressed(HiddenByAntiboss());
    FTray->SetUnread(FUnread);
    FTray->SetToolTip(FView.Window->windowTitle());
}

bool TDesktopIntegration::MinimizesToTray() const {
    // Never the only way back: without an icon on a tray the taskbar button stays.
    return !HiddenByAntiboss() && FParts.Settings->MinimizeToTray() && FTray->IsShown();
}

void TDesktopIntegration::MinimizeWindow() {
    // Hidden at once rather than minimized first: the window manager would still be minimizing a window
    // that is already gone, and could bring it back minimized.
    if (MinimizesToTray())
        FView.Window->hide();
    else
        FView.Window->showMinimized();
}

} // namespace murmex
