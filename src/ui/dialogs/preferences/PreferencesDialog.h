#pragma once
// The Preferences dialog: the hot key, the send key, blinking, snapping, the network address, port and code
// page, the history options, the antiboss options and the language. It edits the settings store only when
// confirmed with OK; Cancel and the close box leave every setting as it was. Created once and reused.
#include "ui/dialogs/HistoryFileChoice.h"

#include <QDialog>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace murmex {

class THistoryLog;
class TSettings;
class TFloatSpinEdit;
class THotKeyEdit;
class TLangControl;
class TScreenRoom;

class TPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    using TTextLookup = std::function<std::u16string(int)>;

    // openedPort: the udp_port the transport was opened with at start, which stays in use until a restart
    // (a new code page applies at once, so only the ports ask for one); the extension's port in use is the
    // one the settings give at construction, which happens at start. buttonSize: the standard dialog
    // button (ButtonWidth x ButtonHeight). mainForm: parent and the window the dialog is centred over.
    TPreferencesDialog(TSettings& settings, TLangControl& languages, THistoryLog& history, int openedPort,
                       QSize buttonSize, QWidget* mainForm);

    // Modal; true when closed with OK, the settings then stored.
    bool Execute();
    // True once StoreToSettings has run since the dialog was last opened: the language may have changed.
    bool SettingsStored() const { return FSettingsStored; }

    void LoadFromSettings();
    void StoreToSettings();
    // Puts the captions on the controls and lays them out again (at start and after a change of language).
    void ApplyTexts(const TTextLookup& text);
    void LayoutControls();

    // Shows the history file chooser (the desktop's file dialog unless replaced, as tests do).
    THistoryFileChooser ChooseHistoryFileName;
    // Browse... of the download folder: the folder chosen from the one given, empty when cancelled (the
    // desktop's folder dialog unless replaced).
    std::function<QString(const QString& current)> ChooseDownloadFolder;
    // The folder an empty download folder setting stands for, shown greyed in the empty field.
    QString DefaultDownloadFolder;

    // Each tab holds its page in a scroll area, for screens too small for the pages: the page at a tab's
    // index, and the index of a page's tab (-1 for none).
    QWidget* PageAt(int index) const;
    int PageIndex(const QWidget* page) const;

    // Integer settings take a spin edit's value rounded to the nearest whole number, a half to the even one.
    static int RoundHalfEven(double value);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateGeneralTab();
    void CreateViewTab();
    void CreateNetworkTab();
    void CreateHistoryTab();
    void CreateAntibossTab();
    void CreateLanguageTab();
    void Activate();

    void BlinkChanged();
    void SnapChanged();
    void TrayIconChanged();
    void HistoryChanged();
    void AntibossChanged();
    void PortChanged();
    void ShowWirePort();
    // "9567 — UDP port 24357 on the network": the setting's value, then the port a firewall rule or a
    // packet capture names.
    QString WirePortLine(int udpPort) const;
    // The extension port that the chat's port in the field gives with an ext_port value, as on the wire.
    QString ExtensionPortLine(int udpPort, int extPort) const;
    // The ext_port OK would store: 0 while automatic, else the field's port as on the wire.
    int ExtPortSetting() const;
    void ExtPortAutomaticChanged();
    void SelectHistoryFile();
    void SelectDownloadFolder();
    bool HistoryFileAccepted();
    void StoreLanguage();
    int StoredSpinValue(const TFloatSpinEdit* spin) const;

    // Layout of each tab on a page of the given width; each returns the bottom its controls need.
    int LayoutGeneral(int pageWidth);
    int LayoutView(int pageWidth);
    int LayoutNetwork(int pageWidth, int pageHeight);
    int LayoutHistory(int pageWidth);
    int LayoutAntiboss(int pageWidth);
    void LayoutLanguage(int pageWidth, int pageHeight);
    // The page width the captions, lists and fields need so that none of their texts is cut.
    int NeededPageWidth() const;

    TSettings& FSettings;
    TLangControl& FLanguages;
    THistoryLog& FHistory;
    int FOpenedPort;
    int FOpenedExtPort; // the extension's port as on the wire, taken with openedPort
    QSize FButtonSize;
    QWidget* FMainForm;
    TScreenRoom* FRoom;
    bool FSettingsStored = false;
    std::vector<std::string> FLanguagePaths;
    QString FWarningCaption;
    QString FWarningText;
    QString FWarningReenter;
    std::u16string FWirePortText; // the language's words for the port on the wire
    std::u16string FExtensionPortText;

public:
    // The controls, by the names the settings table gives them (tests and the main window find them).
    QTabWidget* pcPref;
    QWidget* tsGeneral;
    QWidget* tsView;
    QWidget* tsNetwork;
    QWidget* tsHistory;
    QWidget* tsAntiboss;
    QWidget* tsLanguage;
    QPushButton* btOK;
    QPushButton* btCancel;

    QLabel* lblHotkeyToRestore;
    THotKeyEdit* hkAppHotkey;
    QLabel* lblSendMsgKey;
    QComboBox* cbSendMsgKey;
    QCheckBox* cSaveUserSettings;

    QCheckBox* cBlink;
    QLabel* lblTimesToBlink;
    TFloatSpinEdit* seTimesToBlink;
    QCheckBox* cSnap;
    QLabel* lblThreshold;
    TFloatSpinEdit* seThreshold;
    QCheckBox* cMoveInsideDesktop;
    QCheckBox* cNotify;
    QCheckBox* cTrayIcon;
    QCheckBox* cMinimizeToTray;

    QLabel* lblIP;
    QLineEdit* edIP;
    QPushButton* btDefIP;
    QLabel* lblPort;
    TFloatSpinEdit* sePort;
    QPushButton* btDefPort;
    QLabel* lblWirePort;      // the port on the wire, as the field's value changes
    QLabel* lblExtensionPort; // the extension port beside it, on the wire
    QLabel* lblExtPort;
    TFloatSpinEdit* seExtPort; // ext_port as on the wire, disabled while automatic
    QCheckBox* cExtPortAuto;   // ext_port 0: the chat's wire port + 1
    QLabel* lblYouHaveToRestart;
    QLabel* lblCodePage;
    QComboBox* cbCodePage; // item data: the code page, 0 for automatic

    QCheckBox* cHistory;
    QLabel* lblHistoryFileName;
    QLineEdit* edHistoryFile;
    QToolButton* btHistoryFileSelect;
    QCheckBox* cHistoryLimit;
    TFloatSpinEdit* seFileSizeLimit;
    // Where received files go (download_folder; empty: DefaultDownloadFolder).
    QLabel* lblDownloadFolder;
    QLineEdit* edDownloadFolder;
    QPushButton* btDownloadFolderSelect;

    QCheckBox* cAntiboss;
    QLabel* lblAntibossAction;
    QComboBox* cbAntibossAction;
    QCheckBox* cAntibossHotkey;
    QComboBox* cbAntibossHotkey;

    QListWidget* lbLanguage;
};

} // namespace murmex
