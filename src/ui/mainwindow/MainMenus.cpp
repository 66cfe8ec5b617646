/*
 * Makes the window's actions by name and builds the menu bar, its submenus and the popups by
 * looking those names up again. The action collection is the shared state: a name has to be
 * registered before a menu or a caption can refer to it, so the constructor makes the actions
 * first, then the bar, then the popups. Items are made without captions, except the built-in
 * language, and ApplyTexts() puts the words on them, again at each change of language. The colour
 * items come later through BuildColorMenu(), and AttachPainter() follows once they exist. The
 * actions and menus belong to the window, while the grey pictures belong to this object.
 */
#include "ui/mainwindow/MainMenus.h"

#include "lang/TextIds.h"
#include "ui/menus/ActionCollection.h"
#include "ui/menus/ColorMenuCtrl.h"
#include "ui/menus/MenuDisabledImages.h"
#include "ui/menus/MenuPainter.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <utility>

namespace murmex {

namespace {

// The desktop's theme icon where it has one, our own picture otherwise.
QIcon Picture(const char* themeName, const char* ownName) {
    const QIcon own(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(ownName)));
    if (themeName == nullptr || *themeName == '\0')
        return own;
    // The own picture goes in as the fallback, so a theme without this name still gives an icon. A
    // null or empty theme name has returned above, which forces the own picture whatever the theme
    // offers.
    return QIcon::fromTheme(QLatin1String(themeName), own);
}

// The object name has to be set before the menu is handed to AddMenu(), which is given nothing
// else to register it under. The parent owns the menu.
QMenu* MakeMenu(QWidget* parent, const char* name) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

// The order of the three Build calls matters: the bar and the popups are filled by name from what
// BuildActions() registered. The collection is a child of the window and is not deleted here.
TMainMenus::TMainMenus(QMainWindow& window, std::function<QString(int)> text, TMenuPainter* painter,
                       bool languages)
    : FText(std::move(text)), FPainter(painter), FActions(new TActionCollection(&window)),
      FDisabledImages(std::make_unique<TMenuDisabledImages>()) {
    FActions->setObjectName(QStringLiteral("MainActions"));
    BuildActions(languages);
    BuildMainMenu(window);
    BuildPopups(window);
}

// The pointers are compared because the painter has one slot for these pictures: if another set
// has been put there since, it stays. The body runs before FDisabledImages is destroyed, so the
// painter is never left with a dangling pointer to it.
TMainMenus::~TMainMenus() {
    // The painter outlives the window and must not keep its pictures.
    if (FPainter != nullptr && FPainter->DisabledImages == FDisabledImages.get())
        FPainter->DisabledImages = nullptr;
}

QAction* TMainMenus::Action(QStringView name) const {
    return FActions->Action(name);
}

QMenu* TMainMenus::Menu(QStringView name) const {
    return FActions->Menu(name);
}

// Main-menu actions are registered before the popup items, since the popup items copy their icons.
// Apart from the built-in language, no text is set here.
void TMainMenus::BuildActions(bool languages) {
    TActionCollection& a = *FActions;
    a.Add("miNewUser", QKeySequence(Qt::CTRL | Qt::Key_N))
        ->setIcon(Picture("system-users", "contact-undefined"));
    a.Add("miSaveSession", QKeySequence(Qt::CTRL | Qt::Key_S))->setIcon(Picture("document-save-as", "save"));
    // Enabled while a session runs the transfers.
    a.Add("miSendFile")->setEnabled(false);
    a.Add("miOpenHistory", QKeySequence(Qt::CTRL | Qt::Key_H))->setEnabled(false); // until the file exists
    // Qt does not fire the shortcut of a disabled action, so Escape does nothing through this item
    // until it is enabled.
    QAction* antiboss = a.Add("miAntiboss", QKeySequence(Qt::Key_Escape));
    antiboss->setIcon(Picture(nullptr, "antiboss"));
    // The panic command and its shortcut are given by the desktop integration when the settings are
    // applied; until then the item stays disabled.
    antiboss->setEnabled(false);
    // There is no own picture as a fallback here: where the theme lacks this icon, the item has
    // none.
    a.Add("miExit", QKeySequence(Qt::ALT | Qt::Key_F4))
        ->setIcon(QIcon::fromTheme(QStringLiteral("application-exit")));

    a.Add("miCut", QKeySequence(Qt::CTRL | Qt::Key_X))->setIcon(Picture("edit-cut", "cut"));
    a.Add("miCopy", QKeySequence(Qt::CTRL | Qt::Key_C))->setIcon(Picture("edit-copy", "copy"));
    a.Add("miPaste", QKeySequence(Qt::CTRL | Qt::Key_V))->setIcon(Picture("edit-paste", "paste"));
    a.Add("miSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    a.Add("miClearEditor", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    a.Add("miClearCurrentPage");
    a.Add("miClearAll");

    a.Add("miUpdateClients", QKeySequence(Qt::Key_F5))->setIcon(Picture("view-refresh", "update-list"));
    QAction* smaller = a.Add("miFontSizeMinus");
    // The keypad keys of the original, and the main-keyboard ones every laptop has.
    smaller->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus),
                           QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    smaller->setIcon(Picture("zoom-out", "font-smaller"));
    QAction* larger = a.Add("miFontSizePlus");
    // Ctrl+= is listed too because on many layouts plus is Shift with the equals key, so the user
    // can enlarge the font without holding Shift.
    larger->setShortcuts({QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus),
                          QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    larger->setIcon(Picture("zoom-in", "font-larger"));
    a.Add("miFont", QKeySequence(Qt::CTRL | Qt::Key_F))->setIcon(Picture("preferences-desktop-font", "font"));
    a.Add("miShowNic", QKeySequence(Qt::SHIFT | Qt::Key_F6))->setCheckable(true);
    QAction* byGender = a.Add("miSortByGender", QKeySequence(Qt::CTRL | Qt::Key_F1));
    byGender->setCheckable(true);
    byGender->setChecked(true);
    byGender->setIcon(Picture(nullptr, "sort-gender"));
    QAction* byNick = a.Add("miSortByNic", QKeySequence(Qt::CTRL | Qt::Key_F2));
    byNick->setCheckable(true);
    byNick->setIcon(Picture(nullptr, "sort-nick"));
    // Being exclusive, the group clears one sort item when the other is checked. Sorting by gender
    // is checked before it joins, so the pair starts with exactly one choice made.
    FSortGroup = new QActionGroup(FActions);
    FSortGroup->addAction(byGender);
    FSortGroup->addAction(byNick);
    FSortGroup->setExclusive(true);

    QAction* preferences = a.Add("miPreferences", QKeySequence(Qt::CTRL | Qt::Key_P));
    preferences->setIcon(Picture("preferences-system", "preferences"));
    // The program enables this command once it has made the Preferences dialog.
    preferences->setEnabled(false);
    // The only action given its text here. ApplyTexts() has no entry for it, so it reads the same
    // in every language and a user lost in a foreign one can still find it.
    QAction* builtIn = a.Add("miDefLanguage");
    builtIn->setText(QStringLiteral("English (default)"));
    builtIn->setCheckable(true);
    builtIn->setChecked(true);
    // Without the session there is no language to switch (the window's body alone, in tests).
    builtIn->setEnabled(languages);
    // Exclusive, so checking another language added to this group clears the built-in one.
    // LanguageGroup() hands the group out for that.
    FLanguageGroup = new QActionGroup(FActions);
    FLanguageGroup->setExclusive(true);
    FLanguageGroup->addAction(builtIn);

    a.Add("miHelpContents", QKeySequence(Qt::Key_F1))->setIcon(Picture("help-contents", "help"));
    a.Add("miMurmexChatOnTheWeb")->setIcon(Picture("applications-internet", "web"));
    a.Add("miCheckForUpdates");
    a.Add("miAbout")->setIcon(Picture("help-about", "about"));
    // The program enables these once it has made the help window, the about box and the update dialog.
    for (const char* name : {"miHelpContents", "miMurmexChatOnTheWeb", "miCheckForUpdates", "miAbout"})
        a.Action(QString::fromLatin1(name))->setEnabled(false);

    // The popups' items: their twins' pictures, but none of their shortcuts.
    a.Add("mipIgnore")->setCheckable(true);
    a.Add("mipSendFile");
    // A null twin means no picture: miSelectAll has none to lend, and mipClearWindow has no
    // main-menu counterpart in this table.
    const std::pair<const char*, const char*> twins[] = {{"mipUpdateList", "miUpdateClients"},
                                                         {"mipSortByGender", "miSortByGender"},
                                                         {"mipSortByNic", "miSortByNic"},
                                                         {"mipCut", "miCut"},
                                                         {"mipCopy", "miCopy"},
                                                         {"mipPaste", "miPaste"},
                                                         {"mipSelectAll", nullptr},
                                                         {"mipClearWindow", nullptr},
                                                         {"mipSaveSession", "miSaveSession"}};
    // The icon is copied once, at this point: mipCut gets whatever miCut shows now, and a later
    // change to miCut's icon would not reach it.
    for (const auto& [name, twin] : twins) {
        QAction* item = a.Add(name);
        if (twin != nullptr)
            item->setIcon(a.Action(QString::fromLatin1(twin))->icon());
    }
    // These two do not join FSortGroup, so checking one here neither clears the other nor moves
    // the check in the View menu. Both start unchecked.
    a.Action(u"mipSortByGender")->setCheckable(true);
    a.Action(u"mipSortByNic")->setCheckable(true);
}

// QMainWindow::menuBar() creates the bar if the window has none yet. The menus are added with
// empty titles, which ApplyTexts() fills in.
void TMainMenus::BuildMainMenu(QMainWindow& window) {
    TActionCollection& a = *FActions;
    FBar = window.menuBar();
    FBar->setObjectName(QStringLiteral("MainMenu"));
    for (const char* name : {"miFile", "miEdit", "miView", "miOptions", "miHelp"}) {
        QMenu* menu = FBar->addMenu(QString());
        menu->setObjectName(QLatin1String(name));
        a.AddMenu(menu);
    }
    // The colour popup is the colour button's drop-down and, with the same items, the View menu's submenu.
    a.AddMenu(MakeMenu(&window, "PopupMenuColor"));
    // miFontColor and miLanguage are menus, not actions, yet they are listed by name among the
    // items of miView and miOptions below. They therefore have to be registered before those two
    // are filled.
    QMenu* colors = MakeMenu(a.Menu(u"miView"), "miFontColor");
    colors->setIcon(Picture(nullptr, "color"));
    a.AddMenu(colors);
    a.AddMenu(MakeMenu(a.Menu(u"miOptions"), "miLanguage"));

    a.Fill(*a.Menu(u"miFile"),
           {"miNewUser", "miSaveSession", "miSendFile", "-", "miOpenHistory", "-", "miAntiboss", "miExit"});
    a.Fill(*a.Menu(u"miEdit"), {"miCut", "miCopy", "miPaste", "-", "miSelectAll", "-", "miClearEditor",
                                "miClearCurrentPage", "miClearAll"});
    a.Fill(*a.Menu(u"miView"),
           {"miUpdateClients", "-", "miFontSizeMinus", "miFontSizePlus", "-", "miFontColor", "miFont", "-",
            "miShowNic", "-", "miSortByGender", "miSortByNic"});
    a.Fill(*a.Menu(u"miOptions"), {"miPreferences", "-", "miLanguage"});
    a.Fill(*a.Menu(u"miLanguage"), {"miDefLanguage"});
    a.Fill(*a.Menu(u"miHelp"),
           {"miHelpContents", "-", "miMurmexChatOnTheWeb", "miCheckForUpdates", "-", "miAbout"});
}

// The popups use the mip actions rather than the main-menu ones, so an item here can be enabled,
// checked or captioned apart from its counterpart on the bar.
void TMainMenus::BuildPopups(QMainWindow& window) {
    TActionCollection& a = *FActions;
    QMenu* contacts = MakeMenu(&window, "PopupMenuClients");
    a.AddMenu(contacts);
    // A contact not of ours keeps the item greyed with the reason as its tooltip.
    contacts->setToolTipsVisible(true);
    a.Fill(*contacts,
           {"mipSendFile", "-", "mipIgnore", "-", "mipUpdateList", "-", "mipSortByGender", "mipSortByNic"});
    QMenu* editors = MakeMenu(&window, "PopupMenuEditors");
    a.AddMenu(editors);
    a.Fill(*editors,
           {"mipCut", "mipCopy", "mipPaste", "-", "mipSelectAll", "-", "mipClearWindow", "mipSaveSession"});
}

// The button must already sit in its window: button.window() becomes the controller's parent, and
// for a button without a parent that would be the button itself. Call this before ColorMenu(),
// which dereferences FColorMenu unchecked. The button, the callback and both menus are set before
// BuildMenu() makes the items.
void TMainMenus::BuildColorMenu(QToolButton& button, std::function<void(const QColor&)> onSelect) {
    FColorMenu = new TColorMenuCtrl(FText, button.window());
    FColorMenu->ColorButton = &button;
    FColorMenu->OnSelect = std::move(onSelect);
    FColorMenu->ColorPopup = Menu(u"PopupMenuColor");
    FColorMenu->ColorMenuItem = Menu(u"miFontColor");
    FColorMenu->BuildMenu();
}

void TMainMenus::AttachPainter(const QList<QMenu*>& more) {
    if (FPainter == nullptr)
        return;
    // The colour items exist by now, so the painter finds them with the rest.
    FPainter->Attach(Menu(u"PopupMenuColor"));
    FPainter->Attach(FBar);
    FPainter->Attach(Menu(u"PopupMenuClients"));
    FPainter->Attach(Menu(u"PopupMenuEditors"));
    for (QMenu* menu : more)
        FPainter->Attach(menu);
    // The painter holds a plain pointer to pictures this object owns; the destructor takes it
    // back.
    FPainter->DisabledImages = FDisabledImages.get();
}

void TMainMenus::AttachLanguageMenu() {
    if (FPainter != nullptr)
        FPainter->Attach(Menu(u"miLanguage"));
}

// May be run any number of times. The captions are set afresh before the shortcuts are appended,
// and that order keeps the shortcuts from piling up.
void TMainMenus::ApplyTexts() {
    struct TTitle {
        const char16_t* Menu;
        int Number;
    };
    const TTitle titles[] = {{u"miFile", kTextMenuFile},
                             {u"miEdit", kTextMenuEdit},
                             {u"miView", kTextMenuView},
                             {u"miOptions", kTextMenuOptions},
                             {u"miHelp", kTextMenuHelp},
                             {u"miLanguage", kTextMenuLanguage},
                             {u"miFontColor", kTextMenuMessageColor}};
    // Each name must be registered, as the result of Menu() is used without a null check. The same
    // holds for Action() in the loops below.
    for (const TTitle& title : titles)
        Menu(title.Menu)->setTitle(FText(title.Number));
    struct TCaption {
        const char16_t* Item;
        int Number;
    };
    // A popup item shares its caption number with its main-menu counterpart, as mipCut and miCut
    // do with kTextCut, so the two read alike in any language.
    const TCaption captions[] = {
        {u"miNewUser", kTextChangeUser},
        {u"miSaveSession", kTextSaveSession},
        {u"miOpenHistory", kTextOpenHistory},
        {u"miAntiboss", kTextAntiboss},
        {u"miExit", kTextExit},
        {u"miCut", kTextCut},
        {u"miCopy", kTextCopy},
        {u"miPaste", kTextPaste},
        {u"miSelectAll", kTextSelectAll},
        {u"miClearEditor", kTextClearEditor},
        {u"miClearCurrentPage", kTextClearCurrentPage},
        {u"miClearAll", kTextClearAll},
        {u"miUpdateClients", kTextUpdateContactList},
        {u"miFontSizePlus", kTextIncreaseFontSize},
        {u"miFontSizeMinus", kTextDecreaseFontSize},
        {u"miShowNic", kTextShowNickInStatusBar},
        {u"miSortByGender", kTextSortByGender},
        {u"miSortByNic", kTextSortByNick},
        {u"miPreferences", kTextPreferences},
        {u"miHelpContents", kTextHelpContents},
        {u"miMurmexChatOnTheWeb", kTextOnTheWeb},
        {u"miCheckForUpdates", kTextCheckForUpdates},
        {u"miAbout", kTextAbout},
        {u"miFont", kTextSelectFont},
        {u"mipIgnore", kTextIgnore},
        {u"miSendFile", kTextSendFile},
        {u"mipSendFile", kTextSendFile},
        {u"mipUpdateList", kTextUpdateContactList},
        {u"mipSortByGender", kTextSortByGender},
        {u"mipSortByNic", kTextSortByNick},
        {u"mipCut", kTextCut},
        {u"mipCopy", kTextCopy},
        {u"mipPaste", kTextPaste},
        {u"mipSelectAll", kTextSelectAll},
        {u"mipClearWindow", kTextClearWindow},
        {u"mipSaveSession", kTextSaveSession},
    };
    for (const TCaption& caption : captions)
        Action(caption.Item)->setText(FText(caption.Number));
    // Null until BuildColorMenu() has run, so captions can be applied before the colour items
    // exist.
    if (FColorMenu != nullptr)
        FColorMenu->ApplyTexts();
    // Popup items show the shortcut of their main-menu twin without owning it, so no key is claimed twice.
    const std::pair<const char16_t*, const char16_t*> twins[] = {{u"mipUpdateList", u"miUpdateClients"},
                                                                 {u"mipSortByGender", u"miSortByGender"},
                                                                 {u"mipSortByNic", u"miSortByNic"},
                                                                 {u"mipCut", u"miCut"},
                                                                 {u"mipCopy", u"miCopy"},
                                                                 {u"mipPaste", u"miPaste"},
                                                                 {u"mipSelectAll", u"miSelectAll"},
                                                                 {u"mipSaveSession", u"miSaveSession"}};
    // Qt shows what follows a tab in an item's text in the shortcut column. With a caption "Cut"
    // and miCut on Ctrl+X, mipCut becomes "Cut", a tab, "Ctrl+X". Without the fresh caption from
    // the loop above, a second run would append the keys again. The text is a copy, so a changed
    // shortcut shows in the popup only after the next run.
    for (const auto& [popupName, menuName] : twins) {
        QAction* popupItem = Action(popupName);
        popupItem->setText(popupItem->text() + u'\t' +
                           Action(menuName)->shortcut().toString(QKeySequence::NativeText));
    }
}

} // namespace murmex
