/*
 * Runs the modal settings dialog: it builds the tabbed controls, keeps dependent ones in step as
 * the user edits, and decides what OK may do. The constructor creates every control before it
 * applies texts and lays out, since both steps reach into all the tabs. Each show then lays out,
 * centres, loads the settings and activates the first tab. Edits stay in the controls until done()
 * accepts them, checks the history file name and only then stores. The two port fields and the
 * automatic box all end in PortChanged, which redraws the lines about the ports and the restart
 * note.
 */
#include "ui/dialogs/preferences/PreferencesDialog.h"

#include "lang/LangControl.h"
#include "lang/LangFormat.h"
#include "net/UdpExtensionTransport.h"
#include "net/UdpTransport.h"
#include "persist/HistoryLog.h"
#include "persist/Settings.h"
#include "platform/AnsiCodec.h"
#include "platform/Utf8.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/HistoryFileDialog.h"
#include "ui/dialogs/ScreenRoom.h"
#include "ui/dialogs/ScrollBody.h"
#include "ui/widgets/FloatSpinEdit.h"
#include "ui/widgets/HotKeyEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <arpa/inet.h>
#include <cmath>
#include <string>

namespace murmex {

namespace {

// The parent owns the widget and deletes it, so the callers keep plain pointers. The object name
// is what other code finds the control by.
template <class T> T* Make(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Texts from language files are shown as they stand, never as markup.
QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = Make<QLabel>(parent, name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A spin edit for whole numbers, which starts at its lower bound until a value is loaded.
TFloatSpinEdit* MakeSpin(QWidget* parent, const char* name, double min, double max) {
    auto* spin = Make<TFloatSpinEdit>(parent, name);
    spin->SetPrecision(0);
    spin->SetStep(1);
    spin->SetMin(min);
    spin->SetMax(max);
    spin->SetValue(min);
    return spin;
}

// Returns the content inside the scroll area, not the area that the tab widget holds; controls
// must be parented to that content to scroll with it. Every tab has to be made here, because
// Activate and LayoutControls cast each tab's widget to TScrollBody unchecked. For "tsView" the
// area is named "tsViewArea" and the content "tsView".
QWidget* MakePage(QTabWidget* tabs, const char* name) {
    auto* area = new TScrollBody(tabs, (std::string(name) + "Area").c_str(), name);
    tabs->addTab(area, QString());
    return area->Content();
}

// A name of nothing but spaces counts as blank too.
bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

// The extension's port is worked out here from the port the transport was opened with and the
// settings as they stand now, so that PortChanged can later tell whether an edit moves it. The
// callback given to FRoom lays out all the controls, so it must not run before the tabs and
// buttons below exist.
TPreferencesDialog::TPreferencesDialog(TSettings& settings, TLangControl& languages, THistoryLog& history,
                                       int openedPort, QSize buttonSize, QWidget* mainForm)
    : QDialog(mainForm), FSettings(settings), FLanguages(languages), FHistory(history),
      FOpenedPort(openedPort),
      FOpenedExtPort(
          ntohs(ExtensionWirePort(static_cast<std::uint32_t>(openedPort), settings.Network.ExtPort()))),
      FButtonSize(buttonSize), FMainForm(mainForm),
      FRoom(new TScreenRoom(this, mainForm, [this] { LayoutControls(); })) {
    // Both choosers are replaceable members; these are the defaults that open real dialogs. The
    // folder dialog reads its title from the label when it is called, so it follows a change of
    // language.
    ChooseDownloadFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, lblDownloadFolder->text(), current);
    };
    ChooseHistoryFileName = [this](const THistoryFileChoice& choice) {
        return RunHistoryFileDialog(this, choice);
    };
    setObjectName(QStringLiteral("FormParams"));
    setWindowFlags(kFixedDialogFlags);
    setModal(true);

    pcPref = Make<QTabWidget>(this, "pcPref");
    // Every tab caption stays whole: the dialog grows for them instead of scrolling the tabs.
    pcPref->setUsesScrollButtons(false);
    pcPref->setElideMode(Qt::ElideNone);
    // The order of these calls is the order of the tabs.
    CreateGeneralTab();
    CreateViewTab();
    CreateNetworkTab();
    CreateHistoryTab();
    CreateAntibossTab();
    CreateLanguageTab();

    btOK = Make<QPushButton>(this, "btOK");
    btOK->setDefault(true);
    btCancel = Make<QPushButton>(this, "btCancel");
    // Both buttons, like the close box, end in done(), which holds the check and the storing.
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Texts come before Activate, whose layout measures them.
    ApplyTexts([&languages](int number) { return languages.GetLangText(number); });
    Activate();
}

void TPreferencesDialog::CreateGeneralTab() {
    tsGeneral = MakePage(pcPref, "tsGeneral");
    lblHotkeyToRestore = MakeLabel(tsGeneral, "lblHotkeyToRestore");
    hkAppHotkey = Make<THotKeyEdit>(tsGeneral, "hkAppHotkey");
    lblHotkeyToRestore->setBuddy(hkAppHotkey);
    lblSendMsgKey = MakeLabel(tsGeneral, "lblSendMsgKey");
    cbSendMsgKey = Make<QComboBox>(tsGeneral, "cbSendMsgKey");
    cbSendMsgKey->addItems(
        {QStringLiteral("<Ctrl>+<Enter>"), QStringLiteral("<Enter>"), QStringLiteral("<Ctrl>")});
    lblSendMsgKey->setBuddy(cbSendMsgKey);
    cSaveUserSettings = Make<QCheckBox>(tsGeneral, "cSaveUserSettings");
}

void TPreferencesDialog::CreateViewTab() {
    tsView = MakePage(pcPref, "tsView");
    cBlink = Make<QCheckBox>(tsView, "cBlink");
    lblTimesToBlink = MakeLabel(tsView, "lblTimesToBlink");
    // The lower bound is -100, not 0.
    seTimesToBlink = MakeSpin(tsView, "seTimesToBlink", -100, 9999);
    cSnap = Make<QCheckBox>(tsView, "cSnap");
    lblThreshold = MakeLabel(tsView, "lblThreshold");
    seThreshold = MakeSpin(tsView, "seThreshold", 5, 30);
    cMoveInsideDesktop = Make<QCheckBox>(tsView, "cMoveInsideDesktop");
    cNotify = Make<QCheckBox>(tsView, "cNotify");
    cTrayIcon = Make<QCheckBox>(tsView, "cTrayIcon");
    cMinimizeToTray = Make<QCheckBox>(tsView, "cMinimizeToTray");
    // A toggled signal comes only when the state changes, so setting a box to the state it already
    // has does not run its handler.
    connect(cBlink, &QCheckBox::toggled, this, &TPreferencesDialog::BlinkChanged);
    connect(cSnap, &QCheckBox::toggled, this, &TPreferencesDialog::SnapChanged);
    connect(cTrayIcon, &QCheckBox::toggled, this, &TPreferencesDialog::TrayIconChanged);
}

void TPreferencesDialog::CreateNetworkTab() {
    tsNetwork = MakePage(pcPref, "tsNetwork");
    lblIP = MakeLabel(tsNetwork, "lblIP");
    edIP = Make<QLineEdit>(tsNetwork, "edIP");
    lblIP->setBuddy(edIP);
    btDefIP = Make<QPushButton>(tsNetwork, "btDefIP");
    lblPort = MakeLabel(tsNetwork, "lblPort");
    sePort = MakeSpin(tsNetwork, "sePort", 7000, 65535);
    btDefPort = Make<QPushButton>(tsNetwork, "btDefPort");
    lblWirePort = MakeLabel(tsNetwork, "lblWirePort");
    lblWirePort->setWordWrap(true);
    lblWirePort->setAlignment(Qt::AlignRight | Qt::AlignTop); // under the port's column, ending where it ends
    lblExtensionPort = MakeLabel(tsNetwork, "lblExtensionPort");
    lblExtensionPort->setWordWrap(true);
    lblExtensionPort->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblExtPort = MakeLabel(tsNetwork, "lblExtPort");
    seExtPort = MakeSpin(tsNetwork, "seExtPort", 1, 65535);
    lblExtPort->setBuddy(seExtPort);
    cExtPortAuto = Make<QCheckBox>(tsNetwork, "cExtPortAuto");
    cExtPortAuto->setChecked(true); // ext_port's default, until the settings load
    // Set by hand, because the toggled signal is connected only at the end of this method and the
    // tick above reaches no handler.
    seExtPort->setEnabled(false);
    lblYouHaveToRestart = MakeLabel(tsNetwork, "lblYouHaveToRestart");
    lblYouHaveToRestart->setWordWrap(true);
    lblYouHaveToRestart->hide();
    lblCodePage = MakeLabel(tsNetwork, "lblCodePage");
    cbCodePage = Make<QComboBox>(tsNetwork, "cbCodePage");
    // Its items name the pages in the language's words, so it measures again after a switch.
    cbCodePage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The item data, not the row, tells which page is meant; 0 stands for automatic. The text is
    // empty until the language supplies it.
    cbCodePage->addItem(QString(), 0);
    for (int page : kAnsiCodePages)
        cbCodePage->addItem(QString::number(page), page);
    lblCodePage->setBuddy(cbCodePage);
    // Push buttons in a dialog are auto-default, so with the focus on one of these Enter would
    // press it instead of OK.
    for (QPushButton* button : {btDefIP, btDefPort})
        button->setAutoDefault(false);
    // The default goes into the field only; the setting itself stays untouched until OK.
    connect(btDefIP, &QPushButton::clicked, this,
            [this] { edIP->setText(QString::fromStdU16String(FSettings.Network.BroadcastIp.Default())); });
    connect(btDefPort, &QPushButton::clicked, this,
            [this] { sePort->SetValue(FSettings.Network.UdpPort.Default()); });
    // Both fields share one handler: while the extension port is automatic, a new chat port moves
    // it as well.
    connect(sePort, &TFloatSpinEdit::TextChanged, this, &TPreferencesDialog::PortChanged);
    connect(seExtPort, &TFloatSpinEdit::TextChanged, this, &TPreferencesDialog::PortChanged);
    connect(cExtPortAuto, &QCheckBox::toggled, this, &TPreferencesDialog::ExtPortAutomaticChanged);
}

void TPreferencesDialog::CreateHistoryTab() {
    tsHistory = MakePage(pcPref, "tsHistory");
    cHistory = Make<QCheckBox>(tsHistory, "cHistory");
    lblHistoryFileName = MakeLabel(tsHistory, "lblHistoryFileName");
    edHistoryFile = Make<QLineEdit>(tsHistory, "edHistoryFile");
    lblHistoryFileName->setBuddy(edHistoryFile);
    btHistoryFileSelect = Make<QToolButton>(tsHistory, "btHistoryFileSelect");
    btHistoryFileSelect->setText(QStringLiteral("..."));
    cHistoryLimit = Make<QCheckBox>(tsHistory, "cHistoryLimit");
    seFileSizeLimit = MakeSpin(tsHistory, "seFileSizeLimit", 50, 5000);
    seFileSizeLimit->SetSufix(QStringLiteral("Kb"));
    seFileSizeLimit->SetValue(50);
    // Focus changes of this field pass through eventFilter, which selects the text or fills in a
    // default name.
    edHistoryFile->installEventFilter(this);
    connect(cHistory, &QCheckBox::toggled, this, &TPreferencesDialog::HistoryChanged);
    connect(cHistoryLimit, &QCheckBox::toggled, this, &TPreferencesDialog::HistoryChanged);
    connect(btHistoryFileSelect, &QToolButton::clicked, this, &TPreferencesDialog::SelectHistoryFile);
    lblDownloadFolder = MakeLabel(tsHistory, "lblDownloadFolder");
    edDownloadFolder = Make<QLineEdit>(tsHistory, "edDownloadFolder");
    lblDownloadFolder->setBuddy(edDownloadFolder);
    btDownloadFolderSelect = Make<QPushButton>(tsHistory, "btDownloadFolderSelect");
    btDownloadFolderSelect->setAutoDefault(false);
    connect(btDownloadFolderSelect, &QPushButton::clicked, this, &TPreferencesDialog::SelectDownloadFolder);
}

void TPreferencesDialog::SelectDownloadFolder() {
    // An empty field stands for the default folder, so browsing starts there.
    const QString current =
        edDownloadFolder->text().isEmpty() ? DefaultDownloadFolder : edDownloadFolder->text();
    // Calling an empty std::function would throw, so a missing chooser counts as a cancelled one
    // and the field keeps its text.
    const QString chosen = ChooseDownloadFolder ? ChooseDownloadFolder(current) : QString();
    if (!chosen.isEmpty())
        edDownloadFolder->setText(chosen);
}

void TPreferencesDialog::CreateAntibossTab() {
    tsAntiboss = MakePage(pcPref, "tsAntiboss");
    cAntiboss = Make<QCheckBox>(tsAntiboss, "cAntiboss");
    lblAntibossAction = MakeLabel(tsAntiboss, "lblAntibossAction");
    cbAntibossAction = Make<QComboBox>(tsAntiboss, "cbAntibossAction");
    // Three empty entries hold the places in the list, as their words depend on the language.
    cbAntibossAction->addItems({QString(), QString(), QString()});
    lblAntibossAction->setBuddy(cbAntibossAction);
    cAntibossHotkey = Make<QCheckBox>(tsAntiboss, "cAntibossHotkey");
    cbAntibossHotkey = Make<QComboBox>(tsAntiboss, "cbAntibossHotkey");
    cbAntibossHotkey->addItems({QStringLiteral("<Esc>"), QStringLiteral("<F12>"), QStringLiteral("<Pause>")});
    connect(cAntiboss, &QCheckBox::toggled, this, &TPreferencesDialog::AntibossChanged);
    connect(cAntibossHotkey, &QCheckBox::toggled, this, &TPreferencesDialog::AntibossChanged);
}

void TPreferencesDialog::CreateLanguageTab() {
    tsLanguage = MakePage(pcPref, "tsLanguage");
    lbLanguage = Make<QListWidget>(tsLanguage, "lbLanguage");
    lbLanguage->setSelectionMode(QAbstractItemView::SingleSelection);
}

// Gives null for an index out of range, since the tab widget then returns null and the cast passes
// it on.
QWidget* TPreferencesDialog::PageAt(int index) const {
    const auto* area = qobject_cast<const QScrollArea*>(pcPref->widget(index));
    return area ? area->widget() : nullptr;
}

// The tab widget knows only the scroll areas, so its own indexOf would not find a page; each
// area's content is compared instead.
int TPreferencesDialog::PageIndex(const QWidget* page) const {
    for (int i = 0; i < pcPref->count(); ++i)
        if (PageAt(i) == page)
            return i;
    return -1;
}

// exec shows the dialog, which loads the controls through showEvent, and returns after done() has
// stored the settings.
bool TPreferencesDialog::Execute() {
    return exec() == QDialog::Accepted;
}

void TPreferencesDialog::showEvent(QShowEvent* event) {
    // Show, then activation, as each opening runs them.
    LayoutControls();
    // Centring needs the size that the layout above has just fixed.
    CenterOverMainForm(this, FMainForm);
    LoadFromSettings();
    Activate();
    QDialog::showEvent(event);
}

// Also run by the constructor, before the first show. Clearing the flag makes SettingsStored speak
// of the latest opening only.
void TPreferencesDialog::Activate() {
    FSettingsStored = false;
    setFont(QApplication::font());
    pcPref->setCurrentIndex(PageIndex(tsGeneral));
    // The font is set first, because every width and height is measured in it.
    LayoutControls();
    // Pages that scroll open at their top left.
    for (int i = 0; i < pcPref->count(); ++i)
        static_cast<TScrollBody*>(pcPref->widget(i))->ScrollHome();
}

void TPreferencesDialog::BlinkChanged() {
    const bool on = cBlink->isChecked();
    EnableSpinEdit(seTimesToBlink, on);
    lblTimesToBlink->setEnabled(on);
}

void TPreferencesDialog::SnapChanged() {
    const bool on = cSnap->isChecked();
    EnableSpinEdit(seThreshold, on);
    lblThreshold->setEnabled(on);
}

void TPreferencesDialog::TrayIconChanged() {
    // Without the icon there is no tray to minimize to.
    cMinimizeToTray->setEnabled(cTrayIcon->isChecked());
}

// Serves both boxes of the tab, as the size field needs both ticked. With history off and the
// limit ticked, the field is disabled but the tick stays for when history comes back on.
void TPreferencesDialog::HistoryChanged() {
    const bool on = cHistory->isChecked();
    lblHistoryFileName->setEnabled(on);
    EnableSpinEdit(edHistoryFile, on);
    btHistoryFileSelect->setEnabled(on);
    cHistoryLimit->setEnabled(on);
    EnableSpinEdit(seFileSizeLimit, on && cHistoryLimit->isChecked());
    // Turning history on never leaves the name blank; a name already typed is kept.
    if (on && IsBlank(edHistoryFile->text()))
        edHistoryFile->setText(QString::fromStdString(FHistory.DefaultHistoryFile()));
}

// The hot key list depends on both boxes, so either one runs this; the inner tick survives while
// the outer box is off.
void TPreferencesDialog::AntibossChanged() {
    const bool on = cAntiboss->isChecked();
    lblAntibossAction->setEnabled(on);
    EnableSpinEdit(cbAntibossAction, on);
    cAntibossHotkey->setEnabled(on);
    EnableSpinEdit(cbAntibossHotkey, on && cAntibossHotkey->isChecked());
}

// Say 9567 is in use and 75103 is typed, which is 65536 + 9567: cut to 16 bits it would look
// unchanged, but compared as a number it differs and the restart note shows.
void TPreferencesDialog::PortChanged() {
    ShowWirePort();
    // Compared as numbers: a typed value beyond any port must not wrap round into the port in use.
    const bool chatMoves = std::nearbyint(sePort->Value()) != static_cast<double>(FOpenedPort);
    // Ports are compared as they are on the wire, so going from automatic to a fixed port of the
    // same number asks for no restart.
    const int extPort =
        ntohs(ExtensionWirePort(static_cast<std::uint32_t>(StoredSpinValue(sePort)), ExtPortSetting()));
    lblYouHaveToRestart->setVisible(chatMoves || extPort != FOpenedExtPort);
}

// The disabled field shows that the dialog was automatic until now; a field already enabled keeps
// its own number. With chat port 9567, which is 24357 on the wire, unticking fills in 24358.
void TPreferencesDialog::ExtPortAutomaticChanged() {
    // Leaving automatic starts from the port it gave, so that unticking alone changes nothing on the wire.
    if (!cExtPortAuto->isChecked() && !seExtPort->isEnabled())
        seExtPort->SetValue(ntohs(ExtensionWirePort(static_cast<std::uint32_t>(StoredSpinValue(sePort)), 0)));
    // Must follow the test above, which reads the old enabled state.
    seExtPort->setEnabled(!cExtPortAuto->isChecked());
    PortChanged();
}

// The field's range starts at 1, which leaves 0 free to mean automatic.
int TPreferencesDialog::ExtPortSetting() const {
    return cExtPortAuto->isChecked() ? 0 : StoredSpinValue(seExtPort);
}

void TPreferencesDialog::ShowWirePort() {
    // The value OK would store, so that the line never names a port the setting cannot take.
    lblWirePort->setText(WirePortLine(StoredSpinValue(sePort)));
    lblExtensionPort->setText(ExtensionPortLine(StoredSpinValue(sePort), ExtPortSetting()));
}

// Takes its ports as arguments because the layout also calls it with 65535 as a sample, to reserve
// height for the longest number. ntohs turns the port from network byte order into the number
// people read.
QString TPreferencesDialog::ExtensionPortLine(int udpPort, int extPort) const {
    const int port = ntohs(ExtensionWirePort(static_cast<std::uint32_t>(udpPort), extPort));
    return QString::fromStdU16String(
        FormatLangTextOrRaw(FExtensionPortText, Utf8ToUtf16(std::to_string(port))));
}

QString TPreferencesDialog::WirePortLine(int udpPort) const {
    const std::u16string wire =
        Utf8ToUtf16(std::to_string(WirePortNumber(static_cast<std::uint32_t>(udpPort))));
    return QString::number(udpPort) + QStringLiteral(" \u2014 ") +
           QString::fromStdU16String(FormatLangTextOrRaw(FWirePortText, wire));
}

// The history log carries the name both ways: the typed text goes in before the chooser runs, and
// whatever name the log holds afterwards returns to the field.
void TPreferencesDialog::SelectHistoryFile() {
    FHistory.SetFileName(edHistoryFile->text().toStdString());
    ChooseHistoryFile(
        FHistory, [this](int number) { return FLanguages.GetLangText(number); }, ChooseHistoryFileName);
    edHistoryFile->setText(QString::fromStdString(FHistory.FileName()));
}

// The event is only observed and still reaches the line edit. Leaving the field blank brings the
// default name back.
bool TPreferencesDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edHistoryFile) {
        if (event->type() == QEvent::FocusIn) {
            // After the line edit's own focus handling, which may place the caret.
            QMetaObject::invokeMethod(edHistoryFile, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::FocusOut && IsBlank(edHistoryFile->text())) {
            edHistoryFile->setText(QString::fromStdString(FHistory.DefaultHistoryFile()));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With history off the name is not checked, so a bad one does not block OK. Otherwise the user is
// warned and led back to the field.
bool TPreferencesDialog::HistoryFileAccepted() {
    if (!cHistory->isChecked())
        return true;
    const QString name = edHistoryFile->text();
    if (THistoryLog::IsUsableFileName(name.toStdString()))
        return true;
    QMessageBox box(QMessageBox::Warning, FWarningCaption,
                    FWarningText + u'\n' + name + u'\n' + FWarningReenter, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("HistoryFileWarning"));
    box.setTextFormat(Qt::PlainText); // the name as typed, never as markup
    box.exec();
    // The tab comes to the front first, so that the field taking the focus is in sight; the focus
    // then selects its text for retyping.
    pcPref->setCurrentIndex(PageIndex(tsHistory));
    edHistoryFile->setFocus(Qt::OtherFocusReason);
    return false;
}

// Returning without the base call keeps the dialog open and exec running. The settings are stored
// before the base call, so they are in place when exec returns.
void TPreferencesDialog::done(int result) {
    if (result == QDialog::Accepted) {
        if (!HistoryFileAccepted())
            return;
        StoreToSettings();
    }
    QDialog::done(result);
}

// So 2.5 gives 2 and 3.5 gives 4, while 2.6 gives 3.
int TPreferencesDialog::RoundHalfEven(double value) {
    // The default floating-point rounding mode is to nearest, ties to even.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace murmex
