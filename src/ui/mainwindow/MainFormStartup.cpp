// The main window's part in the chat's start and end: binding the session at creation, what it shows while
// the session starts, its settings, and the close.
#include "ui/console/ConsoleActions.h"

#include "lang/TextIds.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/CodePageMarker.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"

#include "ui/mainwindow/Placement.h"

#include "net/ChatEngine.h"
#include "persist/HistoryLog.h"
#include "persist/ProcessValues.h"
#include "persist/Settings.h"
#include "platform/AnsiCodec.h"
#include "platform/Folders.h"
#include "platform/LocaleTime.h"
#include "platform/Utf8.h"
#include "session/ChatSession.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/mainwindow/FontCommands.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/menus/ColorMenuCtrl.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace murmex {

bool TMainForm::HasChat() const {
    return FParts.Globals && FParts.Session && FParts.Writer;
}

const TAnsiCodec& TMainForm::Codec() const {
    return FParts.Session ? FParts.Session->CodePage().Codec() : AnsiCodecOf(LocaleAnsiCodePage());
}

TChatState TMainForm::ChatState() const {
    return FParts.Session ? FParts.Session->Engine().ChatState() : csStarting;
}

void TMainForm::SetChatState(TChatState state) {
    if (FParts.Session)
        FParts.Session->Engine().SetChatState(state); // the engine's hook shows it
}

void TMainForm::ShowChatState() {
    // By TChatState: csReady, csConnecting, csStarting (shown as connecting), csRegistering, csInterrogating.
    static constexpr int kStateText[] = {kTextStateReady, kTextStateConnecting, kTextStateConnecting,
                                         kTextStateRegistering, kTextStateInterrogating};
    const int state = ChatState();
    SetStatusText(spChatState, state >= 0 && state < 5 ? Text(kStateText[state]) : QString());
}

bool TMainForm::AutoScroll() const {
    return FParts.Writer ? FParts.Writer->AutoScroll() : true;
}

void TMainForm::CreateChat() {
    TProcessValues& globals = *FParts.Globals;
    // The window keeps the desktop's own font (Qt's application font is the system's user-interface font).
    const QScreen* screen = this->screen();
    SetButtonSize(globals, screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96);
    // The language's texts are put on every window at once by the program (ApplyLanguage).
    setWindowTitle(QStringLiteral("Murmex Chat"));

    TChatEngine& engine = FParts.Session->Engine();
    if (FParts.ChatTabs) {
        FParts.ChatTabs->OnConferenceSend = [this, &engine] {
            if (CodePageLossConfirmed(false))
                engine.SendConference();
        };
        FParts.ChatTabs->OnPrivateSend = [this, &engine] {
            if (CodePageLossConfirmed(true))
                engine.SendPrivate();
        };
        FParts.ChatTabs->OnOtherKey = [this] { CancelCodePageHint(); };
        // The other page brings its own text: the question was about the one that left.
        connect(FUi.PageCtrlMessages, &QTabWidget::currentChanged, this, [this] { CancelCodePageHint(); });
        FParts.ChatTabs->Init();
    }
    // The flood controls' OnSend handlers are the engine's own transmit paths, bound by the engine.
    FParts.Writer->SetAutoScroll(true);
    for (QTextEdit* console : {FUi.edGeneral, FUi.edPrivate})
        if (auto* rich = qobject_cast<TRichConsole*>(console))
            connect(rich, &TRichConsole::VScroll, this, &TMainForm::OnConsoleVScroll);
    FParts.Session->History().OnFirstWrite = [this] { OnHistoryFileCreated(); };
    engine.Contacts().BindView(FUi.lvClients);
    BindEngineHooks();
    ConnectDesktop();

    FUi.edMsg->SetMaxLength(kMsgMaxLength);
    FUi.edMsg->clear();
    FUi.edGeneral->clear();
    FUi.edPrivate->clear();
    FFontCommands->MatchConsoleSize();
    engine.SetHiddenByAntiboss(false);
    FSaveFolder = QString::fromStdString(globals.ExeFolder);
    FParts.Writer->SetConsoleStyle(1024, 50, 0x808080, 0x008000, 0xFF00FF, 0x0000FF);
    FParts.Session->OnStoreFrontEndSettings = [this] { StoreWindowSettings(); };
    SetChatState(csStarting);
    ApplyWindowSettings();
    RestorePlacement();
    // Now that the consoles stand: the problems of the start (a settings file that could not be read), then
    // whatever comes later (the write at the end).
    FParts.Session->OnSettingsProblem = [this](const std::u16string& line) { ShowSettingsProblem(line); };
    for (const std::u16string& line : FParts.Session->TakePendingSettingsProblems())
        ShowSettingsProblem(line);
}

void TMainForm::ShowSettingsProblem(const std::u16string& line) {
    if (auto* conference = qobject_cast<TRichConsole*>(FUi.edGeneral))
        FParts.Writer->AddProblemLine(*conference, true, QString::fromStdU16String(line));
}

void TMainForm::ApplySettings() {
    if (!HasChat())
        return;
    FParts.Session->ApplySettings();
    FollowCodePage();
    ApplyWindowSettings();
}

void TMainForm::FollowCodePage() {
    if (&FCodePageMarker->Codec() == &Codec())
        return;
    FCodePageMarker->SetCodec(Codec());
    // A question about what the old page could not carry is answered by the new one.
    CancelCodePageHint();
    FUi.lvClients->DecodeCaptions();
    ShowHostName();
    // Before the stored font goes on the editor again, which takes the stored character set.
    FFontCommands->FollowCodePage();
}

void TMainForm::ShowSendKeyHint() {
    const int sendKey = FParts.Session->Settings().Window.SendKey();
    const int text = sendKey >= 0 && sendKey <= 2 ? kTextSendKeyCtrlEnter + sendKey : kTextSendKeyCtrlEnter;
    FUi.edMsg->setPlaceholderText(Text(text));
}

void TMainForm::ApplyWindowSettings() {
    TSettings& config = FParts.Session->Settings();
    ApplyDesktopSettings(); // the antiboss command's key, the hot key's panel
    FUi.edMsg->SetWantReturns(config.Window.SendKey() != 1);
    ShowSendKeyHint();
    OnHistoryFileCreated(); // Open History follows the file's existence
    Action(u"miShowNic")->setChecked(config.Nick.ShowNicAtStatusbar());
    // The colour dialog starts from the stored colour, so that cancelling it changes nothing.
    FMenus->ColorMenu().SetSelectedColor(FFontCommands->ApplyStored());
}

void TMainForm::ShowConnection() {
    if (!HasChat())
        return;
    raise();
    activateWindow();
    RestoreLayout();
    DoAdjustLayout();
    UpdateEditorMinHeight();
    ShowLocalAddress();
}

void TMainForm::ShowLocalAddress() {
    SetStatusText(spLocalIP, QString::fromStdString(FParts.Session->Transport().LocalIP()));
    ShowHostName();
}

void TMainForm::ShowHostName() {
    SetStatusText(spHostName, QString::fromStdU16String(FParts.Session->CodePage().FromAnsi(
                                  FParts.Session->Transport().LocalHostName())));
}

void TMainForm::ShowSessionStart(bool welcome) {
    if (!HasChat())
        return;
    auto* conference = qobject_cast<TRichConsole*>(FUi.edGeneral);
    if (welcome && conference != nullptr) {
        FParts.Writer->AddWelcomeLine(*conference, AutoScroll(), Text(kTextWelcome));
        FParts.Writer->AddWelcomeLine(*conference, AutoScroll(), Text(kTextWelcomeSupport));
    }
    const std::time_t now = FParts.Now ? FParts.Now() : std::time(nullptr);
    const QString stamp = QString::fromStdU16String(Utf8ToUtf16(ShortDateText(now))) + QStringLiteral(", ") +
                          QString::fromStdU16String(Utf8ToUtf16(LongTimeText(now))) + QStringLiteral(" - ");
    if (conference != nullptr)
        FParts.Writer->AddNoticeLine(*conference, false, AutoScroll(), stamp + Text(kTextNewConference));
    if (auto* secret = qobject_cast<TRichConsole*>(FUi.edPrivate))
        FParts.Writer->AddNoticeLine(*secret, false, AutoScroll(), stamp + Text(kTextNewPrivate));
}

bool TMainForm::ChatClosed() const {
    return HasChat() && FParts.Session->Stopped();
}

void TMainForm::RequestStart() {
    if (HasChat() && !FParts.Session->Started())
        emit StartRequested();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // While the window still shows its layout: the end of the chat stores it.
    if (HasChat())
        emit Closing();
    QMainWindow::closeEvent(event);
}

void TMainForm::StoreWindowSettings() {
    SavePlacement();
    FFontCommands->Store();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        FollowPalette();
    NoteDesktopChange(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RequestStart();
}

namespace {

TWindowPlacement StoredPlacement(const TSettings& config) {
    TWindowPlacement placement;
    placement.Normal = {config.Window.X(), config.Window.Y(), config.Window.Width(), config.Window.Height()};
    placement.Maximized = config.Window.Maximized();
    placement.ActivePage = config.Window.ActivePage();
    placement.EditorHeight = config.Window.MsgEditorHeight();
    placement.ContactListHidden = config.Window.ContactListHidden();
    placement.ContactListWidth = config.Window.ContactListWidth();
    return placement;
}

} // namespace

TPlacementParts TMainForm::PlacementParts() {
    TPlacementParts parts;
    parts.Window = this;
    parts.Pages = FUi.PageCtrlMessages;
    parts.EditorSplitter = FUi.SplitterV;
    parts.EditorArea = FUi.TabCtrlMsgEdit;
    parts.ContactSplitter = FUi.SplitterH;
    parts.ContactPanel = FUi.PanelClients;
    parts.UnhideButton = FUi.sbUnhideCL;
    parts.ContactMinimum = kSplitterMinSize;
    parts.ContactSplitterMoved = [this] { SplitterHMoved(); };
    return parts;
}

void TMainForm::SavePlacement() {
    if (!HasChat())
        return;
    TSettings& config = FParts.Session->Settings();
    const TWindowPlacement placement = CapturePlacement(PlacementParts());
    config.Window.X.Set(placement.Normal.Left);
    config.Window.Y.Set(placement.Normal.Top);
    config.Window.Width.Set(placement.Normal.Width);
    config.Window.Height.Set(placement.Normal.Height);
    config.Window.Maximized.Set(placement.Maximized);
    config.Window.ActivePage.Set(placement.ActivePage);
    config.Window.MsgEditorHeight.Set(placement.EditorHeight);
    config.Window.ContactListHidden.Set(placement.ContactListHidden);
    // While collapsed this is the strip's width; the restore does not use it then.
    config.Window.ContactListWidth.Set(placement.ContactListWidth);
}

void TMainForm::RestorePlacement() {
    if (HasChat())
        ApplyNormalRect(this, StoredPlacement(FParts.Session->Settings()));
}

void TMainForm::RestoreLayout() {
    if (HasChat())
        ApplyLayout(PlacementParts(), StoredPlacement(FParts.Session->Settings()));
}

void TMainForm::miSaveSessionClick() {
    if (!HasChat())
        return;
    const bool conference = FUi.PageCtrlMessages->currentIndex() == 0;
    auto* console = qobject_cast<TRichConsole*>(conference ? FUi.edGeneral : FUi.edPrivate);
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

} // namespace murmex
