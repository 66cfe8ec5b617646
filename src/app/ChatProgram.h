#pragma once
// The program as one object: the shared objects created before any window, the windows in their order,
// and everything freed again in the reverse order. The entry module runs one; tests run it too.
#include "app/ExitWatch.h"
#include "persist/ProcessValues.h"
#include "session/ChatSession.h"
#include "ui/console/ConsoleWriter.h"
#include "ui/dialogs/NickDialog.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/qt/QtIoWatch.h"

#include <ctime>
#include <functional>
#include <memory>

namespace murmex {

class TDesktopIntegration;
class THelpWindow;
class TInstanceGuard;
class TMainForm;
class TMenuPainter;
class TPreferencesDialog;
class TQtTimerService;
class TUpdateDialog;

struct TChatProgramOptions {
    // The timers of the whole program; Qt timers when unset (tests give a manual clock).
    ITimerService* Timers = nullptr;
    // The wall clock of time stamps and history entries; std::time when unset.
    std::function<std::time_t()> Now;
    // The D-Bus address of the desktop's notification service; the session bus when empty.
    QString NotificationBus;
    // The folder of the help pages; the one of the data we ship when empty (tests give their own).
    QString HelpFolder;
};

class TChatProgram {
public:
    // Creates the shared objects and loads the settings, then the main window, the desktop integration beside
    // it, the nick dialog and the Preferences dialog, and puts the language's texts on them. Nothing is shown
    // yet.
    explicit TChatProgram(TChatProgramOptions options = {});
    // The chat's end if it has not come yet, then the desktop integration, the windows, then the shared
    // objects.
    ~TChatProgram();
    TChatProgram(const TChatProgram&) = delete;
    TChatProgram& operator=(const TChatProgram&) = delete;

    // Shows the main window; its first showing starts the chat.
    void Show();
    // A normal close from outside (a signal, the end of the desktop session): the main window closes,
    // which ends the chat, and the event loops end.
    void Close();
    // The leaving announced, the socket closed, the session's end logged, the layout and the settings
    // written; once, whoever asks first (the window's close, the end of the event loop, exit()).
    void EndChat();
    // Puts the texts of the current language on every window and records the language in
    // language_file_name; nothing when the recorded file is the loaded one. Runs at start, after a choice in
    // the Language submenu and after the Preferences dialog stored its settings.
    void ApplyLanguage();
    // The stored settings onto the session, the main window, the nick dialog (the code page it proposes a
    // nick in) and the desktop.
    void ApplySettings();
    // What the single-instance guard could not trust, in the current language, on standard error and in the
    // Conference console; nothing when it trusted its folder.
    void ReportInstanceGuard(const TInstanceGuard& guard);
    // The Preferences command: the dialog modally; after OK the language (when one was stored) and the
    // settings are applied, after Cancel or the close box nothing.
    void miPreferencesClick();

    TMainForm& MainForm() { return *FMainForm; }
    TDesktopIntegration& Desktop() { return *FDesktop; }
    TNickDialog& NickDialog() { return *FNickDialog; }
    TPreferencesDialog& PreferencesDialog() { return *FPreferencesDialog; }
    TUpdateDialog& UpdateDialog() { return *FUpdateDialog; }
    THelpWindow& HelpWindow() { return *FHelpWindow; }
    TChatSession& Session() { return FSession; }
    TSettings& Settings() { return FSession.Settings(); }
    TConfigStore& ConfigStore() { return FSession.Store(); }
    TChatEngine& Engine() { return FSession.Engine(); }
    THistoryLog& HistoryLog() { return FSession.History(); }
    TUdpTransport& Net() { return FSession.Transport(); }
    TChatTabs& ChatTabs() { return FChatTabs; }
    const TProcessValues& Globals() const { return FGlobals; }
    TMenuPainter& MenuPainter() { return *FMenuPainter; }

private:
    std::u16string Text(int number) const { return FSession.Text(number); }
    std::time_t Now() const { return FNow ? FNow() : std::time(nullptr); }
    void BindHelpCommands();
    // The tray, the notifications, the hot key, the snapping and the title, told what the main window
    // reports.
    void CreateDesktop(const QString& notificationBus);
    // The main window is up: the session starts, asking for the nick on a first run and for a user who
    // keeps no settings, and the window shows the connection and the session's start as they come.
    void StartChat();
    // Every control that carries a text of the language takes it anew.
    void RelabelWindows();

    std::function<std::time_t()> FNow;
    TProcessValues FGlobals;
    std::unique_ptr<TQtTimerService> FOwnTimers;
    ITimerService& FTimers;
    TQtIoWatch FIoWatch;
    TChatSession FSession;
    TChatTabs FChatTabs;
    TConsoleWriter FWriter;
    // Paints every menu of the main window; it outlives the window.
    std::unique_ptr<TMenuPainter> FMenuPainter;
    std::unique_ptr<TMainForm> FMainForm;
    TNickDialog* FNickDialog = nullptr;               // a child of the main window
    TPreferencesDialog* FPreferencesDialog = nullptr; // a child of the main window
    TUpdateDialog* FUpdateDialog = nullptr;           // a child of the main window, kept for the whole run
    THelpWindow* FHelpWindow = nullptr;               // a child of the main window, kept for the whole run
    // Acts on the main window, which outlives it.
    std::unique_ptr<TDesktopIntegration> FDesktop;
    // Made last: exit() runs its handlers in the reverse order of their making, and the chat's end needs
    // what Qt set up for the windows.
    std::unique_ptr<TExitWatch> FExitWatch;
};

} // namespace murmex
