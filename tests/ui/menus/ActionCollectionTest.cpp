// The action collection: actions found by the names they were registered under, menus filled from names
// (an action, a submenu, a separator), and the actions living with the collection's owner.
#include "ui/menus/ActionCollection.h"
#include "ui/QtPrint.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace murmex {
namespace {

TEST(ActionCollectionTest, NamesFindTheirActionsAndMenus) {
    QWidget window;
    TActionCollection actions(&window);
    QAction* cut = actions.Add("miCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction* clear = actions.Add("miClearAll");
    auto* edit = new QMenu(&window);
    edit->setObjectName(QStringLiteral("miEdit"));
    actions.AddMenu(edit);

    EXPECT_EQ(cut->objectName(), QStringLiteral("miCut"));
    EXPECT_EQ(cut->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_TRUE(clear->shortcut().isEmpty());
    EXPECT_EQ(actions.Action(u"miCut"), cut);
    EXPECT_EQ(actions.Action(u"miClearAll"), clear);
    EXPECT_EQ(actions.Menu(u"miEdit"), edit);
    struct TMissing {
        const char16_t* Name;
        bool Action;
    };
    for (const TMissing& missing : {TMissing{u"miPaste", true}, TMissing{u"micut", true},
                                    TMissing{u"miEdit", true}, TMissing{u"miCut", false}}) {
        SCOPED_TRACE(QString::fromUtf16(missing.Name).toStdString());
        if (missing.Action)
            EXPECT_EQ(actions.Action(missing.Name), nullptr);
        else
            EXPECT_EQ(actions.Menu(missing.Name), nullptr);
    }
    EXPECT_EQ(actions.Actions(), (std::vector<QAction*>{cut, clear}));
    // A window finds its commands among its children by the same names.
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("miClearAll")), clear);
}

TEST(ActionCollectionTest, FillAddsActionsSubmenusAndSeparatorsInOrder) {
    QWidget window;
    TActionCollection actions(&window);
    QAction* font = actions.Add("miFont");
    QAction* showNick = actions.Add("miShowNic");
    auto* view = new QMenu(&window);
    view->setObjectName(QStringLiteral("miView"));
    auto* colours = new QMenu(view);
    colours->setObjectName(QStringLiteral("miFontColor"));
    actions.AddMenu(view);
    actions.AddMenu(colours);

    actions.Fill(*view, {"miFontColor", "miFont", TActionCollection::kSeparator, "miShowNic"});
    const QList<QAction*> items = view->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->menu(), colours);
    EXPECT_EQ(items[1], font);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], showNick);

    // The same action in a second menu is one command: its state shows in both.
    QMenu popup;
    actions.Fill(popup, {"miShowNic"});
    showNick->setEnabled(false);
    EXPECT_FALSE(popup.actions().front()->isEnabled());
}

TEST(ActionCollectionTest, TheActionsGoWithTheCollection) {
    QWidget window;
    auto actions = std::make_unique<TActionCollection>(&window);
    const QPointer<QAction> action = actions->Add("miExit");
    QMenu menu;
    actions->Fill(menu, {"miExit"});
    actions.reset();
    EXPECT_TRUE(action.isNull());
    EXPECT_TRUE(menu.actions().isEmpty()) << "a menu lets go of an action that is gone";
}

} // namespace
} // namespace murmex
