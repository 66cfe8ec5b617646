/*
 * Builds the chat program's objects, ties them together with callbacks and signals, and takes them
 * apart again. The constructor loads the settings first, then makes the main window, the desktop
 * integration and the dialogs, and puts the language on them last. The chat itself begins when the
 * main window asks for it, and its closing, the destructor and the exit watch all lead to the same
 * end of the session. Windows get texts and the time through callbacks into this object, so they
 * see the language and clock in force at the moment they ask.
 */
#include "app/ChatProgram.h"

#include "app/InstanceGuard.h"
#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "persist/Version.h"
#include "platform/AnsiCodec.h"
#include "platform/Folders.h"
#include "platform/Utf8.h"
#include "session/LanguageChoice.h"
#include "transfer/DownloadFolder.h"
#include "ui/console/RichConsole.h"
#include "ui/desktop/DesktopIntegration.h"
#include "ui/desktop/TrayIcon.h"
#include "ui/dialogs/HistoryFileDialog.h"
#include "ui/dialogs/preferences/PreferencesDialog.h"
#include "ui/help/HelpWindow.h"
#include "ui/mainwindow/EditCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/TransferCommands.h"
#include "ui/menus/MenuPainter.h"
#include "ui/qt/QtTimerService.h"
#include "ui/update/AboutBox.h"
#include "ui/update/UpdateDialog.h"
#include "ui/update/WebLinks.h"

#include <QAction>
#include <QCoreApplication>

#include <utility>

namespace murmex {

namespace {

// Returns the values complete, so that FGlobals can be used while the other members are still
// being made: the initialiser of FSession reads ExeFolder from it.
TProcessValues StartGlobals() {
    TProcessValues globals;
    SetUpExeFolder(globals);
    ReadOwnVersion(globals);
    return globals;
}

} // namespace

// Members are made in the order the class declares them, and this list relies on it: FTimers may
// refer to what FOwnTimers holds, FSession takes FTimers, FIoWatch and FGlobals, and FChatTabs
// takes FTimers. With options.Timers unset, FOwnTimers holds the Qt timers; otherwise it stays
// null and the caller's timers must outlive this object.
TChatProgram::TChatProgram(TChatProgramOptions options)
    : FNow(std::move(options.Now)), FGlobals(StartGlobals()),
      FOwnTimers(options.Timers ? nullptr : std::make_unique<TQtTimerService>()),
      FTimers(options.Timers ? *options.Timers : *FOwnTimers),
      // Timers of the caller's own (a manual clock) move only when it says: between its steps the event
      // loop runs for a moment, not the whole time, so the session also looks for datagrams on its tick.
      FIoWatch(options.Timers == nullptr),
      FSession(FTimers, FIoWatch, FGlobals.ExeFolder, SettingsFilePath(), [this] { return Now(); }),
      FChatTabs(FTimers, {[this] { return Settings().Window.SendKey(); },
                          [this] { return Settings().Window.BlinkInactiveTabOnMsg(); },
                          [this] { return Settings().Window.BlinkTabCount(); }}),
      FWriter([this](int number) { return QString::fromStdU16String(Text(number)); },
              [this] { return Now(); }),
      FMenuPainter(std::make_unique<TMenuPainter>()) {
    // Comes before any window is made, because the dialogs below are handed the nick settings, the
    // code page's codec and the UDP port in their constructors.
    FSession.Load();
    // A burst of received lines is laid out once when the window gets its turn, not once a line.
    FWriter.SetBatchUntilIdle(true);
    // The window receives bare pointers to members declared ahead of FMainForm, which are
    // therefore made before it and destroyed after it. Moving one of them below FMainForm in the
    // class would break that.
    TMainFormParts parts;
    parts.Timers = &FTimers;
    parts.ChatTabs = &FChatTabs;
    parts.LangText = [this](int number) { return QString::fromStdU16String(Text(number)); };
    parts.MakeConsole = [](QWidget* parent) -> QTextEdit* { return new TRichConsole(parent); };
    parts.MenuPainter = FMenuPainter.get();
    parts.Globals = &FGlobals;
    parts.Session = &FSession;
    parts.Writer = &FWriter;
    parts.Now = [this] { return Now(); };
    FMainForm = std::make_unique<TMainForm>(std::move(parts));
    QObject::connect(FMainForm.get(), &TMainForm::StartRequested, FMainForm.get(), [this] { StartChat(); });
    QObject::connect(FMainForm.get(), &TMainForm::Closing, FMainForm.get(), [this] { EndChat(); });
    CreateDesktop(options.NotificationBus);

    FNickDialog = new TNickDialog(Settings().Nick, Settings().History,
                                  NickHistoryHooks(
                                      FSession.History(), [this](int number) { return Text(number); },
                                      [form = FMainForm.get()](const THistoryFileChoice& choice) {
                                          return RunHistoryFileDialog(form, choice);
                                      }),
                                  FSession.CodePage().Codec(),
                                  QSize(FGlobals.ButtonWidth, FGlobals.ButtonHeight), FMainForm.get());
    FNickDialog->setObjectName(QStringLiteral("NickDialog"));
    FNickDialog->OnShowNick = [form = FMainForm.get()](const QString& nick) {
        form->SetStatusText(TMainForm::spNick, nick);
    };
    // The hook holds a bare pointer to a child of the main window, so it is good only as long as
    // that window. The destructor ends the chat before it frees the window.
    Engine().Hooks.ShowNickDialog = [dialog = FNickDialog](bool shortForm) { dialog->ShowModal(shortForm); };

    // The restart label compares with the port the socket is bound to: the one taken when the settings
    // loaded.
    FPreferencesDialog = new TPreferencesDialog(
        Settings(), FSession.Language(), HistoryLog(), static_cast<int>(Net().UdpPort()),
        QSize(FGlobals.ButtonWidth, FGlobals.ButtonHeight), FMainForm.get());
    FPreferencesDialog->DefaultDownloadFolder = QString::fromStdString(DefaultDownloadFolder());
    QAction* preferences = FMainForm->Action(u"miPreferences");
    QObject::connect(preferences, &QAction::triggered, FMainForm.get(), [this] { miPreferencesClick(); });
    preferences->setEnabled(true); // and the toolbar's button with it
    FUpdateDialog = new TUpdateDialog([this](int number) { return Text(number); }, OwnVersion(FGlobals),
                                      QSize(FGlobals.ButtonWidth, FGlobals.ButtonHeight), FMainForm.get());
    FHelpWindow = new THelpWindow(options.HelpFolder.isEmpty()
                                      ? QString::fromStdString(InstalledDataFolder() + kHelpSubFolder)
                                      : options.HelpFolder,
                                  FMainForm.get());
    // Has to follow the making of the update dialog and the help window: the commands copy both
    // pointers as they are now, and a null copied here would stay null.
    BindHelpCommands();
    QObject::connect(FMainForm.get(), &TMainForm::LanguageChosen, FMainForm.get(),
                     [this] { ApplyLanguage(); });
    // Emptied so that the first relabelling is never skipped; it writes the loaded file's name back.
    Settings().LanguageFileName.Set(u"");
    // Needs every window above to exist, since the relabelling uses each of them without a null
    // check.
    ApplyLanguage();
    FExitWatch = std::make_unique<TExitWatch>([this] { EndChat(); });
}

TChatProgram::~TChatProgram() {
    // A window destroyed without being closed (the session ended, a signal) still says goodbye.
    EndChat();
    // The desktop goes before the window because its callbacks hold a bare pointer to it. The
    // dialogs and the help window are then deleted with FMainForm as its children, so their
    // pointers must not be used after that.
    FDesktop.reset();
    FMainForm.reset();
}

void TChatProgram::ReportInstanceGuard(const TInstanceGuard& guard) {
    if (guard.Trust() == gtTrusted)
        return;
    // Every state other than trusted and fell back gets the "off" text.
    const int text = guard.Trust() == gtFellBack ? kTextGuardFellBack : kTextGuardOff;
    // The path replaces the text's one %s. A translation with a malformed directive is shown as it
    // stands: "In %s" with /tmp/a gives "In /tmp/a", while "5% in %s" stays unfilled, because "% "
    // is neither %s nor %%.
    FSession.ReportProblemLine(FormatLangTextOrRaw(Text(text), Utf8ToUtf16(guard.UntrustedPath())));
}

void TChatProgram::StartChat() {
    const TNickSettings& nick = Settings().Nick;
    // Read before the session starts and copied into OnRegistering, so the window is told how the
    // run began even if the nick settings change in between.
    const bool firstRun = nick.FirstRun();
    TStartPolicy policy;
    policy.AskForNick = firstRun || !nick.SaveSettings();
    TMainForm* form = FMainForm.get();
    // The nick dialog is modal: it comes once the window is up, and the lines below follow once it closed.
    policy.Defer = [form](std::function<void()> rest) {
        // A queued call runs from the event loop after the current handler has returned, even on
        // the same thread. With the form as its context, it is dropped if the form is destroyed
        // first.
        QMetaObject::invokeMethod(form, std::move(rest), Qt::QueuedConnection);
    };
    policy.OnReceiving = [form] { form->ShowConnection(); };
    policy.OnRegistering = [form, firstRun] { form->ShowSessionStart(firstRun); };
    FSession.Start(std::move(policy));
}

void TChatProgram::EndChat() {
    // A normal close comes through here more than once, first from the window's Closing signal and
    // later from the destructor, so Stop has to accept being called again.
    FSession.Stop();
}

// Needs the main window and the menu painter to exist already. The window's actions and the
// program's state go in as two sets of callbacks, and what the window reports comes back through
// the signals connected below.
void TChatProgram::CreateDesktop(const QString& notificationBus) {
    TMainForm* form = FMainForm.get();
    TDesktopWindow window;
    window.Window = form;
    window.RaisePage = [form](TConsole console) { form->RaisePage(console); };
    window.FocusEditor = [form] { form->FocusEditor(); };
    window.ClearAll = [form] { form->EditCommands().ClearAll(); };
    window.ShowNote = [form](const QString& text) { form->ShowConferenceNote(text); };
    window.AcceptFile = [form](std::uint64_t transfer) { form->Transfers().Accept(transfer); };
    TDesktopParts parts;
    parts.Timers = &FTimers;
    parts.Settings = &Settings().Desktop;
    parts.Nick = &Settings().Nick;
    parts.LangText = [this](int number) { return QString::fromStdU16String(Text(number)); };
    parts.NotificationBus = notificationBus;
    parts.HiddenByAntiboss = [this] { return Engine().HiddenByAntiboss(); };
    parts.SetHiddenByAntiboss = [this](bool hidden) {
        // The engine's state changes before the announcement goes out, so HiddenByAntiboss already
        // gives the new answer by then.
        Engine().SetHiddenByAntiboss(hidden);
        if (hidden)
            Engine().AnnounceHidden(); // only in csReady
        else
            Engine().AnnounceVisible();
    };
    FDesktop = std::make_unique<TDesktopIntegration>(std::move(window), std::move(parts));
    TDesktopIntegration* desktop = FDesktop.get();
    // The desktop is the receiver of these connections, so Qt removes them when it is destroyed,
    // and the window, which lives a little longer, can still emit.
    QObject::connect(form, &TMainForm::ActivationChanged, desktop,
                     &TDesktopIntegration::WindowActivationChanged);
    QObject::connect(form, &TMainForm::Minimized, desktop, &TDesktopIntegration::WindowMinimized);
    QObject::connect(form, &TMainForm::MessageShown, desktop, &TDesktopIntegration::MessageShown);
    QObject::connect(form, &TMainForm::AttentionWanted, desktop, &TDesktopIntegration::Alert);
    QObject::connect(form, &TMainForm::NickShown, desktop, &TDesktopIntegration::UpdateWindowTitle);
    QObject::connect(form, &TMainForm::AntibossRequested, desktop, &TDesktopIntegration::DoAntiboss);
    QObject::connect(form, &TMainForm::FileOfferArrived, desktop, &TDesktopIntegration::FileOffered);
    QObject::connect(form, &TMainForm::FileOfferSettled, desktop, &TDesktopIntegration::FileOfferSettled);
    FMenuPainter->Attach(desktop->TrayIcon()->Menu());
    form->SetHotKeyAvailable(desktop->SysHotKeyAvailable());
    desktop->ApplySettings();
}

void TChatProgram::ApplyLanguage() {
    TLangControl& language = FSession.Language();
    if (LanguageOnWindows(language, Settings()))
        return;
    RelabelWindows();
    // This record is what the check above compares on the next call. Without it, each call would
    // relabel every window again.
    RecordLanguage(language, Settings());
}

void TChatProgram::RelabelWindows() {
    const auto text = [this](int number) { return Text(number); };
    FMainForm->ApplyCaptions();
    FMainForm->ShowChatState();
    FDesktop->ApplyTexts();
    FNickDialog->ApplyTexts(text);
    FPreferencesDialog->ApplyTexts(text);
    FUpdateDialog->ApplyTexts(text);
    FHelpWindow->ApplyTexts(text, FSession.Language().CurrentPath());
}

void TChatProgram::miPreferencesClick() {
    if (!FPreferencesDialog->Execute())
        return;
    // The dialog can be accepted with nothing stored. The language is then left alone, but the
    // settings are still applied below.
    if (FPreferencesDialog->SettingsStored())
        ApplyLanguage();
    ApplySettings();
}

void TChatProgram::ApplySettings() {
    FMainForm->ApplySettings();
    // The dialog was given a codec when it was made, so a changed code page has to be handed to it
    // again.
    FNickDialog->SetCodec(FSession.CodePage().Codec());
    FDesktop->ApplySettings();
}

void TChatProgram::BindHelpCommands() {
    TMainForm* form = FMainForm.get();
    const auto bind = [form](const char16_t* name, std::function<void()> command) {
        // The name must be one the main window has an action for, as the result is used unchecked.
        // The item is enabled only after its command is connected, so it cannot be chosen while it
        // does nothing.
        QAction* item = form->Action(name);
        QObject::connect(item, &QAction::triggered, form, std::move(command));
        item->setEnabled(true);
    };
    bind(u"miHelpContents", [window = FHelpWindow] { window->Execute(); });
    bind(u"miMurmexChatOnTheWeb", [] { OpenHomePage(); });
    bind(u"miCheckForUpdates", [dialog = FUpdateDialog] { dialog->Execute(); });
    // The about box is made for each showing, so it always carries the language in force.
    bind(u"miAbout", [this, form] {
        ShowAbout(
            form, [this](int number) { return Text(number); }, OwnVersionText(FGlobals));
    });
}

void TChatProgram::Show() {
    FMainForm->show();
}

void TChatProgram::Close() {
    // Closing first lets the window's own signal end the chat before the event loops are told to
    // stop.
    FMainForm->close();
    // A modal dialog (the nick dialog) keeps a window visible and runs its own loop: end them all.
    QCoreApplication::quit();
}

} // namespace murmex
