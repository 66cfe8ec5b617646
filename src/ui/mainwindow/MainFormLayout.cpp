// The main window's controls, menus and toolbar, and the texts on them.
#include "ui/mainwindow/ChatTabs.h"

#include "platform/AnsiCodec.h"
#include "ui/mainwindow/CodePageMarker.h"

#include "lang/TextIds.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/mainwindow/StatusPanelStrip.h"
#include "ui/menus/ColorMenuCtrl.h"
#include "ui/menus/MenuDisabledImages.h"
#include "ui/menus/MenuPainter.h"

#include "persist/WindowPlacement.h"
#include "platform/Timer.h"

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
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

// The desktop's theme icon where it has one, our own picture otherwise.
QIcon Picture(const char* themeName, const char* ownName) {
    const QIcon own(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(ownName)));
    if (themeName == nullptr || *themeName == '\0')
        return own;
    return QIcon::fromTheme(QLatin1String(themeName), own);
}

QAction* MakeAction(QObject* owner, const char* name, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(owner);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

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

QTextEdit* MakePlainConsole(QWidget* parent) {
    auto* console = new QTextEdit(parent);
    console->setReadOnly(true);
    return console;
}

} // namespace

TMainForm::TMainForm(TMainFormParts parts, QWidget* parent) : QMainWindow(parent), FParts(std::move(parts)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Murmex Chat"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/murmex-chat.svg")));
    setMinimumSize(kMainMinWidth, kMainMinHeight);
    resize(574, 453);
    BuildControls();
    BuildToolBar();
    BuildMenus();
    BuildPopups();
    BuildColorMenu();
    AttachMenus();
    ConnectCommands();
    SetUpKeyboard();
    if (FParts.Timers != nullptr) {
        FPrivateHintTimer = FParts.Timers->CreateTimer();
        FPrivateHintTimer->SetEnabled(false);
        FPrivateHintTimer->SetInterval(kPrivateHintMs);
        FPrivateHintTimer->SetOnTimer([this] { PrivateHintTimerTimer(); });
    }
    if (FParts.ChatTabs != nullptr) {
        FParts.ChatTabs->SetPageControl(PageCtrlMessages);
        FParts.ChatTabs->SetMsgEdit(edMsg);
        FParts.ChatTabs->SetBlinkImages(QIcon(QStringLiteral(":/icons/blink-0.svg")),
                                        QIcon(QStringLiteral(":/icons/blink-1.svg")));
    }
    FCurrentEditor = edMsg;
    ApplyCaptions();
    qApp->installEventFilter(this);
    if (HasChat())
        CreateChat();
}

TMainForm::~TMainForm() {
    // The program has ended the chat by now (its first close, or the program's own end).
    if (HasChat())
        UnbindChat();
    qApp->removeEventFilter(this);
    // The painter outlives the window and must not keep its pictures.
    if (FParts.MenuPainter != nullptr && FParts.MenuPainter->DisabledImages == FMenuDisabledImages.get())
        FParts.MenuPainter->DisabledImages = nullptr;
    if (FParts.ChatTabs != nullptr) {
        // The core outlives the window; it must not reach into destroyed controls.
        FParts.ChatTabs->SetPageControl(nullptr);
        FParts.ChatTabs->SetMsgEdit(nullptr);
        FParts.ChatTabs->OnHiddenPageMessage = nullptr;
    }
}

QString TMainForm::Text(int number) const {
    return FParts.LangText ? FParts.LangText(number) : QString();
}

void TMainForm::BuildControls() {
    SplitterH = new QSplitter(Qt::Horizontal, this);
    SplitterH->setObjectName(QStringLiteral("SplitterH"));
    SplitterH->setHandleWidth(3);
    SplitterH->setOpaqueResize(true);
    SplitterH->setChildrenCollapsible(false);
    setCentralWidget(SplitterH);

    PanelMessages = new QWidget(SplitterH);
    PanelMessages->setObjectName(QStringLiteral("PanelMessages"));
    auto* messagesLayout = new QVBoxLayout(PanelMessages);
    messagesLayout->setContentsMargins(0, 0, 0, 0);

    SplitterV = new QSplitter(Qt::Vertical, PanelMessages);
    SplitterV->setObjectName(QStringLiteral("SplitterV"));
    SplitterV->setHandleWidth(3);
    SplitterV->setOpaqueResize(true);
    SplitterV->setChildrenCollapsible(false);
    messagesLayout->addWidget(SplitterV);

    PageCtrlMessages = new QTabWidget(SplitterV);
    PageCtrlMessages->setObjectName(QStringLiteral("PageCtrlMessages"));
    PageCtrlMessages->setDocumentMode(true);
    PageCtrlMessages->tabBar()->setFocusPolicy(Qt::NoFocus);
    PageCtrlMessages->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(kTabWidth - 24));
    auto makeConsole = FParts.MakeConsole ? FParts.MakeConsole : MakePlainConsole;
    for (int page = 0; page < 2; ++page) {
        auto* sheet = new QWidget(PageCtrlMessages);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        QTextEdit* console = makeConsole(sheet);
        console->setFrameShape(QFrame::NoFrame);
        console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        console->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        console->setUndoRedoEnabled(false);
        console->setContextMenuPolicy(Qt::CustomContextMenu);
        sheetLayout->addWidget(console);
        PageCtrlMessages->addTab(sheet, QString());
        (page == 0 ? tsGeneral : tsPrivate) = sheet;
        (page == 0 ? edGeneral : edPrivate) = console;
    }
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    tsPrivate->setObjectName(QStringLiteral("tsPrivate"));
    edGeneral->setObjectName(QStringLiteral("edGeneral"));
    edPrivate->setObjectName(QStringLiteral("edPrivate"));
    edGeneral->setReadOnly(true);
    edPrivate->setReadOnly(false); // typing there is allowed, nothing typed there is sent

    TabCtrlMsgEdit = new QFrame(SplitterV);
    TabCtrlMsgEdit->setObjectName(QStringLiteral("TabCtrlMsgEdit"));
    TabCtrlMsgEdit->setFrameShape(QFrame::StyledPanel);
    TabCtrlMsgEdit->setFrameShadow(QFrame::Sunken);
    auto* editLayout = new QVBoxLayout(TabCtrlMsgEdit);
    editLayout->setContentsMargins(1, 1, 1, 1);
    editLayout->setSpacing(0);
    CoolBarMain = new QWidget(TabCtrlMsgEdit);
    CoolBarMain->setObjectName(QStringLiteral("CoolBarMain"));
    CoolBarMain->setMinimumHeight(24);
    auto* coolLayout = new QHBoxLayout(CoolBarMain);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    ToolBarMain = new QToolBar(CoolBarMain);
    ToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    ToolBarMain->setIconSize(QSize(16, 16));
    ToolBarMain->setMovable(false);
    ToolBarMain->setFloatable(false);
    ToolBarMain->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
    coolLayout->addWidget(ToolBarMain);
    coolLayout->addStretch(1);
    editLayout->addWidget(CoolBarMain);
    edMsg = new TMessageEditor(TabCtrlMsgEdit);
    edMsg->setObjectName(QStringLiteral("edMsg"));
    edMsg->SetMaxLength(kMsgMaxLength);
    edMsg->setContextMenuPolicy(Qt::CustomContextMenu);
    FCodePageMarker = new TCodePageMarker(edMsg->document(), Codec());
    editLayout->addWidget(edMsg, 1);
    SplitterV->setStretchFactor(0, 1);
    SplitterV->setStretchFactor(1, 0);
    SplitterV->setSizes({300, 75});

    PanelClients = new QWidget(SplitterH);
    PanelClients->setObjectName(QStringLiteral("PanelClients"));
    PanelClients->setMinimumWidth(kSplitterMinSize);
    auto* clientsLayout = new QVBoxLayout(PanelClients);
    clientsLayout->setContentsMargins(0, 0, 0, 0);
    lvClients = new TContactListView([this]() -> const TAnsiCodec& { return Codec(); }, PanelClients);
    clientsLayout->addWidget(lvClients);
    sbUnhideCL = new QToolButton(PanelClients);
    sbUnhideCL->setObjectName(QStringLiteral("sbUnhideCL"));
    sbUnhideCL->setAutoRaise(true);
    sbUnhideCL->setCursor(Qt::PointingHandCursor);
    sbUnhideCL->setIcon(QIcon(QStringLiteral(":/icons/unhide-contacts.svg")));
    sbUnhideCL->setIconSize(QSize(kCollapsedWidth, 32));
    sbUnhideCL->setFocusPolicy(Qt::NoFocus);
    sbUnhideCL->hide();
    SplitterH->setStretchFactor(0, 1);
    SplitterH->setStretchFactor(1, 0);
    SplitterH->setSizes({574 - 92 - 3, 92});

    auto* strip = new TStatusPanelStrip(this);
    for (int panel = 0; panel < spCount; ++panel) {
        auto* label = new QLabel(strip);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setTextFormat(Qt::PlainText); // a nick is never markup
        if (panel == spHotKey || panel == spLocalIP)
            label->setAlignment(Qt::AlignCenter);
        static constexpr int kWidths[spCount] = {100, 150, 100, 100, 50};
        strip->AddPanel(label, kWidths[panel]);
        StatusPanels[static_cast<size_t>(panel)] = label;
    }
    statusBar()->addWidget(strip, 1);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(true);
    statusBar()->setMinimumHeight(20);
}

void TMainForm::BuildToolBar() {
    btFontSizeMinus = MakeToolButton(ToolBarMain, "btFontSizeMinus", Picture("zoom-out", "font-smaller"));
    btFontSizePlus = MakeToolButton(ToolBarMain, "btFontSizePlus", Picture("zoom-in", "font-larger"));
    btColor = MakeToolButton(ToolBarMain, "btColor", Picture(nullptr, "color"));
    btColor->setPopupMode(QToolButton::InstantPopup);
    btFont = MakeToolButton(ToolBarMain, "btFont", Picture("preferences-desktop-font", "font"));
    btPreferences =
        MakeToolButton(ToolBarMain, "btPreferences", Picture("preferences-system", "preferences"));
    ToolBarMain->addWidget(btFontSizeMinus);
    ToolBarMain->addWidget(btFontSizePlus);
    ToolBarMain->addSeparator();
    ToolBarMain->addWidget(btColor);
    ToolBarMain->addWidget(btFont);
    ToolBarMain->addSeparator();
    ToolBarMain->addWidget(btPreferences);
}

void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    miFile = bar->addMenu(QString());
    miEdit = bar->addMenu(QString());
    miView = bar->addMenu(QString());
    miOptions = bar->addMenu(QString());
    miHelp = bar->addMenu(QString());

    miNewUser = MakeAction(this, "miNewUser", QKeySequence(Qt::CTRL | Qt::Key_N));
    miNewUser->setIcon(Picture("system-users", "contact-undefined"));
    miSaveSession = MakeAction(this, "miSaveSession", QKeySequence(Qt::CTRL | Qt::Key_S));
    miSaveSession->setIcon(Picture("document-save-as", "save"));
    miOpenHistory = MakeAction(this, "miOpenHistory", QKeySequence(Qt::CTRL | Qt::Key_H));
    miOpenHistory->setEnabled(false); // until the history file exists
    miAntiboss = MakeAction(this, "miAntiboss", QKeySequence(Qt::Key_Escape));
    miAntiboss->setIcon(Picture(nullptr, "antiboss"));
    // The panic command and its shortcut are given by the desktop integration when the settings are
    // applied; until then the item stays disabled.
    miAntiboss->setEnabled(false);
    miExit = MakeAction(this, "miExit", QKeySequence(Qt::ALT | Qt::Key_F4));
    miExit->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));
    miFile->addAction(miNewUser);
    miFile->addAction(miSaveSession);
    miFile->addSeparator();
    miFile->addAction(miOpenHistory);
    miFile->addSeparator();
    miFile->addAction(miAntiboss);
    miFile->addAction(miExit);

    miCut = MakeAction(this, "miCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    miCut->setIcon(Picture("edit-cut", "cut"));
    miCopy = MakeAction(this, "miCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    miCopy->setIcon(Picture("edit-copy", "copy"));
    miPaste = MakeAction(this, "miPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    miPaste->setIcon(Picture("edit-paste", "paste"));
    miSelectAll = MakeAction(this, "miSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    miClearEditor = MakeAction(this, "miClearEditor", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    miClearCurrentPage = MakeAction(this, "miClearCurrentPage");
    miClearAll = MakeAction(this, "miClearAll");
    miEdit->addAction(miCut);
    miEdit->addAction(miCopy);
    miEdit->addAction(miPaste);
    miEdit->addSeparator();
    miEdit->addAction(miSelectAll);
    miEdit->addSeparator();
    miEdit->addAction(miClearEditor);
    miEdit->addAction(miClearCurrentPage);
    miEdit->addAction(miClearAll);

    miUpdateClients = MakeAction(this, "miUpdateClients", QKeySequence(Qt::Key_F5));
    miUpdateClients->setIcon(Picture("view-refresh", "update-list"));
    miFontSizeMinus = MakeAction(this, "miFontSizeMinus");
    // The keypad keys of the original, and the main-keyboard ones every laptop has.
    miFontSizeMinus->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus),
                                   QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    miFontSizeMinus->setIcon(btFontSizeMinus->icon());
    miFontSizePlus = MakeAction(this, "miFontSizePlus");
    miFontSizePlus->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus),
                                  QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                  QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    miFontSizePlus->setIcon(btFontSizePlus->icon());
    PopupMenuColor = new QMenu(this);
    PopupMenuColor->setObjectName(QStringLiteral("PopupMenuColor"));
    btColor->setMenu(PopupMenuColor);
    miFont = MakeAction(this, "miFont", QKeySequence(Qt::CTRL | Qt::Key_F));
    miFont->setIcon(btFont->icon());
    miShowNic = MakeAction(this, "miShowNic", QKeySequence(Qt::SHIFT | Qt::Key_F6));
    miShowNic->setCheckable(true);
    miSortByGender = MakeAction(this, "miSortByGender", QKeySequence(Qt::CTRL | Qt::Key_F1));
    miSortByGender->setCheckable(true);
    miSortByGender->setChecked(true);
    miSortByGender->setIcon(Picture(nullptr, "sort-gender"));
    miSortByNic = MakeAction(this, "miSortByNic", QKeySequence(Qt::CTRL | Qt::Key_F2));
    miSortByNic->setCheckable(true);
    miSortByNic->setIcon(Picture(nullptr, "sort-nick"));
    FSortGroup = new QActionGroup(this);
    FSortGroup->addAction(miSortByGender);
    FSortGroup->addAction(miSortByNic);
    FSortGroup->setExclusive(true);
    miView->addAction(miUpdateClients);
    miView->addSeparator();
    miView->addAction(miFontSizeMinus);
    miView->addAction(miFontSizePlus);
    miView->addSeparator();
    miFontColor = miView->addMenu(PopupMenuColor->icon(), QString());
    miFontColor->setObjectName(QStringLiteral("miFontColor"));
    miFontColor->setIcon(btColor->icon());
    miView->addAction(miFont);
    miView->addSeparator();
    miView->addAction(miShowNic);
    miView->addSeparator();
    miView->addAction(miSortByGender);
    miView->addAction(miSortByNic);

    miPreferences = MakeAction(this, "miPreferences", QKeySequence(Qt::CTRL | Qt::Key_P));
    miPreferences->setIcon(btPreferences->icon());
    // The Preferences dialog binds this command when it is created.
    miPreferences->setEnabled(false);
    btPreferences->setEnabled(false);
    miOptions->addAction(miPreferences);
    miOptions->addSeparator();
    miLanguage = miOptions->addMenu(QString());
    miLanguage->setObjectName(QStringLiteral("miLanguage"));
    miDefLanguage = miLanguage->addAction(QStringLiteral("English (default)"));
    miDefLanguage->setObjectName(QStringLiteral("miDefLanguage"));
    miDefLanguage->setCheckable(true);
    miDefLanguage->setChecked(true);
    // Without the session there is no language to switch (the window's body alone, in tests).
    miDefLanguage->setEnabled(FParts.Session != nullptr);
    FLanguageGroup = new QActionGroup(this);
    FLanguageGroup->setExclusive(true);
    FLanguageGroup->addAction(miDefLanguage);

    miHelpContents = MakeAction(this, "miHelpContents", QKeySequence(Qt::Key_F1));
    miHelpContents->setIcon(Picture("help-contents", "help"));
    miHelpContents->setEnabled(false); // there is no help to open
    miMurmexChatOnTheWeb = MakeAction(this, "miMurmexChatOnTheWeb");
    miMurmexChatOnTheWeb->setIcon(Picture("applications-internet", "web"));
    miCheckForUpdates = MakeAction(this, "miCheckForUpdates");
    miAbout = MakeAction(this, "miAbout");
    miAbout->setIcon(Picture("help-about", "about"));
    // The about box and the update dialog bind these three when they are created.
    miMurmexChatOnTheWeb->setEnabled(false);
    miCheckForUpdates->setEnabled(false);
    miAbout->setEnabled(false);
    miHelp->addAction(miHelpContents);
    miHelp->addSeparator();
    miHelp->addAction(miMurmexChatOnTheWeb);
    miHelp->addAction(miCheckForUpdates);
    miHelp->addSeparator();
    miHelp->addAction(miAbout);
}

void TMainForm::BuildPopups() {
    PopupMenuClients = new QMenu(this);
    PopupMenuClients->setObjectName(QStringLiteral("PopupMenuClients"));
    mipIgnore = MakeAction(PopupMenuClients, "mipIgnore");
    mipIgnore->setCheckable(true);
    mipUpdateList = MakeAction(PopupMenuClients, "mipUpdateList");
    mipUpdateList->setIcon(miUpdateClients->icon());
    mipSortByGender = MakeAction(PopupMenuClients, "mipSortByGender");
    mipSortByGender->setCheckable(true);
    mipSortByGender->setIcon(miSortByGender->icon());
    mipSortByNic = MakeAction(PopupMenuClients, "mipSortByNic");
    mipSortByNic->setCheckable(true);
    mipSortByNic->setIcon(miSortByNic->icon());
    PopupMenuClients->addAction(mipIgnore);
    PopupMenuClients->addSeparator();
    PopupMenuClients->addAction(mipUpdateList);
    PopupMenuClients->addSeparator();
    PopupMenuClients->addAction(mipSortByGender);
    PopupMenuClients->addAction(mipSortByNic);

    PopupMenuEditors = new QMenu(this);
    PopupMenuEditors->setObjectName(QStringLiteral("PopupMenuEditors"));
    mipCut = MakeAction(PopupMenuEditors, "mipCut");
    mipCut->setIcon(miCut->icon());
    mipCopy = MakeAction(PopupMenuEditors, "mipCopy");
    mipCopy->setIcon(miCopy->icon());
    mipPaste = MakeAction(PopupMenuEditors, "mipPaste");
    mipPaste->setIcon(miPaste->icon());
    mipSelectAll = MakeAction(PopupMenuEditors, "mipSelectAll");
    mipClearWindow = MakeAction(PopupMenuEditors, "mipClearWindow");
    mipSaveSession = MakeAction(PopupMenuEditors, "mipSaveSession");
    mipSaveSession->setIcon(miSaveSession->icon());
    PopupMenuEditors->addAction(mipCut);
    PopupMenuEditors->addAction(mipCopy);
    PopupMenuEditors->addAction(mipPaste);
    PopupMenuEditors->addSeparator();
    PopupMenuEditors->addAction(mipSelectAll);
    PopupMenuEditors->addSeparator();
    PopupMenuEditors->addAction(mipClearWindow);
    PopupMenuEditors->addAction(mipSaveSession);
}

void TMainForm::ApplyCaptions() {
    PageCtrlMessages->setTabText(0, Text(kTextTabConference));
    PageCtrlMessages->setTabText(1, Text(kTextTabPrivate));
    miFile->setTitle(Text(kTextMenuFile));
    miEdit->setTitle(Text(kTextMenuEdit));
    miView->setTitle(Text(kTextMenuView));
    miOptions->setTitle(Text(kTextMenuOptions));
    miHelp->setTitle(Text(kTextMenuHelp));
    miLanguage->setTitle(Text(kTextMenuLanguage));
    struct TCaption {
        QAction* Item;
        int Number;
    };
    const TCaption captions[] = {
        {miNewUser, kTextChangeUser},
        {miSaveSession, kTextSaveSession},
        {miOpenHistory, kTextOpenHistory},
        {miAntiboss, kTextAntiboss},
        {miExit, kTextExit},
        {miCut, kTextCut},
        {miCopy, kTextCopy},
        {miPaste, kTextPaste},
        {miSelectAll, kTextSelectAll},
        {miClearEditor, kTextClearEditor},
        {miClearCurrentPage, kTextClearCurrentPage},
        {miClearAll, kTextClearAll},
        {miUpdateClients, kTextUpdateContactList},
        {miFontSizePlus, kTextIncreaseFontSize},
        {miFontSizeMinus, kTextDecreaseFontSize},
        {miShowNic, kTextShowNickInStatusBar},
        {miSortByGender, kTextSortByGender},
        {miSortByNic, kTextSortByNick},
        {miPreferences, kTextPreferences},
        {miHelpContents, kTextHelpContents},
        {miMurmexChatOnTheWeb, kTextOnTheWeb},
        {miCheckForUpdates, kTextCheckForUpdates},
        {miAbout, kTextAbout},
        {miFont, kTextSelectFont},
        {mipIgnore, kTextIgnore},
        {mipUpdateList, kTextUpdateContactList},
        {mipSortByGender, kTextSortByGender},
        {mipSortByNic, kTextSortByNick},
        {mipCut, kTextCut},
        {mipCopy, kTextCopy},
        {mipPaste, kTextPaste},
        {mipSelectAll, kTextSelectAll},
        {mipClearWindow, kTextClearWindow},
        {mipSaveSession, kTextSaveSession},
    };
    for (const auto& caption : captions)
        caption.Item->setText(Text(caption.Number));
    miFontColor->setTitle(Text(kTextMenuMessageColor));
    ColorMenu->ApplyTexts();
    // Popup items show the shortcut of their main-menu twin without owning it, so no key is claimed twice.
    const std::pair<QAction*, QAction*> twins[] = {{mipUpdateList, miUpdateClients},
                                                   {mipSortByGender, miSortByGender},
                                                   {mipSortByNic, miSortByNic},
                                                   {mipCut, miCut},
                                                   {mipCopy, miCopy},
                                                   {mipPaste, miPaste},
                                                   {mipSelectAll, miSelectAll},
                                                   {mipSaveSession, miSaveSession}};
    for (const auto& [popupItem, menuItem] : twins)
        popupItem->setText(popupItem->text() + u'\t' +
                           menuItem->shortcut().toString(QKeySequence::NativeText));
    btFontSizeMinus->setToolTip(Text(kTextHintDecreaseFontSize));
    btFontSizePlus->setToolTip(Text(kTextHintIncreaseFontSize));
    btColor->setToolTip(Text(kTextHintMessageColor));
    btFont->setToolTip(Text(kTextHintSelectFont));
    btPreferences->setToolTip(Text(kTextHintPreferences));
    for (int panel = 0; panel < spCount; ++panel)
        StatusPanels[static_cast<size_t>(panel)]->setToolTip(Text(kTextHintChatState + panel));
    ShowHotKeyHint();
    if (HasChat()) {
        ShowSendKeyHint();
        ShowSelfTestAdvice();
    }
    ApplyAccessibleTexts();
}

void TMainForm::SetStatusText(int panel, const QString& text) {
    if (panel < 0 || panel >= spCount)
        return;
    // The panel is named by its hint; what it shows now is its description.
    StatusPanels[static_cast<size_t>(panel)]->setText(text);
    StatusPanels[static_cast<size_t>(panel)]->setAccessibleDescription(text);
}

QString TMainForm::StatusText(int panel) const {
    return panel >= 0 && panel < spCount ? StatusPanels[static_cast<size_t>(panel)]->text() : QString();
}

} // namespace murmex
