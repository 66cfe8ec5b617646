#pragma once
// TActionCollection: a window's commands by name. Each action is registered under its object name and found
// by it, and menus are filled from lists of those names, so that a menu, a toolbar button, the script
// input and a test all name one command the same way.
#include <QObject>
#include <QString>

#include <initializer_list>
#include <vector>

class QAction;
class QKeySequence;
class QMenu;

namespace murmex {

class TActionCollection : public QObject {
    Q_OBJECT
public:
    // The separator in a list of names given to Fill.
    static constexpr char kSeparator[] = "-";

    explicit TActionCollection(QObject* parent = nullptr);

    // A new action named name, owned by the collection.
    QAction* Add(const char* name, const QKeySequence& shortcut);
    QAction* Add(const char* name);
    // Makes menu (owned elsewhere, a popup or a menu of a bar) known by its object name.
    void AddMenu(QMenu* menu);

    // nullptr for a name that is not registered.
    QAction* Action(QStringView name) const;
    QMenu* Menu(QStringView name) const;
    const std::vector<QAction*>& Actions() const { return FActions; }
    const std::vector<QMenu*>& Menus() const { return FMenus; }

    // Appends to menu, in order, the named actions, the named menus (as its submenus) and kSeparator as a
    // separator. Every name must be registered.
    void Fill(QMenu& menu, std::initializer_list<const char*> names) const;

private:
    std::vector<QAction*> FActions; // children of the collection
    std::vector<QMenu*> FMenus;
};

} // namespace murmex
