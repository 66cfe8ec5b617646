// The Preferences dialog's layout: the program's grid (left edges in steps of 16, gaps in steps of 4, a right
// margin of 16), with every control as wide and high as its text needs in the desktop's font; the dialog as
// wide as its widest row, and no larger than the screen has room for.
#include "ui/dialogs/preferences/PreferencesDialog.h"

#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/ScreenRoom.h"
#include "ui/dialogs/ScrollBody.h"
#include "ui/widgets/FloatSpinEdit.h"
#include "ui/widgets/HotKeyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>

namespace murmex {

namespace {

constexpr int kDialogMargin = 8;    // around the page control and the buttons
constexpr int kTop = 16;            // the first row of every tab
constexpr int kBlinkSpinWidth = 75; // the View tab's spin edits
constexpr int kSizeSpinWidth = 90;  // the History tab's spin edit
// Where the History and Antiboss tabs put their rows, unless the rows above need more room.
constexpr int kSecondRowTop = 56;
constexpr int kActionListTop = 80;
constexpr int kThirdRowTop = 140;
constexpr int kLanguageRows = 6; // the language list shows at least this many names

// The row just under the widget, one more than QRect::bottom() would give: at y 16 with height 20
// this is 36.
int Bottom(const QWidget* widget) {
    return widget->y() + widget->height();
}

// Keeps the width as it is, so a caller that wants another width sets it separately, before or
// after.
void FitHeight(QWidget* widget) {
    widget->resize(widget->width(), widget->sizeHint().height());
}

// Left edge on the grid, top, height from the text.
void Put(QWidget* widget, int indent, int top) {
    FitHeight(widget);
    widget->move(indent * kGridX, top);
}

// The upper control needs its final top and height before this call, since the widget is placed
// from them. That is why each tab is laid out strictly from top to bottom.
void PutBelow(const QWidget* upper, QWidget* widget, int indent, int gaps) {
    FitHeight(widget);
    IndentControl(widget, indent);
    PlaceBelow(upper, widget, gaps);
}

// At the fixed top, or below the control above when its text made it taller.
void PutAtOrBelow(const QWidget* upper, QWidget* widget, int indent, int top, int gaps) {
    // With gaps of 4, a control ending at 36 and two gaps allow 44, so a fixed top of 56 stands;
    // one ending at 60 pushes the row down to 68.
    Put(widget, indent, std::max(top, Bottom(upper) + gaps * kGridY));
}

// Width of a one-line field that shows the text whole, by the edit's own measure of its frame and margins.
int FieldWidthFor(const QLineEdit* edit, const QString& text) {
    const QFontMetrics metrics(edit->font());
    const int x = metrics.horizontalAdvance(QLatin1Char('x'));
    // Example: with an x of 7 and a hint of 131 the frame is 12, so a text 90 wide needs a field
    // of 90 + 12 + 2 = 104.
    const int frame = edit->sizeHint().width() - 17 * x; // QLineEdit's hint is 17 x's plus its frame
    return metrics.horizontalAdvance(text) + frame + 2;  // and room for the caret
}

// The widest of the given least width and what each sample number needs, written as the spin edit
// itself formats it, with the arrows beside it. Callers pass both ends of a range, such as -100
// and 9999, because the font decides whether the minus sign or the extra digit takes more room.
int SpinWidthFor(const TFloatSpinEdit* spin, int least, std::initializer_list<double> shown) {
    int width = least;
    for (double value : shown)
        width = std::max(width, FieldWidthFor(spin->Edit(), spin->FormatNumber(value)) +
                                    spin->Arrows()->sizeHint().width());
    return width;
}

int HintWidth(const QWidget* widget) {
    return widget->sizeHint().width();
}

// The height a word-wrapped label needs at this width for the longer of its text and a sample, so that a
// text that changes as the user types never outgrows its place.
int WrappedHeight(QLabel* label, const QString& sample, int width) {
    const QString shown = label->text();
    const int own = label->heightForWidth(width);
    label->setText(sample);
    const int sampled = label->heightForWidth(width);
    label->setText(shown);
    return std::max(own, sampled);
}

// What the page control's frame and tab row take from its size: measured on the page control itself
// once it is shown, asked of its style before.
QSize TabFrame(const QTabWidget* tabs) {
    // The parent of a page is the stack inside the page control, so the difference of the two
    // sizes is what the frame and the tab row take. Before the dialog is shown those sizes may not
    // be settled yet, hence the check for visibility.
    const QWidget* page = tabs->currentWidget();
    if (tabs->isVisible() && page && page->parentWidget())
        return tabs->size() - page->parentWidget()->size();
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    // A sample size: it is subtracted again below, and what remains is the frame. If the style
    // leaves contents of 396 x 368, the result is 4 x 32.
    option.rect = QRect(0, 0, 400, 400);
    option.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = tabs->tabBar()->sizeHint();
    option.tabBarRect = QRect(QPoint(), option.tabBarSize);
    option.selectedTabRect = tabs->tabBar()->tabRect(tabs->currentIndex());
    return option.rect.size() -
           tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs).size();
}

} // namespace

int TPreferencesDialog::NeededPageWidth() const {
    const int bw = FButtonSize.width();
    int need = 0;
    auto row = [&need](int left, int width) { need = std::max(need, left + width + kRightMargin); };
    auto hint = [](const QWidget* widget) { return HintWidth(widget); };

    row(16, hint(lblHotkeyToRestore));
    row(16, std::max(2 * bw, FieldWidthFor(hkAppHotkey, THotKeyEdit::WidestText())));
    row(16, hint(lblSendMsgKey));
    row(16, std::max(2 * bw, hint(cbSendMsgKey)));
    row(16, hint(cSaveUserSettings));

    row(16, hint(cBlink));
    row(32, hint(lblTimesToBlink));
    row(32, SpinWidthFor(seTimesToBlink, kBlinkSpinWidth, {-100, 9999}));
    row(16, hint(cSnap));
    row(32, hint(lblThreshold));
    row(16, hint(cMoveInsideDesktop));
    row(16, hint(cNotify));
    row(16, hint(cTrayIcon));
    row(32, hint(cMinimizeToTray));

    const int ipColumn =
        std::max({hint(lblIP), std::max(bw, FieldWidthFor(edIP, QStringLiteral("255.255.255.255"))),
                  std::max(bw, hint(btDefIP))});
    const int portColumn = std::max({bw, hint(btDefPort), hint(lblPort), SpinWidthFor(sePort, bw, {65535})});
    row(16, ipColumn + kGridX + portColumn);
    row(16, hint(lblExtPort) + kGridX + portColumn);
    row(16, hint(cExtPortAuto));
    row(16, hint(lblCodePage));
    row(16, std::max(2 * bw, hint(cbCodePage)));

    row(16, hint(cHistory));
    row(32, hint(lblHistoryFileName));
    row(32, 2 * bw + kBrowseGap + edHistoryFile->sizeHint().height());
    row(32, hint(cHistoryLimit));
    row(48, SpinWidthFor(seFileSizeLimit, kSizeSpinWidth, {5000}));
    row(32, hint(lblDownloadFolder));
    row(32, 2 * bw + kBrowseGap + std::max(bw, hint(btDownloadFolderSelect)));

    row(16, hint(cAntiboss));
    row(32, hint(lblAntibossAction));
    row(32, hint(cbAntibossAction));
    row(32, hint(cAntibossHotkey));
    row(48, std::max(bw, hint(cbAntibossHotkey)));

    const int frame = 2 * lbLanguage->frameWidth();
    const int scrollBar = lbLanguage->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbLanguage);
    row(16, lbLanguage->sizeHintForColumn(0) + frame + scrollBar + 4);
    return need;
}

// Relies on LayoutControls having given the page its width already, because the stretched controls
// take theirs from the page and not from the parameter.
int TPreferencesDialog::LayoutGeneral(int pageWidth) {
    const int bw = FButtonSize.width();
    Put(lblHotkeyToRestore, 1, kTop);
    StretchToParent(lblHotkeyToRestore, tsGeneral);
    PutBelow(lblHotkeyToRestore, hkAppHotkey, 1, 1);
    // The width is set after PutBelow, which touches the height but not the width. NeededPageWidth
    // reserves room by the same formula.
    hkAppHotkey->resize(std::max(2 * bw, FieldWidthFor(hkAppHotkey, THotKeyEdit::WidestText())),
                        hkAppHotkey->height());
    PutBelow(hkAppHotkey, lblSendMsgKey, 1, 4);
    StretchToParent(lblSendMsgKey, tsGeneral);
    PutBelow(lblSendMsgKey, cbSendMsgKey, 1, 1);
    cbSendMsgKey->resize(std::max(2 * bw, HintWidth(cbSendMsgKey)), cbSendMsgKey->height());
    PutBelow(cbSendMsgKey, cSaveUserSettings, 1, 4);
    StretchToParent(cSaveUserSettings, tsGeneral);
    (void)pageWidth;
    return Bottom(cSaveUserSettings);
}

int TPreferencesDialog::LayoutView(int) {
    for (TFloatSpinEdit* spin : {seTimesToBlink, seThreshold}) {
        // The font comes before the width, as SpinWidthFor measures with the font of the edit
        // inside the spin edit.
        spin->setFont(font());
        spin->resize(SpinWidthFor(spin, kBlinkSpinWidth, {-100, 9999}), spin->height());
    }
    Put(cBlink, 1, kTop);
    StretchToParent(cBlink, tsView);
    PutBelow(cBlink, lblTimesToBlink, 2, 2);
    StretchToParent(lblTimesToBlink, tsView);
    // The spin edits are indented and placed without PutBelow, so they keep the height they have
    // instead of taking it from their size hint.
    IndentControl(seTimesToBlink, 2);
    PlaceBelow(lblTimesToBlink, seTimesToBlink, 1);
    PutBelow(seTimesToBlink, cSnap, 1, 4);
    StretchToParent(cSnap, tsView);
    PutBelow(cSnap, lblThreshold, 2, 2);
    StretchToParent(lblThreshold, tsView);
    IndentControl(seThreshold, 2);
    PlaceBelow(lblThreshold, seThreshold, 1);
    PutBelow(seThreshold, cMoveInsideDesktop, 1, 4);
    StretchToParent(cMoveInsideDesktop, tsView);
    PutBelow(cMoveInsideDesktop, cNotify, 1, 4);
    StretchToParent(cNotify, tsView);
    PutBelow(cNotify, cTrayIcon, 1, 4);
    StretchToParent(cTrayIcon, tsView);
    PutBelow(cTrayIcon, cMinimizeToTray, 2, 1);
    StretchToParent(cMinimizeToTray, tsView);
    return Bottom(cMinimizeToTray);
}

int TPreferencesDialog::LayoutNetwork(int pageWidth, int pageHeight) {
    const int bw = FButtonSize.width();
    const int column =
        std::max({bw, HintWidth(btDefPort), HintWidth(lblPort), SpinWidthFor(sePort, bw, {65535})});
    const int portLeft = pageWidth - kRightMargin - column;

    Put(lblIP, 1, kTop);
    lblIP->resize(HintWidth(lblIP), lblIP->height());
    Put(lblPort, 0, kTop);
    lblPort->setGeometry(portLeft, kTop, column, lblPort->height());
    sePort->resize(std::max(bw, SpinWidthFor(sePort, bw, {65535})), sePort->height());
    sePort->move(portLeft, 0);
    PlaceBelow(lblPort, sePort, 1);
    edIP->setGeometry(kGridX, 0, std::max(bw, FieldWidthFor(edIP, QStringLiteral("255.255.255.255"))),
                      sePort->height() - 1);
    PlaceBelow(lblIP, edIP, 1);

    const int buttonHeight =
        std::max({FButtonSize.height(), btDefPort->sizeHint().height(), btDefIP->sizeHint().height()});
    btDefPort->setGeometry(portLeft, 0, column, buttonHeight);
    PlaceBelow(sePort, btDefPort, 1);
    btDefIP->setGeometry(kGridX, btDefPort->y(), std::max(bw, HintWidth(btDefIP)), buttonHeight);

    // The port on the wire, right under the port's column; the widest value sets its height.
    const int labelWidth = pageWidth - kGridX - kRightMargin;
    lblWirePort->setGeometry(kGridX, Bottom(btDefPort) + kGridY, labelWidth,
                             WrappedHeight(lblWirePort, WirePortLine(65535), labelWidth));

    lblExtensionPort->setGeometry(
        kGridX, Bottom(lblWirePort), labelWidth,
        WrappedHeight(lblExtensionPort, ExtensionPortLine(65535, 65535), labelWidth));

    // The extension port's own field in the chat's port column, its caption to the left, automatic under it.
    seExtPort->resize(sePort->width(), sePort->height());
    seExtPort->move(portLeft, Bottom(lblExtensionPort) + kGridY);
    lblExtPort->setGeometry(kGridX, seExtPort->y(), portLeft - 2 * kGridX, seExtPort->height());
    lblExtPort->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PutBelow(seExtPort, cExtPortAuto, 1, 1);
    StretchToParent(cExtPortAuto, tsNetwork);

    PutAtOrBelow(cExtPortAuto, lblCodePage, 1, 0, 3);
    lblCodePage->resize(HintWidth(lblCodePage), lblCodePage->height());
    PutBelow(lblCodePage, cbCodePage, 1, 1);
    cbCodePage->resize(std::max(2 * FButtonSize.width(), HintWidth(cbCodePage)), cbCodePage->height());

    // The restart label stands at the page's foot.
    const int labelHeight = lblYouHaveToRestart->heightForWidth(labelWidth);
    lblYouHaveToRestart->setGeometry(kGridX, pageHeight - kGridX - labelHeight, labelWidth, labelHeight);
    return Bottom(cbCodePage) + 2 * kGridY + labelHeight;
}

int TPreferencesDialog::LayoutHistory(int) {
    for (TFloatSpinEdit* spin : {seFileSizeLimit}) {
        spin->setFont(font());
        spin->resize(SpinWidthFor(spin, kSizeSpinWidth, {5000}), spin->height());
    }
    Put(cHistory, 1, kTop);
    StretchToParent(cHistory, tsHistory);
    PutAtOrBelow(cHistory, lblHistoryFileName, 2, kSecondRowTop, 2);
    StretchToParent(lblHistoryFileName, tsHistory);
    PutBelow(lblHistoryFileName, edHistoryFile, 2, 1);
    StretchToParent(edHistoryFile, tsHistory);
    PlaceBrowseButton(edHistoryFile, btHistoryFileSelect, tsHistory);
    PutAtOrBelow(edHistoryFile, cHistoryLimit, 2, kThirdRowTop, 2);
    StretchToParent(cHistoryLimit, tsHistory);
    IndentControl(seFileSizeLimit, 3);
    PlaceBelow(cHistoryLimit, seFileSizeLimit, 2);
    PutBelow(seFileSizeLimit, lblDownloadFolder, 2, 4);
    StretchToParent(lblDownloadFolder, tsHistory);
    PutBelow(lblDownloadFolder, edDownloadFolder, 2, 1);
    // The button keeps its caption whole at the right margin; the field ends a gap before it.
    const int buttonWidth = std::max(FButtonSize.width(), HintWidth(btDownloadFolderSelect));
    btDownloadFolderSelect->setGeometry(
        tsHistory->width() - 16 - buttonWidth, edDownloadFolder->y(), buttonWidth,
        std::max(edDownloadFolder->height(), btDownloadFolderSelect->sizeHint().height()));
    edDownloadFolder->resize(btDownloadFolderSelect->x() - kBrowseGap - edDownloadFolder->x(),
                             edDownloadFolder->height());
    return Bottom(btDownloadFolderSelect);
}

int TPreferencesDialog::LayoutAntiboss(int) {
    Put(cAntiboss, 1, kTop);
    StretchToParent(cAntiboss, tsAntiboss);
    PutAtOrBelow(cAntiboss, lblAntibossAction, 2, kSecondRowTop, 2);
    lblAntibossAction->resize(HintWidth(lblAntibossAction), lblAntibossAction->height());
    // A caption at 56 and 16 high ends at 72, so the list keeps its top of 80; one 24 high ends at
    // 80 and moves the list to 84.
    PutAtOrBelow(lblAntibossAction, cbAntibossAction, 2, kActionListTop, 1);
    StretchToParent(cbAntibossAction, tsAntiboss);
    PutAtOrBelow(cbAntibossAction, cAntibossHotkey, 2, kThirdRowTop, 2);
    StretchToParent(cAntibossHotkey, tsAntiboss);
    PutBelow(cAntibossHotkey, cbAntibossHotkey, 3, 2);
    cbAntibossHotkey->resize(std::max(FButtonSize.width(), HintWidth(cbAntibossHotkey)),
                             cbAntibossHotkey->height());
    return Bottom(cbAntibossHotkey);
}

// The list fills whatever height the other tabs lead to, so there is no bottom to return;
// LayoutControls reckons its least height itself.
void TPreferencesDialog::LayoutLanguage(int pageWidth, int pageHeight) {
    lbLanguage->setGeometry(kGridX, kTop, pageWidth - kGridX - kRightMargin, pageHeight - kTop - kGridX);
}

void TPreferencesDialog::LayoutControls() {
    const QSize room = FRoom->ClientRoom();
    QSize buttons(std::max({FButtonSize.width(), HintWidth(btOK), HintWidth(btCancel)}),
                  std::max({FButtonSize.height(), btOK->sizeHint().height(), btCancel->sizeHint().height()}));
    // Two buttons side by side on the narrowest screen.
    buttons.setWidth(std::max(1, std::min(buttons.width(), (room.width() - 3 * kDialogMargin) / 2)));
    int dialogWidth = IsNormalDpi() ? 360 : 420;
    const QSize frame = TabFrame(pcPref);

    dialogWidth = std::max({dialogWidth, NeededPageWidth() + frame.width() + 2 * kDialogMargin,
                            pcPref->tabBar()->sizeHint().width() + frame.width() + 2 * kDialogMargin,
                            2 * buttons.width() + 3 * kDialogMargin});
    const int pageWidth = dialogWidth - 2 * kDialogMargin - frame.width();

    // Each page first gets the width and a height that holds everything, then the height they all need.
    const QWidget* pages[] = {tsGeneral, tsView, tsNetwork, tsHistory, tsAntiboss, tsLanguage};
    for (const QWidget* page : pages)
        const_cast<QWidget*>(page)->resize(pageWidth, 1000);
    const int languageBottom =
        kTop + lbLanguage->sizeHintForRow(0) * kLanguageRows + 2 * lbLanguage->frameWidth();
    const int contentBottom =
        std::max({LayoutGeneral(pageWidth), LayoutView(pageWidth), LayoutNetwork(pageWidth, 1000),
                  LayoutHistory(pageWidth), LayoutAntiboss(pageWidth), languageBottom});
    // The View tab sets the height: its last control ends 16 above the page's bottom.
    const int pageHeight = contentBottom + kGridX;
    for (const QWidget* page : pages)
        const_cast<QWidget*>(page)->resize(pageWidth, pageHeight);
    LayoutNetwork(pageWidth, pageHeight);
    LayoutLanguage(pageWidth, pageHeight);

    // Where the screen has less room than the dialog needs, the pages scroll and the tabs get scroll
    // buttons; the buttons below stay in sight.
    const QSize pageRoom(room.width() - 2 * kDialogMargin - frame.width(),
                         room.height() - 3 * kDialogMargin - buttons.height() - frame.height());
    QSize shown;
    for (int i = 0; i < pcPref->count(); ++i)
        shown = static_cast<TScrollBody*>(pcPref->widget(i))->Fit(QSize(pageWidth, pageHeight), pageRoom);
    dialogWidth = shown.width() + frame.width() + 2 * kDialogMargin;
    pcPref->setUsesScrollButtons(pcPref->tabBar()->sizeHint().width() + frame.width() >
                                 dialogWidth - 2 * kDialogMargin);
    pcPref->setGeometry(kDialogMargin, kDialogMargin, dialogWidth - 2 * kDialogMargin,
                        shown.height() + frame.height());
    btCancel->setGeometry(dialogWidth - kDialogMargin - buttons.width(), Bottom(pcPref) + kDialogMargin,
                          buttons.width(), buttons.height());
    btOK->setGeometry(btCancel->x() - kDialogMargin - buttons.width(), btCancel->y(), buttons.width(),
                      buttons.height());
    setFixedSize(dialogWidth, Bottom(btOK) + kDialogMargin);
}

} // namespace murmex
