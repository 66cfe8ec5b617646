// The main window's Language submenu: listing the language files and switching to one.
#include "ui/mainwindow/MainForm.h"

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
    for (QAction* item : miLanguage->actions())
        if (item != miDefLanguage)
            delete item;
    std::vector<std::string> paths;
    std::vector<std::u16string> names;
    FParts.Session->Language().ListLanguages(paths, names);
    std::vector<QAction*> items{miDefLanguage};
    for (std::size_t a = 1; a < paths.size() && a < names.size(); ++a) {
        QAction* item = miLanguage->addAction(QString::fromStdU16String(names[a]));
        item->setCheckable(true);
        item->setData(QString::fromStdString(paths[a]));
        FLanguageGroup->addAction(item);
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
    else if (QAction* checked = FLanguageGroup->checkedAction())
        checked->setChecked(false);
    AttachLanguageMenu();
}

void TMainForm::OnLanguageSelect(QAction* item) {
    if (FParts.Session == nullptr || item == nullptr || item->actionGroup() != FLanguageGroup ||
        item == FCheckedLanguage)
        return;
    TLangControl& language = FParts.Session->Language();
    const QString path = item->data().toString();
    if (item == miDefLanguage) {
        language.UseDefaultLanguage();
    } else if (!language.LoadLanguage(path.toStdString())) {
        // The file went away since the menu was built: the marks show the language still in force.
        item->setChecked(false);
        if (FCheckedLanguage != nullptr)
            FCheckedLanguage->setChecked(true);
        return;
    }
    FCheckedLanguage = item;
    if (OnApplyLanguage)
        OnApplyLanguage();
}

} // namespace murmex
