// The main window without a mouse and through assistive technology: focus order, the pane cycle, names
// and descriptions from the language texts, and messages on a page out of view.
#include "lang/TextIds.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/ContactListView.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace murmex {

namespace {

QString WithoutAccelerator(QString text) {
    text.remove(u'&');
    return text;
}

} // namespace

void TMainForm::SetUpKeyboard() {
    for (QTextEdit* console : {FUi.edGeneral, FUi.edPrivate}) {
        // A tab stop for reading, selecting and copying: the caret moves and selects, and types nothing.
        console->setFocusPolicy(Qt::StrongFocus);
        console->setTabChangesFocus(true);
        console->setTextInteractionFlags(console->textInteractionFlags() | Qt::TextSelectableByKeyboard);
    }
    setTabOrder(FUi.edGeneral, FUi.edPrivate);
    setTabOrder(FUi.edPrivate, FUi.edMsg);
    setTabOrder(FUi.edMsg, FUi.lvClients);
    if (FParts.ChatTabs != nullptr)
        FParts.ChatTabs->OnHiddenPageMessage = [this](int page) { AnnounceMessage(page); };
    connect(FUi.PageCtrlMessages, &QTabWidget::currentChanged, this, [this](int page) {
        // Looked at, the page's tab has nothing more to announce.
        if (!FUi.PageCtrlMessages->tabBar()->accessibleTabName(page).isEmpty())
            FUi.PageCtrlMessages->tabBar()->setAccessibleTabName(page, QString());
    });
}

void TMainForm::FocusNextPane() {
    QWidget* console = FUi.PageCtrlMessages->currentIndex() == 0 ? FUi.edGeneral : FUi.edPrivate;
    QWidget* const panes[] = {console, FUi.edMsg, FUi.lvClients};
    QWidget* focused = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < 3; ++i)
        if (focused != nullptr && (focused == panes[i] || panes[i]->isAncestorOf(focused)))
            at = i;
    for (int step = 1; step <= 3; ++step) {
        QWidget* next = panes[(at + step + 3) % 3];
        if (next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void TMainForm::ApplyAccessibleTexts() {
    struct TNamed {
        QWidget* Control;
        int Name;
        int Description;
    };
    const TNamed named[] = {
        {FUi.edGeneral, kTextA11yConferenceConsole, kTextA11yConsoleHint},
        {FUi.edPrivate, kTextA11yPrivateConsole, kTextA11yConsoleHint},
        {FUi.edMsg, kTextA11yEditor, kTextA11yEditorHint},
        {FUi.lvClients, kTextA11yContacts, kTextA11yContactsHint},
        {FUi.sbUnhideCL, kTextA11yUnhideContacts, kTextA11yUnhideContactsHint},
        {FUi.PageCtrlMessages, kTextA11yPages, kTextA11yPagesHint},
        {FUi.ToolBarMain, kTextA11yToolBar, kTextA11yToolBarHint},
    };
    for (const TNamed& item : named) {
        item.Control->setAccessibleName(Text(item.Name));
        item.Control->setAccessibleDescription(Text(item.Description));
    }
    // The keys that leave the editor are the first thing a keyboard user needs, and the eye finds them here.
    FUi.edMsg->setToolTip(Text(kTextA11yEditorHint));
    // A toolbar button is named by its hint and described by its menu twin, with the twin's shortcut.
    const std::pair<QToolButton*, QString> buttons[] = {
        {FUi.btFontSizeMinus, Action(u"miFontSizeMinus")->text()},
        {FUi.btFontSizePlus, Action(u"miFontSizePlus")->text()},
        {FUi.btColor, Menu(u"miFontColor")->title()},
        {FUi.btFont, Action(u"miFont")->text()},
        {FUi.btPreferences, Action(u"miPreferences")->text()},
    };
    for (const auto& [button, twin] : buttons) {
        button->setAccessibleName(button->toolTip());
        button->setAccessibleDescription(WithoutAccelerator(twin));
    }
    for (int panel = 0; panel < spCount; ++panel)
        FUi.StatusPanels[static_cast<size_t>(panel)]->setAccessibleName(Text(kTextHintChatState + panel));
}

void TMainForm::AnnounceMessage(int page) {
    // The tab's own name tells the news, and the focus stays where the user is typing. The tab bar reports
    // the new name to assistive technology itself (one name change on the tab): a second event of ours
    // would have a screen reader say it twice.
    FUi.PageCtrlMessages->tabBar()->setAccessibleTabName(
        page, FUi.PageCtrlMessages->tabText(page) + QStringLiteral(", ") + Text(kTextA11yNewMessage));
}

} // namespace murmex
