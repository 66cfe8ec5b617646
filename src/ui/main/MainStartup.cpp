// The main window's start-up and shut-down: creation, the first activation, the deferred start-up, the
// settings, closing and the end of the session.
#include "ui/main/ChCore.h"
#include "ui/main/ConsoleActions.h"
#include "ui/main/ContactListView.h"
#include "ui/main/EditUtil.h"
#include "ui/main/Main.h"

#include "ui/main/Placement.h"
#include <QFontInfo>

#include "lang/Lang.h"
#include "net/ChatEngine.h"
#include "net/NetProc.h"
#include "persist/ChatLog.h"
#include "persist/Config.h"
#include "persist/Globals.h"
#include "platform/CodePage.h"
#include "platform/Folders.h"
#include "platform/LocaleTime.h"
#include "session/SettingsReport.h"
#include "ui/dialogs/Utils.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <iostream>

namespace murmex {

// The Windows pitch values the setting holds (0 is the font's default).
constexpr int kVariablePitch = 1;
constexpr int kFixedPitch = 2;

namespace {

constexpr int kTextWelcome = 106;
constexpr int kTextWelcomeSupport = 107;
constexpr int kTextNewConference = 103;
constexpr int kTextNewPrivate = 104;
constexpr int kTextSessionStarted = 105;
constexpr int kTextCantCreateSocket = 108;
constexpr int kTextSessionFinished = 113;
constexpr int kTextCantCloseSocket = 114;

QColor FromColorRef(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

std::int32_t ToColorRef(const QColor& color) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     static_cast<std::uint32_t>(color.green()) << 8 |
                                     static_cast<std::uint32_t>(color.blue()) << 16);
}

} // namespace

bool TMainForm::HasChat() const {
    return FParts.Globals && FParts.ConfigStore && FParts.LangControl && FParts.HistoryLog && FParts.Net &&
           FParts.Engine && FParts.Writer;
}

TChatState TMainForm::ChatState() const {
    return FParts.Engine ? FParts.Engine->ChatState() : csStarting;
}

void TMainForm::SetChatState(TChatState state) {
    if (FParts.Engine)
        FParts.Engine->SetChatState(state); // the engine's hook shows it
}

void TMainForm::ShowChatState() {
    static constexpr int kStateText[] = {99, 100, 100, 101, 102};
    const int state = ChatState();
    SetStatusText(spChatState, state >= 0 && state < 5 ? Text(kStateText[state]) : QString());
}

bool TMainForm::AutoScroll() const {
    return FParts.Engine ? FParts.Engine->AutoScroll() : true;
}

void TMainForm::CreateChat() {
    TConfig& config = *FParts.ConfigStore;
    TGlobals& globals = *FParts.Globals;
    // The window keeps the desktop's own font (Qt's application font is the system's user-interface font).
    const QScreen* screen = this->screen();
    SetButtonSize(globals, screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96);
    config.OpenKey(kSettingsKeyPath);
    config.LoadAll();
    // The language's texts are put on every window at once by the program (ApplyLanguage), so the file
    // name stays in the store: emptying it here would lose the user's choice when nothing writes it back.
    FParts.LangControl->SetSubFolder(kLanguageSubFolder);
    FParts.LangControl->LoadLanguage(Utf16ToUtf8(config.GetStr(ciLanguageFileName)));
    // In the language just loaded; what LoadAll found goes to standard error.
    ReportSettingsProblems(config, *FParts.LangControl, std::cerr);
    setMinimumSize(320, 240);
    setWindowTitle(QStringLiteral("Murmex Chat"));

    TChatEngine& engine = *FParts.Engine;
    if (FParts.ChatCore) {
        FParts.ChatCore->OnConferenceSend = [&engine] { engine.SendConference(); };
        FParts.ChatCore->OnPrivateSend = [&engine] { engine.SendPrivate(); };
        FParts.ChatCore->Init();
    }
    // The flood controls' OnSend handlers are the engine's own transmit paths, bound by the engine.
    engine.SetAutoScroll(true);
    for (QTextEdit* console : {edGeneral, edPrivate})
        if (auto* rich = qobject_cast<TRichConsole*>(console))
            connect(rich, &TRichConsole::VScroll, this, &TMainForm::OnConsoleVScroll);
    FParts.HistoryLog->OnFirstWrite = [this] { OnHistoryFileCreated(); };
    engine.Contacts().BindView(lvClients);
    BindEngineHooks();
    BindWindowCommands();

    edMsg->SetMaxLength(kMsgMaxLength);
    edMsg->clear();
    edGeneral->clear();
    edPrivate->clear();
    ApplyFontSizeToRichEdit(edGeneral, edMsg->font().pointSize());
    ApplyFontSizeToRichEdit(edPrivate, edMsg->font().pointSize());
    engine.SetHiddenByAntiboss(false);
    FSaveFolder = QString::fromStdString(globals.ExeFolder);
    // The colour menu and the owner-drawn menus attach here once they exist (btColor and miFontColor stay
    // disabled until the colour menu fills PopupMenuColor).
    FParts.Writer->SetConsoleStyle(1024, 50, 0x808080, 0x008000, 0xFF00FF, 0x0000FF);
    SetChatState(csStarting);
    FParts.Net->SetUdpPort(static_cast<std::uint32_t>(config.GetInt(ciUdpPort)));
    ApplySettings();
    RestorePlacement();
}

void TMainForm::ApplySettings() {
    if (!HasChat())
        return;
    TConfig& config = *FParts.ConfigStore;
    // The system hot key registers here and shows its key names in panel 1 once the desktop integration
    // provides it; until then no key is registered and the panel is empty.
    SetStatusText(spHotKey, QString());
    edMsg->SetWantReturns(config.GetInt(ciSendKey) != 1);
    // Snapping to the desktop borders (snap_enabled, snap_threshold, move_inside_desktop) is applied here
    // by the window snapping once it exists.

    std::u16string broadcast = config.GetStr(ciBroadcastIp);
    const std::uint32_t address = ChooseBroadcastAddress(broadcast);
    config.SetStr(ciBroadcastIp, broadcast);
    FParts.Net->SetBroadcastTarget(address);

    const std::string historyFile = Utf16ToUtf8(config.GetStr(ciHistoryFileName));
    miOpenHistory->setEnabled(!historyFile.empty() && FileExists(historyFile));
    FParts.HistoryLog->SetFileName(historyFile);
    FParts.HistoryLog->SetSizeLimitKB(config.GetBool(ciHistoryLimited)
                                          ? static_cast<std::uint32_t>(config.GetInt(ciHistoryFsizeLimit))
                                          : 0);
    FParts.HistoryLog->SetEnabled(config.GetBool(ciHistoryEnabled));

    // The antiboss command (antiboss_enabled, antiboss_hotkey_enabled, antiboss_hotkey) is enabled and
    // given its shortcut here by the antiboss action once it exists; until then miAntiboss stays disabled.
    miShowNic->setChecked(config.GetBool(ciShowNicAtStatusbar));
    SetEditorColor(FromColorRef(config.GetInt(ciMsgColor)));
    if (config.GetStr(ciFontName) == u"0")
        StoreFontSettings(); // no font stored yet: the desktop's font becomes the stored one
    ApplyEditorFontSettings();
}

void TMainForm::ApplyEditorFontSettings() {
    const TConfig& config = *FParts.ConfigStore;
    QFont font = edMsg->font();
    font.setFamily(QString::fromStdU16String(config.GetStr(ciFontName)));
    if (config.GetInt(ciFontPitch) == kFixedPitch)
        font.setStyleHint(QFont::Monospace);
    const int size = config.GetInt(ciFontSize);
    if (size > 0)
        font.setPointSize(size);
    font.setBold(config.GetBool(ciFontIsBold));
    font.setItalic(config.GetBool(ciFontIsItalic));
    font.setUnderline(config.GetBool(ciFontIsUnderline));
    font.setStrikeOut(false);
    for (QTextEdit* edit : {static_cast<QTextEdit*>(edMsg), edGeneral, edPrivate})
        ApplyFontToRichEdit(edit, font);
}

void TMainForm::FirstActivation() {
    if (!HasChat() || ChatState() != csStarting)
        return;
    TNetProc& net = *FParts.Net;
    net.InitNetState();
    int error = 0;
    if (!net.OpenChatSocket(error) && FParts.Engine->Hooks.AddErrorLine)
        FParts.Engine->Hooks.AddErrorLine(TConsole::Conference, AutoScroll(),
                                          Text(kTextCantCreateSocket).toStdU16String(), error);
    SetChatState(csConnecting);
    QMetaObject::invokeMethod(
        this, [this] { DeferredStartup(); }, Qt::QueuedConnection);
}

void TMainForm::DeferredStartup() {
    if (!HasChat() || FChatClosed)
        return;
    TConfig& config = *FParts.ConfigStore;
    raise();
    activateWindow();
    FParts.Engine->StartReceiveLoop();
    RestoreLayout();
    DoAdjustLayout();
    UpdateEditorMinHeight();
    SetStatusText(spLocalIP, QString::fromStdString(FParts.Net->LocalIP()));
    SetStatusText(spHostName, QString::fromStdU16String(FromAnsi(FParts.Net->LocalHostName())));
    // The first run (and a user who keeps no settings) is asked for the nick; the nick dialog is modal, so
    // the lines below follow once it is closed.
    const bool firstRun = config.GetBool(ciFirstRun);
    if (!config.GetBool(ciSaveSettings) || firstRun)
        FParts.Engine->miNewUserClick();
    else
        FParts.Engine->StartRegistration();
    if (FChatClosed)
        return; // the window was closed while the nick dialog was open
    if (firstRun) {
        if (auto* conference = qobject_cast<TRichConsole*>(edGeneral)) {
            FParts.Writer->AddWelcomeLine(*conference, AutoScroll(), Text(kTextWelcome));
            FParts.Writer->AddWelcomeLine(*conference, AutoScroll(), Text(kTextWelcomeSupport));
        }
    }
    ShowSessionStart();
}

void TMainForm::ShowSessionStart() {
    const std::time_t now = FParts.Now ? FParts.Now() : std::time(nullptr);
    const QString stamp = QString::fromStdU16String(Utf8ToUtf16(ShortDateText(now))) + QStringLiteral(", ") +
                          QString::fromStdU16String(Utf8ToUtf16(LongTimeText(now))) + QStringLiteral(" - ");
    if (auto* conference = qobject_cast<TRichConsole*>(edGeneral))
        FParts.Writer->AddNoticeLine(*conference, false, AutoScroll(), stamp + Text(kTextNewConference));
    if (auto* secret = qobject_cast<TRichConsole*>(edPrivate))
        FParts.Writer->AddNoticeLine(*secret, false, AutoScroll(), stamp + Text(kTextNewPrivate));
    FParts.HistoryLog->LogEvent(ToAnsi(Text(kTextSessionStarted).toStdU16String()), false);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (HasChat())
        CloseChat();
    QMainWindow::closeEvent(event);
}

void TMainForm::CloseChat() {
    if (!HasChat() || FChatClosed)
        return;
    FChatClosed = true;
    FParts.Engine->AnnounceLeave(); // joined or not: a peer that saw the query forgets the nick
    int error = 0;
    if (!FParts.Net->CloseChatSocket(error) && FParts.Engine->Hooks.AddErrorLine)
        FParts.Engine->Hooks.AddErrorLine(TConsole::Conference, AutoScroll(),
                                          Text(kTextCantCloseSocket).toStdU16String(), error);
    SavePlacement();
}

void TMainForm::FinishSession() {
    if (FSessionFinished)
        return;
    FSessionFinished = true;
    // A window destroyed without being closed (the session ended, a signal) still says goodbye.
    CloseChat();
    FParts.HistoryLog->LogEvent(ToAnsi(Text(kTextSessionFinished).toStdU16String()), true);
    FParts.ConfigStore->SetBool(ciFirstRun, false);
    StoreFontSettings();
    FParts.ConfigStore->SaveAll();
    ReportSettingsProblems(*FParts.ConfigStore, *FParts.LangControl, std::cerr);
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && HasChat() &&
        ChatState() == csStarting)
        FirstActivation();
}

void TMainForm::DoSysHotkey() {
    if (!IsAppMinimized(this)) {
        showMinimized();
        return;
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    if (FParts.Engine && FParts.Engine->HiddenByAntiboss()) {
        show();
        FParts.Engine->SetHiddenByAntiboss(false);
        FParts.Engine->AnnounceVisible();
    }
    FocusEditor();
}

namespace {

TPlacementParts PlacementPartsOf(TMainForm& form) {
    TPlacementParts parts;
    parts.Window = &form;
    parts.Pages = form.PageCtrlMessages;
    parts.EditorSplitter = form.SplitterV;
    parts.EditorArea = form.TabCtrlMsgEdit;
    parts.ContactSplitter = form.SplitterH;
    parts.ContactPanel = form.PanelClients;
    parts.UnhideButton = form.sbUnhideCL;
    parts.ContactMinimum = TMainForm::kSplitterMinSize;
    parts.ContactSplitterMoved = [&form] { form.SplitterHMoved(); };
    return parts;
}

TPlacement StoredPlacement(const TConfig& config) {
    TPlacement placement;
    placement.Normal = {config.GetInt(ciWindowX), config.GetInt(ciWindowY), config.GetInt(ciWindowWidth),
                        config.GetInt(ciWindowHeight)};
    placement.Maximized = config.GetBool(ciWindowMaximized);
    placement.ActivePage = config.GetInt(ciActivePage);
    placement.EditorHeight = config.GetInt(ciMsgEditorHeight);
    placement.ContactListHidden = config.GetBool(ciContactListHidden);
    placement.ContactListWidth = config.GetInt(ciContactListWidth);
    return placement;
}

} // namespace

void TMainForm::SavePlacement() {
    if (!HasChat())
        return;
    TConfig& config = *FParts.ConfigStore;
    const TPlacement placement = CapturePlacement(PlacementPartsOf(*this));
    config.SetInt(ciWindowX, placement.Normal.Left);
    config.SetInt(ciWindowY, placement.Normal.Top);
    config.SetInt(ciWindowWidth, placement.Normal.Width);
    config.SetInt(ciWindowHeight, placement.Normal.Height);
    config.SetBool(ciWindowMaximized, placement.Maximized);
    config.SetInt(ciActivePage, placement.ActivePage);
    config.SetInt(ciMsgEditorHeight, placement.EditorHeight);
    config.SetBool(ciContactListHidden, placement.ContactListHidden);
    // While collapsed this is the strip's width; the restore does not use it then.
    config.SetInt(ciContactListWidth, placement.ContactListWidth);
}

void TMainForm::RestorePlacement() {
    if (HasChat())
        ApplyNormalRect(this, StoredPlacement(*FParts.ConfigStore));
}

void TMainForm::RestoreLayout() {
    if (HasChat())
        ApplyLayout(PlacementPartsOf(*this), StoredPlacement(*FParts.ConfigStore));
}

void TMainForm::miSaveSessionClick() {
    const bool conference = PageCtrlMessages->currentIndex() == 0;
    auto* console = qobject_cast<TRichConsole*>(conference ? edGeneral : edPrivate);
    if (console == nullptr)
        return;
    const TSaveSessionSetup setup = SaveSessionSetup(conference, QStringLiteral("Murmex Chat"),
                                                     [this](int number) { return Text(number); });
    QFileDialog dialog(this, setup.Title, FSaveFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(setup.Filter.split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(setup.DefaultSuffix);
    dialog.selectFile(setup.FileName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = WithDefaultSuffix(dialog.selectedFiles().front(), setup.DefaultSuffix);
    QString error;
    // A session that could not be written must not look saved.
    if (!SaveSession(*console, name, &error))
        QMessageBox::warning(this, QStringLiteral("Murmex Chat"), name + QStringLiteral("\n") + error);
}

void TMainForm::StoreFontSettingsToConfig(const QFont& font, const QColor& color) {
    TConfig& config = *FParts.ConfigStore;
    config.SetInt(ciMsgColor, ToColorRef(color));
    config.SetStr(ciFontName, font.family().toStdU16String());
    config.SetInt(ciFontPitch, QFontInfo(font).fixedPitch() ? kFixedPitch : kVariablePitch);
    config.SetInt(ciFontSize, font.pointSize());
    config.SetBool(ciFontIsBold, font.bold());
    config.SetBool(ciFontIsItalic, font.italic());
    config.SetBool(ciFontIsUnderline, font.underline());
}

} // namespace murmex
