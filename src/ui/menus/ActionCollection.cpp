/*
 * Keeps a window's actions and menus in two lists and finds them by object name, searching from
 * the front. Fill resolves its names through the same lookups, so whatever it names must have been
 * added before.
 */
#include "ui/menus/ActionCollection.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <cstring>

namespace murmex {

TActionCollection::TActionCollection(QObject* parent) : QObject(parent) {}

QAction* TActionCollection::Add(const char* name, const QKeySequence& shortcut) {
    QAction* action = Add(name);
    action->setShortcut(shortcut);
    return action;
}

QAction* TActionCollection::Add(const char* name) {
    // Checked in debug builds only; in a release build a duplicate is added, but Action keeps
    // finding the first one.
    Q_ASSERT(Action(QString::fromLatin1(name)) == nullptr);
    auto* action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    FActions.push_back(action);
    return action;
}

void TActionCollection::AddMenu(QMenu* menu) {
    Q_ASSERT(menu != nullptr && !menu->objectName().isEmpty() && Menu(menu->objectName()) == nullptr);
    FMenus.push_back(menu);
}

QAction* TActionCollection::Action(QStringView name) const {
    for (QAction* action : FActions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QMenu* TActionCollection::Menu(QStringView name) const {
    for (QMenu* menu : FMenus)
        if (menu->objectName() == name)
            return menu;
    return nullptr;
}

void TActionCollection::Fill(QMenu& menu, std::initializer_list<const char*> names) const {
    for (const char* name : names) {
        if (std::strcmp(name, kSeparator) == 0) {
            menu.addSeparator();
        } else if (QAction* action = Action(QString::fromLatin1(name))) {
            // Actions are tried first, so an action hides a menu of the same name.
            menu.addAction(action);
        } else {
            QMenu* submenu = Menu(QString::fromLatin1(name));
            // An unknown name stops a debug build; a release build skips it and goes on with the
            // rest.
            Q_ASSERT(submenu != nullptr);
            if (submenu != nullptr)
                menu.addMenu(submenu);
        }
    }
}

} // namespace murmex
