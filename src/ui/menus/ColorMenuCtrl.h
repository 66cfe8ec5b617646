#pragma once
// TColorMenuCtrl: the choice of the colour of one's own messages, offered twice with the same items: as
// the drop-down of the toolbar's colour button and as a submenu of the View menu. Eleven named colours,
// a separator and an entry that opens the colour dialog; every choice is reported through OnSelect.
#include <QColor>
#include <QObject>

#include <functional>

class QAction;
class QColorDialog;
class QMenu;
class QToolButton;
class QWidget;

namespace murmex {

class TColorMenuCtrl : public QObject {
    Q_OBJECT
public:
    static constexpr int kItemCount = 13;

    // langText gives the captions by text number; dialogParent owns the colour dialog.
    TColorMenuCtrl(std::function<QString(int)> langText, QWidget* dialogParent);
    ~TColorMenuCtrl() override;

    QToolButton* ColorButton = nullptr; // gets ColorPopup as its drop-down
    QMenu* ColorPopup = nullptr;
    QMenu* ColorMenuItem = nullptr; // its submenu gets the same items as ColorPopup
    // After every choice of a colour item or of the dialog entry, with SelectedColor; also when the
    // dialog is cancelled, with the colour unchanged.
    std::function<void(const QColor& colour)> OnSelect;

    // The colour chosen last; set it to the stored message colour at start, so that cancelling the
    // dialog leaves that colour as it is.
    QColor SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(const QColor& colour) { FSelectedColor = colour; }

    // Fills both menus anew (nothing happens while OnSelect or either menu is unset); the items have no
    // captions until ApplyTexts.
    void BuildMenu();
    // The captions of the current language.
    void ApplyTexts();
    // What a click on any item of either menu does.
    void ItemClick(const QAction* item);

    QColorDialog* ColorDialog() const { return FColorDialog; }

private:
    void FillMenu(QMenu* menu);
    void ApplyTexts(QMenu* menu);
    void DialogFinished(int result);

    std::function<QString(int)> FLangText;
    QColor FSelectedColor{0, 0, 0};
    QColorDialog* FColorDialog = nullptr;
};

} // namespace murmex
