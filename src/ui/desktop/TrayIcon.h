#pragma once
// TTrayIcon: the program's icon in the desktop's system tray, with the unread count painted on it, the
// window title as its tooltip, a click that toggles the window and a menu with Show and Exit. It appears
// only while the setting asks for it, the desktop has a tray and nothing wants the chat unseen.
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace murmex {

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    // The largest count written out; more reads "99+".
    static constexpr int kMaxShownCount = 99;

    explicit TTrayIcon(QIcon programIcon, QObject* parent = nullptr);
    ~TTrayIcon() override;

    // tray_icon_enabled.
    void SetEnabled(bool on);
    bool Enabled() const { return FEnabled; }
    // While the antiboss action hides the window the icon is gone too.
    void SetSuppressed(bool suppressed);
    // Enabled and not suppressed: the icon is shown wherever the desktop has a tray.
    bool Wanted() const { return FEnabled && !FSuppressed; }
    // On a tray of the desktop right now, so that the window can be found again from there.
    bool IsShown() const;

    void SetUnread(int count);
    int Unread() const { return FUnread; }
    void SetToolTip(const QString& text);
    QString ToolTip() const;
    void SetTexts(const QString& show, const QString& exit);

    QIcon Icon() const;
    QMenu* Menu() const { return FMenu.get(); }
    QAction* ShowAction() const { return FShow; }
    QAction* ExitAction() const { return FExit; }
    // The tray's own icon, for the desktop's geometry of it.
    QSystemTrayIcon* SystemIcon() const { return FIcon; }

    // The program's icon at one size with the count on a badge in its corner; the plain icon for 0.
    static QPixmap BadgePixmap(const QIcon& programIcon, int count, int size);

    // A left click on the icon, the menu's Show and Exit; nothing while unbound.
    std::function<void()> OnToggle;
    std::function<void()> OnShow;
    std::function<void()> OnExit;

private:
    void UpdateVisibility();

    QIcon FProgramIcon;
    std::unique_ptr<QMenu> FMenu; // a context menu has no parent window
    QAction* FShow = nullptr;
    QAction* FExit = nullptr;
    QSystemTrayIcon* FIcon = nullptr;
    bool FEnabled = false;
    bool FSuppressed = false;
    int FUnread = 0;
};

} // namespace murmex
