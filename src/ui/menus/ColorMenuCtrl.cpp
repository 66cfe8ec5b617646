/*
 * Fills two menus with the same tagged items and turns a click on either into one colour report.
 * The owner first sets OnSelect and both menus, then calls BuildMenu and after it ApplyTexts,
 * since a rebuild drops the captions. ItemClick reads the item's tag: a colour is reported at
 * once, the last entry goes by way of the dialog and DialogFinished. FSelectedColor is shared by
 * both ways.
 */
#include "ui/menus/ColorMenuCtrl.h"

#include "ui/menus/ColorTable.h"

#include <QAction>
#include <QColorDialog>
#include <QMenu>
#include <QToolButton>

namespace murmex {

TColorMenuCtrl::TColorMenuCtrl(std::function<QString(int)> langText, QWidget* dialogParent)
    : QObject(dialogParent), FLangText(std::move(langText)), FColorDialog(new QColorDialog(dialogParent)) {
    // Our own dialog on every desktop, so that its result always comes back through finished().
    FColorDialog->setOption(QColorDialog::DontUseNativeDialog);
    connect(FColorDialog, &QDialog::finished, this, &TColorMenuCtrl::DialogFinished);
}

TColorMenuCtrl::~TColorMenuCtrl() {
    // Without a dialogParent nothing else would free the dialog; with one, deleting it here also
    // takes it off the parent's child list.
    delete FColorDialog;
}

void TColorMenuCtrl::BuildMenu() {
    if (!OnSelect || ColorPopup == nullptr || ColorMenuItem == nullptr)
        return;
    FillMenu(ColorPopup);
    FillMenu(ColorMenuItem);
    if (ColorButton != nullptr) {
        ColorButton->setMenu(ColorPopup);
        // A plain click drops the menu down.
        ColorButton->setPopupMode(QToolButton::InstantPopup);
    }
}

void TColorMenuCtrl::FillMenu(QMenu* menu) {
    menu->clear();
    for (int tag = kColorTagFirst; tag <= kColorTagLast; ++tag) {
        QAction* item = menu->addAction(QString());
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, item] { ItemClick(item); });
    }
    QAction* separator = menu->addSeparator();
    separator->setData(0);
    separator->setEnabled(false);
    QAction* more = menu->addAction(QString());
    more->setData(kColorTagMore);
    connect(more, &QAction::triggered, this, [this, more] { ItemClick(more); });
}

void TColorMenuCtrl::ApplyTexts() {
    if (!FLangText)
        return;
    ApplyTexts(ColorPopup);
    ApplyTexts(ColorMenuItem);
}

void TColorMenuCtrl::ApplyTexts(QMenu* menu) {
    if (menu == nullptr)
        return;
    const QList<QAction*> items = menu->actions();
    // Captions are set by position, so a menu that BuildMenu has not filled is left alone: 11
    // colours, the separator and the dialog entry make 13.
    if (items.size() != kItemCount)
        return;
    for (int position = 0; position < kColorCount; ++position)
        items[position]->setText(FLangText(ColorCaptionTexts[static_cast<std::size_t>(position)]));
    items[kItemCount - 1]->setText(FLangText(ColorCaptionTexts.back()));
}

void TColorMenuCtrl::ItemClick(const QAction* item) {
    if (item == nullptr)
        return;
    const int tag = item->data().toInt();
    if (IsColorTag(tag)) {
        FSelectedColor = ColorOfTag(tag);
        if (OnSelect)
            OnSelect(FSelectedColor);
        return;
    }
    // The separator's tag 0 ends here, and so does a second request while the dialog is open.
    if (tag != kColorTagMore || FColorDialog->isVisible())
        return;
    FColorDialog->setCurrentColor(FSelectedColor);
    // Window-modal and without a nested event loop; the result comes back in DialogFinished.
    FColorDialog->open();
}

void TColorMenuCtrl::DialogFinished(int result) {
    // A cancelled dialog has no valid selectedColor(), so it is read only after acceptance.
    if (result == QDialog::Accepted)
        FSelectedColor = FColorDialog->selectedColor().toRgb();
    if (OnSelect)
        OnSelect(FSelectedColor);
}

} // namespace murmex
