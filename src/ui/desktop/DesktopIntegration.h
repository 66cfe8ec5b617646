#pragma once
// TDesktopIntegration: the chat on the desktop beside its main window — the tray icon, the desktop
// notifications, the system hot key, snapping to the work area, the unread count and the window title, and
// the commands that take the window off the screen and bring it back (the hot key's toggle, the antiboss
// command, the tray's Show and Exit). The program owns it and tells it what the window reports.
#include "net/ChatHooks.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace murmex {

class ITimerService;
class TDesktopNotifier;
class TTrayIcon;
class TWindowSnapper;
class TX11HotKey;
struct TDesktopSettings;
struct TNickSettings;
struct TSnapOptions;

// "(3) Murmex Chat — Ann": the unread count (when there is one), the program, the nick (when there is one).
QString WindowTitleText(const QString& nick, int unread);

// Asks the desktop to flash the window's taskbar entry until the program is active again, unless the
// program is active or hidden by the antiboss command. Returns whether it asked.
bool FlashTaskbarButton(QWidget* window, bool hiddenByAntiboss);

// The main window as the integration sees it: a top-level window it titles, minimizes, shows and alerts,
// and the window's own part of coming back and of the antiboss command.
struct TDesktopWindow {
    QWidget* Window = nullptr; // must outlive the integration
    // The window is back for a message of that console: its page in front, the editor focused.
    std::function<void(TConsole console)> RaisePage;
    std::function<void()> FocusEditor;
    // antiboss_action 2 empties the window instead of hiding it.
    std::function<void()> ClearAll;
    // A line in the Conference console: how the window comes back from the antiboss command.
    std::function<void(const QString& text)> ShowNote;
    // The Accept of an offer's notification: the window accepts the file (asking first above 1 GiB).
    std::function<void(std::uint64_t transfer)> AcceptFile;
};

// What the integration is handed rather than owns; all of it must outlive the integration.
struct TDesktopParts {
    // Backs the snapper's and the notifier's timers; without it the window neither snaps nor notifies.
    ITimerService* Timers = nullptr;
    // Required, and read when they are needed: the desktop settings (tray, notifications, hot key, snapping,
    // antiboss action) and the nick of the title.
    const TDesktopSettings* Settings = nullptr;
    const TNickSettings* Nick = nullptr;
    // The user-interface text of a number.
    std::function<QString(int)> LangText;
    // The D-Bus address of the desktop's notification service; the session bus when empty.
    QString NotificationBus;
    // The chat keeps whether the antiboss command hid it, since its list replies tell the segment; setting
    // it announces the change.
    std::function<bool()> HiddenByAntiboss;
    std::function<void(bool hidden)> SetHiddenByAntiboss;
};

class TDesktopIntegration final : public QObject {
    Q_OBJECT
public:
    TDesktopIntegration(TDesktopWindow window, TDesktopParts parts, QObject* parent = nullptr);
    ~TDesktopIntegration() override;
    TDesktopIntegration(const TDesktopIntegration&) = delete;
    TDesktopIntegration& operator=(const TDesktopIntegration&) = delete;

    // The hot key, the snapping and the tray icon as the settings hold them; run at start and after the
    // Preferences dialog's OK.
    void ApplySettings();
    // The tray menu's texts in the current language.
    void ApplyTexts();

    // What the window reports.
    // Active again: the user looks at the chat, so the count and the notes go.
    void WindowActivationChanged(bool active);
    // Minimized by the window manager (its title bar's button): into the tray where it goes there.
    void WindowMinimized();
    // A message was put on its page: counted and noted on the desktop while the user looks elsewhere.
    void MessageShown(const TChatLine& line);
    // A message wants the user's attention: the taskbar entry flashes.
    void Alert();
    // A contact offers a file: a notification with Accept while the user looks elsewhere (notify_enabled),
    // and the taskbar entry flashes. Settled: the offer was answered or ended, its notification goes.
    void FileOffered(std::uint64_t transfer, const QString& summary, const QString& text);
    void FileOfferSettled(std::uint64_t transfer);
    // The title with the nick and the count. Left alone while hidden by the antiboss command, so that a
    // hidden chat does not give itself away in a window list.
    void UpdateWindowTitle();

    // The system hot key, the tray icon's click, or a second copy of the program: minimize, or restore and
    // come to the front.
    void DoSysHotkey();
    // The antiboss command, by antiboss_action: off the desktop and the taskbar (minimized instead where no
    // hot key is registered to bring it back), minimized, or Clear All.
    void DoAntiboss();
    // The tray menu's Show: the window back, to the front.
    void ShowFromTray();
    // The tray menu's Exit: what the Exit command does, also while the window is in the tray.
    void ExitFromTray();

    bool HiddenByAntiboss() const;
    // Messages that arrived while the window was not active; the title shows them with the nick.
    int UnreadCount() const { return FUnread; }
    // The hot key value held (0: none), whether X11 grabbed it, and the snapping the window follows (none
    // without timers).
    int SysHotKey() const;
    bool SysHotKeyGrabbed() const;
    // Whether this desktop lets the key be registered at all (X11 does, Wayland does not).
    bool SysHotKeyAvailable() const;
    const TSnapOptions* SnapOptions() const;
    // Shown by tray_icon_enabled where the desktop has a tray.
    TTrayIcon* TrayIcon() const { return FTray; }

private:
    QString Text(int number) const;
    // A message while the user looks elsewhere: a desktop notification, when notify_enabled is on.
    void NotifyDesktop(const TChatLine& line);
    void ClearUnread();
    // A click on a notification: the window comes to the front on the page of its message.
    void ShowFromNotification(int page);
    // Whether the toggle should bring the window back rather than minimize it.
    bool LooksAway() const;
    // The icon follows the settings, the antiboss state, the unread count and the title.
    void UpdateTrayIcon();
    // Whether a minimized window leaves the taskbar for the tray: minimize_to_tray is on and the tray icon
    // is really shown.
    bool MinimizesToTray() const;
    // Our own minimizing: straight into the tray where it goes there, else as an icon on the taskbar.
    void MinimizeWindow();
    void SetHidden(bool hidden);
    // The window is back from the antiboss command's hiding (or the minimizing that stood in for it): the
    // first time in a run, the Conference console says what brings it back.
    void CameBackFromAntiboss();

    // What the antiboss command did with the window, until the window is back.
    enum class TAntibossAway { None, Hidden, Minimized };

    TDesktopWindow FView;
    TDesktopParts FParts;
    std::unique_ptr<TX11HotKey> FSysHotKey;
    TWindowSnapper* FSnapper = nullptr;    // a child of the window while the integration lives
    TDesktopNotifier* FNotifier = nullptr; // a child of the integration
    TTrayIcon* FTray = nullptr;            // a child of the integration
    int FUnread = 0;
    bool FToggledAway = false; // the last toggle or antiboss action took the window off the screen
    TAntibossAway FAntibossAway = TAntibossAway::None;
    bool FWayBackTold = false;
};

} // namespace murmex
