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
#include <QFontInfo>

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
#include "ui/menus/ColorMenuCtrl.h"
#include "ui/qt/ColorRef.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace murmex {

// The Windows pitch values the setting holds (0 is the font's default).
constexpr int kVariablePitch = 1;
constexpr int kFixedPitch = 2;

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
    // The session's settings are loaded; the language's texts are put on every window at once by the program
    // (ApplyLanguage).
    FCodePageMarker->SetCodec(Codec());
    setWindowTitle(QStringLiteral("Murmex Chat"));

    TChatEngine& engine = FParts.Session->Engine();
    if (FParts.ChatTabs) {
        FParts.ChatTabs->OnConferenceSend = [this, &engine] {
            if (CodePageLossConfirmed())
                engine.SendConference();
        };
        FParts.ChatTabs->OnPrivateSend = [this, &engine] {
            if (CodePageLossConfirmed())
                engine.SendPrivate();
        };
        FParts.ChatTabs->OnOtherKey = [this] { CancelCodePageHint(); };
        // The other page brings its own text: the question was about the one that left.
        connect(PageCtrlMessages, &QTabWidget::currentChanged, this, [this] { CancelCodePageHint(); });
        FParts.ChatTabs->Init();
    }
    // The flood controls' OnSend handlers are the engine's own transmit paths, bound by the engine.
    FParts.Writer->SetAutoScroll(true);
    for (QTextEdit* console : {edGeneral, edPrivate})
        if (auto* rich = qobject_cast<TRichConsole*>(console))
            connect(rich, &TRichConsole::VScroll, this, &TMainForm::OnConsoleVScroll);
    FParts.Session->History().OnFirstWrite = [this] { OnHistoryFileCreated(); };
    engine.Contacts().BindView(lvClients);
    BindEngineHooks();
    BindWindowCommands();
    ConnectDesktop();

    edMsg->SetMaxLength(kMsgMaxLength);
    edMsg->clear();
    edGeneral->clear();
    edPrivate->clear();
    ApplyFontSizeToRichEdit(edGeneral, edMsg->font().pointSize());
    ApplyFontSizeToRichEdit(edPrivate, edMsg->font().pointSize());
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
    if (auto* conference = qobject_cast<TRichConsole*>(edGeneral))
        FParts.Writer->AddProblemLine(*conference, true, QString::fromStdU16String(line));
}

void TMainForm::ApplySettings() {
    if (!HasChat())
        return;
    FParts.Session->ApplySettings();
    ApplyWindowSettings();
}

void TMainForm::ShowSendKeyHint() {
    const int sendKey = FParts.Session->Settings().Window.SendKey();
    const int text = sendKey >= 0 && sendKey <= 2 ? kTextSendKeyCtrlEnter + sendKey : kTextSendKeyCtrlEnter;
    edMsg->setPlaceholderText(Text(text));
}

void TMainForm::ApplyWindowSettings() {
    TSettings& config = FParts.Session->Settings();
    ApplyDesktopSettings(); // the antiboss command's key, the hot key's panel
    edMsg->SetWantReturns(config.Window.SendKey() != 1);
    ShowSendKeyHint();
    OnHistoryFileCreated(); // Open History follows the file's existence
    miShowNic->setChecked(config.Nick.ShowNicAtStatusbar());
    const QColor stored = FromColorRef(static_cast<std::uint32_t>(config.Fonts.MsgColor()));
    SetEditorColor(stored);
    // The colour dialog starts from the stored colour, so that cancelling it changes nothing.
    ColorMenu->SetSelectedColor(stored);
    if (config.Fonts.Name() == u"0") {
        FFontCharset = WindowsCharsetOfCodePage(Codec().CodePage());
        StoreFontSettings(); // no font stored yet: the desktop's font becomes the stored one
    }
    ApplyEditorFontSettings();
}

void TMainForm::ApplyEditorFontSettings() {
    const TSettings& config = FParts.Session->Settings();
    QFont font = edMsg->font();
    font.setFamily(QString::fromStdU16String(config.Fonts.Name()));
    if (config.Fonts.Pitch() == kFixedPitch)
        font.setStyleHint(QFont::Monospace);
    const int size = config.Fonts.Size();
    if (size > 0)
        font.setPointSize(size);
    font.setBold(config.Fonts.Bold());
    font.setItalic(config.Fonts.Italic());
    font.setUnderline(config.Fonts.Underline());
    font.setStrikeOut(false);
    FFontCharset = config.Fonts.Charset();
    for (QTextEdit* edit : {static_cast<QTextEdit*>(edMsg), edGeneral, edPrivate})
        ApplyFontToRichEdit(edit, font);
}

void TMainForm::ShowConnection() {
    if (!HasChat())
        return;
    raise();
    activateWindow();
    RestoreLayout();
    DoAdjustLayout();
    UpdateEditorMinHeight();
    SetStatusText(spLocalIP, QString::fromStdString(FParts.Session->Transport().LocalIP()));
    SetStatusText(spHostName, QString::fromStdU16String(FParts.Session->CodePage().FromAnsi(
                                  FParts.Session->Transport().LocalHostName())));
}

void TMainForm::ShowSessionStart(bool welcome) {
    if (!HasChat())
        return;
    auto* conference = qobject_cast<TRichConsole*>(edGeneral);
    if (welcome && conference != nullptr) {
        FParts.Writer->AddWelcomeLine(*conference, AutoScroll(), Text(kTextWelcome));
        FParts.Writer->AddWelcomeLine(*conference, AutoScroll(), Text(kTextWelcomeSupport));
    }
    const std::time_t now = FParts.Now ? FParts.Now() : std::time(nullptr);
    const QString stamp = QString::fromStdU16String(Utf8ToUtf16(ShortDateText(now))) + QStringLiteral(", ") +
                          QString::fromStdU16String(Utf8ToUtf16(LongTimeText(now))) + QStringLiteral(" - ");
    if (conference != nullptr)
        FParts.Writer->AddNoticeLine(*conference, false, AutoScroll(), stamp + Text(kTextNewConference));
    if (auto* secret = qobject_cast<TRichConsole*>(edPrivate))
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
    StoreFontSettings();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    NoteDesktopChange(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RequestStart();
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

void TMainForm::SavePlacement() {
    if (!HasChat())
        return;
    TSettings& config = FParts.Session->Settings();
    const TWindowPlacement placement = CapturePlacement(PlacementPartsOf(*this));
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
        ApplyLayout(PlacementPartsOf(*this), StoredPlacement(FParts.Session->Settings()));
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
    TSettings& config = FParts.Session->Settings();
    config.Fonts.MsgColor.Set(static_cast<std::int32_t>(ToColorRef(color)));
    config.Fonts.Name.Set(font.family().toStdU16String());
    config.Fonts.Pitch.Set(QFontInfo(font).fixedPitch() ? kFixedPitch : kVariablePitch);
    config.Fonts.Size.Set(font.pointSize());
    config.Fonts.Charset.Set(FFontCharset);
    config.Fonts.Bold.Set(font.bold());
    config.Fonts.Italic.Set(font.italic());
    config.Fonts.Underline.Set(font.underline());
}

} // namespace murmex
