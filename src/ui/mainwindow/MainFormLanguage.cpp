// The main window's Language submenu: listing the language files and switching to one.
#include "ui/mainwindow/MainForm.h"

#include "ui/mainwindow/MainMenus.h"

#include "lang/TextIds.h"
#include "session/ChatSession.h"

#include <QActionGroup>
#include <QMenu>

#include <string>
#include <vector>

namespace murmex {

void TMainForm::miLanguageClick() {
    if (FParts.Session == nullptr)
        return;
    for (QAction* item : Menu(u"miLanguage")->actions())
        if (item != Action(u"miDefLanguage"))
            delete item;
    std::vector<std::string> paths;
    std::vector<std::u16string> names;
    FParts.Session->Language().ListLanguages(paths, names);
    std::vector<QAction*> items{Action(u"miDefLanguage")};
    for (std::size_t a = 1; a < paths.size() && a < names.size(); ++a) {
        QAction* item = Menu(u"miLanguage")->addAction(QString::fromStdU16String(names[a]));
        item->setCheckable(true);
        item->setData(QString::fromStdString(paths[a]));
        FMenus->LanguageGroup().addAction(item);
        items.push_back(item);
    }
    // Two files may carry the same name: the first of them is the one shown as current.
    const QString current = Text(kTextLanguageName) + QStringLiteral(" (") + Text(kTextLanguageNote) + u')';
    FCheckedLanguage = nullptr;
    for (std::size_t a = 0; a < items.size() && a < names.size(); ++a)
        if (QString::fromStdU16String(names[a]) == current) {
            FCheckedLanguage = items[a];
            break;
        }
    if (FCheckedLanguage != nullptr)
        FCheckedLanguage->setChecked(true);
    else if (QAction* checked = FMenus->LanguageGroup().checkedAction())
        checked->setChecked(false);
    AttachLanguageMenu();
}

void TMainForm::OnLanguageSelect(QAction* item) {
    if (FParts.Session == nullptr || item == nullptr || item->actionGroup() != &FMenus->LanguageGroup() ||
        item == FCheckedLanguage)
        return;
    TLangControl& language = FParts.Session->Language();
    const QString path = item->data().toString();
    if (item == Action(u"miDefLanguage")) {
        language.UseDefaultLanguage();
    } else if (!language.LoadLanguage(path.toStdString())) {
        // The file went away since the menu was built: the marks show the language still in force.
        item->setChecked(false);
        if (FCheckedLanguage != nullptr)
            FCheckedLanguage->setChecked(true);
        return;
    }
    FCheckedLanguage = item;
    emit LanguageChosen();
}

} // namespace murmex
