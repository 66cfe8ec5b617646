// The main window's controls and toolbar, the texts on them, and the controls and commands it lets others
// reach.
#include "ui/mainwindow/ChatTabs.h"

#include "platform/AnsiCodec.h"
#include "ui/mainwindow/CodePageMarker.h"

#include "lang/TextIds.h"
#include "session/ChatSession.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/EditCommands.h"
#include "ui/mainwindow/FontCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MainMenus.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/mainwindow/StatusPanelStrip.h"
#include "ui/mainwindow/TransferCommands.h"
#include "ui/menus/ColorMenuCtrl.h"

#include "platform/Timer.h"
#include "windowrules/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace murmex {

namespace {

// NoFocus leaves the typing focus in the message editor when the button is clicked. The name
// becomes the object name through QLatin1String, so it has to be Latin-1 text.
QToolButton* MakeToolButton(QWidget* parent, const char* name, const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFixedSize(25, 24);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The fallback when the parts bring no MakeConsole. It is a plain QTextEdit, so the casts to
// TRichConsole elsewhere give null and the steps that need a rich console, such as the session
// start lines and saving a session, are skipped.
QTextEdit* MakePlainConsole(QWidget* parent) {
    auto* console = new QTextEdit(parent);
    console->setReadOnly(true);
    return console;
}

} // namespace

// The order of the steps matters. BuildControls makes the editors and consoles; FMenus comes next
// because Action and Menu look names up in it; BuildToolBar takes its icons from those actions;
// the edit and font commands need both the controls and the actions. ApplyCaptions writes on all
// of these and on FTransfers, and CreateChat comes last because it uses the finished window.
TMainForm::TMainForm(TMainFormParts parts, QWidget* parent) : QMainWindow(parent), FParts(std::move(parts)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Murmex Chat"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/murmex-chat.svg")));
    setMinimumSize(kMainMinWidth, kMainMinHeight);
    resize(574, 453);
    BuildControls();
    // Texts are handed over as a callback rather than as strings, so a later ApplyCaptions fetches
    // them anew in the language then in force. The callback holds this window, so the menus must
    // not outlive it.
    FMenus = std::make_unique<TMainMenus>(
        *this, [this](int number) { return Text(number); }, FParts.MenuPainter, FParts.Session != nullptr);
    BuildToolBar();
    // Each edit command gets two actions, for example miCut and mipCut for Cut.
    FEditCommands = std::make_unique<TEditCommands>(
        *FUi.edMsg, *FUi.edGeneral, *FUi.edPrivate,
        TEditCommands::TItems{{Action(u"miCut"), Action(u"mipCut")},
                              {Action(u"miCopy"), Action(u"mipCopy")},
                              {Action(u"miPaste"), Action(u"mipPaste")},
                              {Action(u"miSelectAll"), Action(u"mipSelectAll")}});
    // The codec is passed as a callback because the code page can change while the window lives; a
    // reference taken here would stay with the old one. Without a session there are no stored
    // fonts, and the pointer is null.
    FFontCommands = std::make_unique<TFontCommands>(
        *FUi.edMsg, *FUi.edGeneral, *FUi.edPrivate,
        TFontCommands::TItems{{Action(u"miFontSizeMinus")}, {Action(u"miFontSizePlus")}},
        [this]() -> const TAnsiCodec& { return Codec(); },
        FParts.Session != nullptr ? &FParts.Session->Settings().Fonts : nullptr);
    // Needs btColor from BuildToolBar. The callback reads FFontCommands when a colour is picked,
    // so that object must exist before the menu can be used.
    FMenus->BuildColorMenu(*FUi.btColor, [this](const QColor& color) { FFontCommands->SetColor(color); });
    // Until the settings are applied, a cancelled colour dialog keeps the editor's colour.
    FMenus->ColorMenu().SetSelectedColor(FFontCommands->Color());
    // The toolbar's overflow menu, for the buttons a narrow editor area has no room for.
    FMenus->AttachPainter(FUi.ToolBarMain->findChildren<QMenu*>());
    FTransfers = new TTransferCommands(
        *this, [this](int number) { return Text(number); },
        [this] {
            // Tested when the command runs, so without chat tabs the command does nothing.
            if (FParts.ChatTabs != nullptr)
                FParts.ChatTabs->NewPrivateMessage();
        });
    connect(FTransfers, &TTransferCommands::OfferArrived, this, &TMainForm::FileOfferArrived);
    connect(FTransfers, &TTransferCommands::OfferSettled, this, &TMainForm::FileOfferSettled);
    ConnectCommands();
    SetUpKeyboard();
    if (FParts.Timers != nullptr) {
        // The timer is switched off before it gets its interval and handler, so the hint's time
        // does not run until something enables it.
        FPrivateHintTimer = FParts.Timers->CreateTimer();
        FPrivateHintTimer->SetEnabled(false);
        FPrivateHintTimer->SetInterval(kPrivateHintMs);
        FPrivateHintTimer->SetOnTimer([this] { PrivateHintTimerTimer(); });
    }
    // The tabs get their controls here, before CreateChat calls Init on them. The destructor takes
    // the same controls away again.
    if (FParts.ChatTabs != nullptr) {
        FParts.ChatTabs->SetPageControl(FUi.PageCtrlMessages);
        FParts.ChatTabs->SetMsgEdit(FUi.edMsg);
        FParts.ChatTabs->SetBlinkImages(QIcon(QStringLiteral(":/icons/blink-0.svg")),
                                        QIcon(QStringLiteral(":/icons/blink-1.svg")));
    }
    ApplyCaptions();
    // The filter sits on the application, not on one control, so that Ctrl+Tab and F6 are seen
    // before the focused control gets them. It therefore receives events of other windows too, and
    // eventFilter passes on whatever does not belong to this window.
    qApp->installEventFilter(this);
    if (HasChat())
        CreateChat();
}

TMainForm::~TMainForm() {
    // The program has ended the chat by now (its first close, or the program's own end).
    if (HasChat())
        UnbindChat();
    // The child controls are destroyed after this body, in the base class. Their last events must
    // not run through a filter whose window is already half gone.
    qApp->removeEventFilter(this);
    if (FParts.ChatTabs != nullptr) {
        // The core outlives the window; it must not reach into destroyed controls.
        FParts.ChatTabs->SetPageControl(nullptr);
        FParts.ChatTabs->SetMsgEdit(nullptr);
        FParts.ChatTabs->OnHiddenPageMessage = nullptr;
    }
}

// Without a language source the result is an empty string, so the window still builds, with blank
// captions.
QString TMainForm::Text(int number) const {
    return FParts.LangText ? FParts.LangText(number) : QString();
}

// SplitterH holds PanelMessages and then PanelClients; inside PanelMessages, SplitterV holds the
// pages and then the editor area. A QSplitter numbers its panes in the order they are created, and
// the stretch factors and the size pairs here and in SetEditorAreaHeight and SetClientsPanelWidth
// count on that order.
void TMainForm::BuildControls() {
    FUi.SplitterH = new QSplitter(Qt::Horizontal, this);
    FUi.SplitterH->setObjectName(QStringLiteral("SplitterH"));
    FUi.SplitterH->setHandleWidth(3);
    FUi.SplitterH->setOpaqueResize(true);
    // A drag stops at a pane's minimum size instead of snapping to zero. Collapsing the contact
    // list is left to CollapseContactList, which keeps a strip with a button to bring it back.
    FUi.SplitterH->setChildrenCollapsible(false);
    setCentralWidget(FUi.SplitterH);

    FUi.PanelMessages = new QWidget(FUi.SplitterH);
    FUi.PanelMessages->setObjectName(QStringLiteral("PanelMessages"));
    auto* messagesLayout = new QVBoxLayout(FUi.PanelMessages);
    messagesLayout->setContentsMargins(0, 0, 0, 0);

    FUi.SplitterV = new QSplitter(Qt::Vertical, FUi.PanelMessages);
    FUi.SplitterV->setObjectName(QStringLiteral("SplitterV"));
    FUi.SplitterV->setHandleWidth(3);
    FUi.SplitterV->setOpaqueResize(true);
    FUi.SplitterV->setChildrenCollapsible(false);
    messagesLayout->addWidget(FUi.SplitterV);

    FUi.PageCtrlMessages = new QTabWidget(FUi.SplitterV);
    FUi.PageCtrlMessages->setObjectName(QStringLiteral("PageCtrlMessages"));
    FUi.PageCtrlMessages->setDocumentMode(true);
    FUi.PageCtrlMessages->tabBar()->setFocusPolicy(Qt::NoFocus);
    // DoAdjustLayout uses the same kTabWidth to cap the contact panel at the window's width less 2
    // * kTabWidth + 10. A tab wider by 10 pixels thus lowers that cap by 20, down to the panel's
    // minimum.
    FUi.PageCtrlMessages->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(kTabWidth - 24));
    auto makeConsole = FParts.MakeConsole ? FParts.MakeConsole : MakePlainConsole;
    // Page 0 is the conference and page 1 the private messages. ApplyCaptions and
    // miSaveSessionClick use these numbers, and Ctrl+Tab switches with 1 - current, which works
    // only with exactly two pages.
    for (int page = 0; page < 2; ++page) {
        auto* sheet = new QWidget(FUi.PageCtrlMessages);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        // The console is used at once, so a MakeConsole given in the parts must return a widget
        // and not null.
        QTextEdit* console = makeConsole(sheet);
        console->setFrameShape(QFrame::NoFrame);
        // With the bar shown all the time, the text width stays the same when the text outgrows
        // the page, so nothing wraps anew at that moment.
        console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        console->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        // The user cannot edit here, so an undo history would only grow with the lines the program
        // adds.
        console->setUndoRedoEnabled(false);
        // A console only shows: text typed into it would look sent and never be.
        console->setReadOnly(true);
        // Qt then emits customContextMenuRequested instead of opening the text control's built-in
        // menu.
        console->setContextMenuPolicy(Qt::CustomContextMenu);
        sheetLayout->addWidget(console);
        FUi.PageCtrlMessages->addTab(sheet, QString());
        (page == 0 ? FUi.tsGeneral : FUi.tsPrivate) = sheet;
        (page == 0 ? FUi.edGeneral : FUi.edPrivate) = console;
    }
    FUi.tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    FUi.tsPrivate->setObjectName(QStringLiteral("tsPrivate"));
    FUi.edGeneral->setObjectName(QStringLiteral("edGeneral"));
    FUi.edPrivate->setObjectName(QStringLiteral("edPrivate"));

    FUi.TabCtrlMsgEdit = new QFrame(FUi.SplitterV);
    FUi.TabCtrlMsgEdit->setObjectName(QStringLiteral("TabCtrlMsgEdit"));
    FUi.TabCtrlMsgEdit->setFrameShape(QFrame::StyledPanel);
    FUi.TabCtrlMsgEdit->setFrameShadow(QFrame::Sunken);
    auto* editLayout = new QVBoxLayout(FUi.TabCtrlMsgEdit);
    editLayout->setContentsMargins(1, 1, 1, 1);
    editLayout->setSpacing(0);
    FUi.CoolBarMain = new QWidget(FUi.TabCtrlMsgEdit);
    FUi.CoolBarMain->setObjectName(QStringLiteral("CoolBarMain"));
    FUi.CoolBarMain->setMinimumHeight(24);
    auto* coolLayout = new QHBoxLayout(FUi.CoolBarMain);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    FUi.ToolBarMain = new QToolBar(FUi.CoolBarMain);
    FUi.ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    FUi.ToolBarMain->setIconSize(QSize(16, 16));
    FUi.ToolBarMain->setMovable(false);
    FUi.ToolBarMain->setFloatable(false);
    FUi.ToolBarMain->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
    coolLayout->addWidget(FUi.ToolBarMain);
    // The stretch takes the spare width, so the toolbar stays at the left at its own size.
    coolLayout->addStretch(1);
    editLayout->addWidget(FUi.CoolBarMain);
    FUi.edMsg = new TMessageEditor(FUi.TabCtrlMsgEdit);
    FUi.edMsg->setObjectName(QStringLiteral("edMsg"));
    FUi.edMsg->SetMaxLength(kMsgMaxLength);
    FUi.edMsg->setContextMenuPolicy(Qt::CustomContextMenu);
    // The marker keeps this codec until SetCodec is called. FollowCodePage does that after a
    // settings change, when the marker's codec and the current one are not the same object.
    FCodePageMarker = new TCodePageMarker(FUi.edMsg->document(), Codec());
    editLayout->addWidget(FUi.edMsg, 1);
    // When the window grows, the pages take the extra height and the editor area keeps its own.
    FUi.SplitterV->setStretchFactor(0, 1);
    FUi.SplitterV->setStretchFactor(1, 0);
    FUi.SplitterV->setSizes({300, 75});

    FUi.PanelClients = new QWidget(FUi.SplitterH);
    FUi.PanelClients->setObjectName(QStringLiteral("PanelClients"));
    // SplitterHMoved reads a panel at this width or less as a wish to collapse the list.
    // CollapseContactList then lowers the minimum to kCollapsedWidth, and sbUnhideCLClick puts
    // this value back.
    FUi.PanelClients->setMinimumWidth(kSplitterMinSize);
    auto* clientsLayout = new QVBoxLayout(FUi.PanelClients);
    clientsLayout->setContentsMargins(0, 0, 0, 0);
    FUi.lvClients = new TContactListView([this]() -> const TAnsiCodec& { return Codec(); }, FUi.PanelClients);
    clientsLayout->addWidget(FUi.lvClients);
    // The button is in no layout. CollapseContactList and DoAdjustLayout stretch it over the whole
    // panel by hand.
    FUi.sbUnhideCL = new QToolButton(FUi.PanelClients);
    FUi.sbUnhideCL->setObjectName(QStringLiteral("sbUnhideCL"));
    FUi.sbUnhideCL->setAutoRaise(true);
    FUi.sbUnhideCL->setCursor(Qt::PointingHandCursor);
    FUi.sbUnhideCL->setIcon(QIcon(QStringLiteral(":/icons/unhide-contacts.svg")));
    FUi.sbUnhideCL->setIconSize(QSize(kCollapsedWidth, 32));
    FUi.sbUnhideCL->setFocusPolicy(Qt::NoFocus);
    // The button's hidden state is also the record of whether the list is collapsed, as
    // ContactListCollapsed reads it. Without this explicit hide, showing the window would show the
    // button too and the list would count as collapsed.
    FUi.sbUnhideCL->hide();
    FUi.SplitterH->setStretchFactor(0, 1);
    FUi.SplitterH->setStretchFactor(1, 0);
    // The window's starting width of 574, less the contact panel's 92 and the handle's 3, leaves
    // 479 for the messages.
    FUi.SplitterH->setSizes({574 - 92 - 3, 92});

    auto* strip = new TStatusPanelStrip(this);
    for (int panel = 0; panel < spCount; ++panel) {
        auto* label = new QLabel(strip);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setTextFormat(Qt::PlainText); // a nick is never markup
        if (panel == spHotKey || panel == spLocalIP)
            label->setAlignment(Qt::AlignCenter);
        // Indexed by panel number, so the widths must follow the order of the panels. A panel
        // added without a width here would get 0.
        static constexpr int kWidths[spCount] = {100, 150, 100, 100, 50};
        strip->AddPanel(label, kWidths[panel]);
        FUi.StatusPanels[static_cast<size_t>(panel)] = label;
    }
    statusBar()->addWidget(strip, 1);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->setMinimumHeight(20);
}

// A control with a style sheet keeps the palette it was first polished with, and so does everything inside
// it: the message pages would keep a light console on a desktop turned dark. Given its sheet again, it takes
// the palette now in force.
void TMainForm::FollowPalette() {
    for (QWidget* styled :
         {static_cast<QWidget*>(FUi.PageCtrlMessages), static_cast<QWidget*>(FUi.ToolBarMain)})
        if (styled != nullptr)
            styled->setStyleSheet(styled->styleSheet());
}

// Action and Menu read FMenus, so the menus must be built first.
void TMainForm::BuildToolBar() {
    // Each button shows its menu twin's picture; ConnectCommands gives it the twin's command and state.
    FUi.btFontSizeMinus =
        MakeToolButton(FUi.ToolBarMain, "btFontSizeMinus", Action(u"miFontSizeMinus")->icon());
    FUi.btFontSizePlus = MakeToolButton(FUi.ToolBarMain, "btFontSizePlus", Action(u"miFontSizePlus")->icon());
    FUi.btColor = MakeToolButton(FUi.ToolBarMain, "btColor", Menu(u"miFontColor")->icon());
    // A press opens the colour menu at once; the button has no separate click command.
    FUi.btColor->setPopupMode(QToolButton::InstantPopup);
    FUi.btFont = MakeToolButton(FUi.ToolBarMain, "btFont", Action(u"miFont")->icon());
    FUi.btPreferences = MakeToolButton(FUi.ToolBarMain, "btPreferences", Action(u"miPreferences")->icon());
    FUi.ToolBarMain->addWidget(FUi.btFontSizeMinus);
    FUi.ToolBarMain->addWidget(FUi.btFontSizePlus);
    FUi.ToolBarMain->addSeparator();
    FUi.ToolBarMain->addWidget(FUi.btColor);
    FUi.ToolBarMain->addWidget(FUi.btFont);
    FUi.ToolBarMain->addSeparator();
    FUi.ToolBarMain->addWidget(FUi.btPreferences);
}

// It only overwrites texts, so it can run again whenever the language changes.
void TMainForm::ApplyCaptions() {
    FUi.PageCtrlMessages->setTabText(0, Text(kTextTabConference));
    FUi.PageCtrlMessages->setTabText(1, Text(kTextTabPrivate));
    FMenus->ApplyTexts();
    FTransfers->ApplyTexts();
    FUi.btFontSizeMinus->setToolTip(Text(kTextHintDecreaseFontSize));
    FUi.btFontSizePlus->setToolTip(Text(kTextHintIncreaseFontSize));
    FUi.btColor->setToolTip(Text(kTextHintMessageColor));
    FUi.btFont->setToolTip(Text(kTextHintSelectFont));
    FUi.btPreferences->setToolTip(Text(kTextHintPreferences));
    // The hint is found by adding the panel number: panel 0 takes kTextHintChatState and panel 3
    // the text three numbers on. The text numbers must therefore run on without a gap, in panel
    // order.
    for (int panel = 0; panel < spCount; ++panel)
        FUi.StatusPanels[static_cast<size_t>(panel)]->setToolTip(Text(kTextHintChatState + panel));
    ShowHotKeyHint();
    // ShowSendKeyHint reads the session's settings without a check of its own. The constructor
    // gets here before CreateChat, so these hints may rely on the session but not on the chat
    // being bound to the window.
    if (HasChat()) {
        ShowSendKeyHint();
        ShowSelfTestAdvice();
    }
    ApplyAccessibleTexts();
}

void TMainForm::SetStatusText(int panel, const QString& text) {
    // A number outside the panels is ignored, and StatusText answers it with an empty string.
    if (panel < 0 || panel >= spCount)
        return;
    // The panel is named by its hint; what it shows now is its description.
    FUi.StatusPanels[static_cast<size_t>(panel)]->setText(text);
    FUi.StatusPanels[static_cast<size_t>(panel)]->setAccessibleDescription(text);
}

// Anything but Private gives the conference console. The result may be a plain QTextEdit, so a
// caller that needs a TRichConsole has to cast and test it.
QTextEdit* TMainForm::Console(TConsole which) const {
    return which == TConsole::Private ? FUi.edPrivate : FUi.edGeneral;
}

// The window owns the controls that this and the next accessors return, so the pointers end with
// it.
TMessageEditor* TMainForm::Editor() const {
    return FUi.edMsg;
}

TContactListView* TMainForm::ContactView() const {
    return FUi.lvClients;
}

QTabWidget* TMainForm::Pages() const {
    return FUi.PageCtrlMessages;
}

// Usable only once the constructor has made FMenus; the same holds for Menu.
QAction* TMainForm::Action(QStringView name) const {
    return FMenus->Action(name);
}

QMenu* TMainForm::Menu(QStringView name) const {
    return FMenus->Menu(name);
}

TMenuDisabledImages& TMainForm::MenuDisabledImages() {
    return FMenus->DisabledImages();
}

void TMainForm::AttachLanguageMenu() {
    FMenus->AttachLanguageMenu();
}

// The label itself holds the text, so there is no second copy to keep in step with SetStatusText.
QString TMainForm::StatusText(int panel) const {
    return panel >= 0 && panel < spCount ? FUi.StatusPanels[static_cast<size_t>(panel)]->text() : QString();
}

} // namespace murmex
