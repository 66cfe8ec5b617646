#pragma once
// The whole program's window with its menus opened the way a user opens them: from the menu bar, from
// the colour button, from a right click.
#include "app/StartupFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

namespace murmex {

class MenuWindowFixture : public StartupFixture {
public:
    // A click on the bar's title of menu.
    void OpenFromBar(QMenu* menu) {
        QMenuBar* bar = Form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    }

    // A click on the item at position of an open menu.
    static void ClickItem(QMenu* menu, int position) {
        QAction* item = menu->actions().at(position);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QApplication::processEvents();
    }

    // View, Color of My Messages, then the item at position.
    void ChooseFromViewMenu(int position) {
        OpenFromBar(Form->Menu(u"miView"));
        ClickItem(Form->Menu(u"miView"),
                  Form->Menu(u"miView")->actions().indexOf(Form->Menu(u"miFontColor")->menuAction()));
        // The submenu opens from the menu's own timer.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Menu(u"miFontColor")->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Menu(u"miFontColor")));
        ClickItem(Form->Menu(u"miFontColor"), position);
    }

    // The colour button drops its menu down and waits in it; whileOpen runs in there, then the item at
    // position is clicked (none when below 0: the menu is closed).
    void ChooseFromButton(int position) {
        DropColourMenu([this, position] { ClickItem(Form->Menu(u"PopupMenuColor"), position); });
    }
    void DropColourMenu(const std::function<void()>& whileOpen) {
        bool opened = false;
        QMenu* popup = Form->Menu(u"PopupMenuColor");
        QTimer::singleShot(0, popup, [&] {
            opened = QTest::qWaitForWindowExposed(popup);
            if (opened)
                whileOpen();
            popup->close(); // the button's loop must end whatever happened
        });
        QTest::mouseClick(NamedChild<QToolButton>(*Form, "btColor"), Qt::LeftButton);
        ASSERT_TRUE(opened) << "a plain click drops the colour menu down";
    }
};

} // namespace murmex
