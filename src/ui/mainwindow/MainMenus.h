#pragma once
// TMainMenus: the main window's commands by name and the menus made of them. It registers every action of
// the window under the name the program, the script input and the tests know it by, builds the main menu on
// the window's bar, the contact popup, the editors' popup and the two colour menus from those names, puts
// the language's captions on them, and hands every one of them to the menu painter.
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QColor;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolButton;

namespace murmex {

class TActionCollection;
class TColorMenuCtrl;
class TMenuDisabledImages;
class TMenuPainter;

class TMainMenus {
public:
    // text: a caption by its number. painter: the program's, which must outlive the window (the desktop's
    // style draws the menus when null). languages: whether the Language submenu's built-in item can be
    // chosen (there is a session to switch).
    TMainMenus(QMainWindow& window, std::function<QString(int)> text, TMenuPainter* painter, bool languages);
    ~TMainMenus();
    TMainMenus(const TMainMenus&) = delete;
    TMainMenus& operator=(const TMainMenus&) = delete;

    // nullptr for a name that is none of the window's.
    QAction* Action(QStringView name) const;
    QMenu* Menu(QStringView name) const;
    TColorMenuCtrl& ColorMenu() const { return *FColorMenu; }
    // The Language submenu's one radio group, its built-in language first.
    QActionGroup& LanguageGroup() const { return *FLanguageGroup; }

    // The colour items, in the colour popup (the drop-down of button) and in the View menu's submenu; a
    // choice in either is reported to onSelect.
    void BuildColorMenu(QToolButton& button, std::function<void(const QColor&)> onSelect);
    // Every menu of the window to the painter, with the grey pictures of disabled items; more: menus of
    // the window's own (the toolbar's overflow). Run once the colour items exist.
    void AttachPainter(const QList<QMenu*>& more);
    // The Language submenu to the painter again; run after every rebuild of its items.
    void AttachLanguageMenu();
    TMenuDisabledImages& DisabledImages() const { return *FDisabledImages; }

    // The captions of the current language on every menu and item.
    void ApplyTexts();

private:
    void BuildActions(bool languages);
    void BuildMainMenu(QMainWindow& window);
    void BuildPopups(QMainWindow& window);

    std::function<QString(int)> FText;
    TMenuPainter* FPainter;
    QMenuBar* FBar = nullptr;
    TActionCollection* FActions = nullptr; // a child of the window, so that the window finds its actions
    TColorMenuCtrl* FColorMenu = nullptr;  // a child of the window
    QActionGroup* FSortGroup = nullptr;
    QActionGroup* FLanguageGroup = nullptr;
    std::unique_ptr<TMenuDisabledImages> FDisabledImages;
};

} // namespace murmex
