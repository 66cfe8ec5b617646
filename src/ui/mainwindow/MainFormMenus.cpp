// The main window's colour menu and the painting of its menus.
#include "ui/mainwindow/MainForm.h"

#include "ui/menus/ColorMenuCtrl.h"
#include "ui/menus/MenuDisabledImages.h"
#include "ui/menus/MenuPainter.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace murmex {

void TMainForm::BuildColorMenu() {
    ColorMenu = new TColorMenuCtrl([this](int number) { return Text(number); }, this);
    ColorMenu->ColorButton = btColor;
    ColorMenu->OnSelect = [this](const QColor& color) { OnColorSelected(color); };
    ColorMenu->ColorPopup = PopupMenuColor;
    ColorMenu->ColorMenuItem = miFontColor;
    ColorMenu->BuildMenu();
    // Until the settings are applied, a cancelled colour dialog keeps the editor's colour.
    ColorMenu->SetSelectedColor(EditorColor());
}

void TMainForm::AttachMenus() {
    FMenuDisabledImages = std::make_unique<TMenuDisabledImages>();
    TMenuPainter* painter = FParts.MenuPainter;
    if (painter == nullptr)
        return;
    // The colour items exist by now, so the painter finds them with the rest.
    painter->Attach(PopupMenuColor);
    painter->Attach(menuBar());
    painter->Attach(PopupMenuClients);
    painter->Attach(PopupMenuEditors);
    // The toolbar's overflow menu, for the buttons a narrow editor area has no room for.
    for (QMenu* overflow : ToolBarMain->findChildren<QMenu*>())
        painter->Attach(overflow);
    painter->DisabledImages = FMenuDisabledImages.get();
}

void TMainForm::AttachLanguageMenu() {
    if (FParts.MenuPainter != nullptr)
        FParts.MenuPainter->Attach(miLanguage);
}

void TMainForm::OnColorSelected(const QColor& color) {
    SetEditorColor(color);
    StoreFontSettings();
}

} // namespace murmex
