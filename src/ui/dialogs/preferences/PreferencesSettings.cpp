// What the Preferences dialog reads from and writes to the settings store, the language choice and the
// captions.
#include "ui/dialogs/preferences/PreferencesDialog.h"

#include "lang/LangControl.h"
#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "net/UdpExtensionTransport.h"
#include "net/UdpTransport.h"
#include "persist/Settings.h"
#include "platform/AnsiCodec.h"
#include "platform/Utf8.h"
#include "ui/widgets/FloatSpinEdit.h"
#include "ui/widgets/HotKeyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <arpa/inet.h>
#include <iterator>

namespace murmex {

namespace {

static_assert(std::size(kAnsiCodePages) == kCodePageNameCount, "one name for every code page");

// "1251 — Cyrillic": the number, which is what a Windows peer's settings and every table name, and
// the language's name for it.
QString NamedCodePage(int page, const TPreferencesDialog::TTextLookup& text) {
    const auto* at = std::find(std::begin(kAnsiCodePages), std::end(kAnsiCodePages), page);
    const int name = kTextCodePageNameFirst + static_cast<int>(at - std::begin(kAnsiCodePages));
    return QString::number(page) + QStringLiteral(" \u2014 ") + QString::fromStdU16String(text(name));
}

// A stored index the list does not have selects nothing, as a list control given such an index does.
void SelectIndex(QComboBox* list, int index) {
    // With three entries, an index of 5 or -1 becomes -1, which clears a choice left from the last
    // time the dialog was open.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

void TPreferencesDialog::LoadFromSettings() {
    hkAppHotkey->SetValue(FSettings.Desktop.HotKey());
    SelectIndex(cbSendMsgKey, FSettings.Window.SendKey());
    cSaveUserSettings->setChecked(FSettings.Nick.SaveSettings());

    cBlink->setChecked(FSettings.Window.BlinkInactiveTabOnMsg());
    seTimesToBlink->SetValue(FSettings.Window.BlinkTabCount());
    BlinkChanged();

    cSnap->setChecked(FSettings.Desktop.SnapEnabled());
    seThreshold->SetValue(FSettings.Desktop.SnapThreshold());
    SnapChanged();
    cMoveInsideDesktop->setChecked(FSettings.Desktop.MoveInsideDesktop());
    cNotify->setChecked(FSettings.Desktop.NotifyEnabled());
    cTrayIcon->setChecked(FSettings.Desktop.TrayIconEnabled());
    cMinimizeToTray->setChecked(FSettings.Desktop.MinimizeToTray());
    TrayIconChanged();

    edIP->setText(QString::fromStdU16String(FSettings.Network.BroadcastIp()));
    sePort->SetValue(FSettings.Network.UdpPort());
    // Automatic shows the port it gives, the one to start from when the box is unticked.
    const int extPort = FSettings.Network.ExtPort();
    cExtPortAuto->setChecked(extPort <= 0 || extPort > 0xFFFF);
    seExtPort->setEnabled(!cExtPortAuto->isChecked());
    seExtPort->SetValue(
        ntohs(ExtensionWirePort(static_cast<std::uint32_t>(FSettings.Network.UdpPort()), extPort)));
    PortChanged(); // the text may be the same as before, so no change of text tells the label
    // A stored value that is no ANSI code page is automatic, as the session treats it.
    cbCodePage->setCurrentIndex(std::max(0, cbCodePage->findData(FSettings.Network.CodePage())));

    seFileSizeLimit->SetValue(FSettings.History.FsizeLimit());
    cHistoryLimit->setChecked(FSettings.History.Limited());
    edHistoryFile->setText(QString::fromStdU16String(FSettings.History.FileName()));
    edDownloadFolder->setText(QString::fromStdU16String(FSettings.Transfers.DownloadFolder()));
    edDownloadFolder->setPlaceholderText(DefaultDownloadFolder);
    cHistory->setChecked(FSettings.History.Enabled());
    HistoryChanged();

    cAntiboss->setChecked(FSettings.Desktop.AntibossEnabled());
    SelectIndex(cbAntibossAction, FSettings.Desktop.AntibossAction());
    cAntibossHotkey->setChecked(FSettings.Desktop.AntibossHotkeyEnabled());
    SelectIndex(cbAntibossHotkey, FSettings.Desktop.AntibossHotkey());
    AntibossChanged();

    std::vector<std::u16string> names;
    FLanguages.ListLanguages(FLanguagePaths, names);
    lbLanguage->clear();
    for (const std::u16string& name : names)
        lbLanguage->addItem(QString::fromStdU16String(name));
    int selected = -1;
    if (FLanguages.CurrentFile()) {
        const std::string current = FLanguages.CurrentPath();
        const auto found = std::find(FLanguagePaths.begin(), FLanguagePaths.end(), current);
        if (found != FLanguagePaths.end())
            selected = static_cast<int>(found - FLanguagePaths.begin());
    } else {
        selected = 0;
    }
    lbLanguage->setCurrentRow(selected);
    if (selected < 0)
        lbLanguage->clearSelection();
}

// Clamps first and rounds after: in a field from 0 to 100, a typed 250 is stored as 100 and 2.5 as
// 2.
int TPreferencesDialog::StoredSpinValue(const TFloatSpinEdit* spin) const {
    // A value typed out of range and confirmed with Enter has not been brought into range by leaving the
    // field; it is here, so that no setting takes a value its field would never show.
    return RoundHalfEven(std::clamp(spin->Value(), spin->Min(), spin->Max()));
}

void TPreferencesDialog::StoreToSettings() {
    FSettings.Desktop.HotKey.Set(hkAppHotkey->Value());
    FSettings.Window.SendKey.Set(cbSendMsgKey->currentIndex());
    FSettings.Nick.SaveSettings.Set(cSaveUserSettings->isChecked());

    FSettings.Window.BlinkInactiveTabOnMsg.Set(cBlink->isChecked());
    FSettings.Window.BlinkTabCount.Set(StoredSpinValue(seTimesToBlink));
    FSettings.Desktop.SnapEnabled.Set(cSnap->isChecked());
    FSettings.Desktop.SnapThreshold.Set(StoredSpinValue(seThreshold));
    FSettings.Desktop.MoveInsideDesktop.Set(cMoveInsideDesktop->isChecked());
    FSettings.Desktop.NotifyEnabled.Set(cNotify->isChecked());
    FSettings.Desktop.TrayIconEnabled.Set(cTrayIcon->isChecked());
    FSettings.Desktop.MinimizeToTray.Set(cMinimizeToTray->isChecked());

    FSettings.Network.BroadcastIp.Set(edIP->text().toStdU16String());
    FSettings.Network.UdpPort.Set(StoredSpinValue(sePort));
    FSettings.Network.ExtPort.Set(ExtPortSetting());
    FSettings.Network.CodePage.Set(cbCodePage->currentData().toInt());
    FSettings.History.FsizeLimit.Set(StoredSpinValue(seFileSizeLimit));
    FSettings.History.Limited.Set(cHistoryLimit->isChecked());
    FSettings.History.FileName.Set(edHistoryFile->text().toStdU16String());
    FSettings.Transfers.DownloadFolder.Set(edDownloadFolder->text().trimmed().toStdU16String());
    FSettings.History.Enabled.Set(cHistory->isChecked());

    FSettings.Desktop.AntibossEnabled.Set(cAntiboss->isChecked());
    FSettings.Desktop.AntibossAction.Set(cbAntibossAction->currentIndex());
    FSettings.Desktop.AntibossHotkeyEnabled.Set(cAntibossHotkey->isChecked());
    FSettings.Desktop.AntibossHotkey.Set(cbAntibossHotkey->currentIndex());

    StoreLanguage();
    FSettingsStored = true;
}

// Reads the language list afresh and ends in one of two states: the chosen file loaded, or the
// default language in use. An empty selection means the default.
void TPreferencesDialog::StoreLanguage() {
    const QList<QListWidgetItem*> selected = lbLanguage->selectedItems();
    if (selected.isEmpty()) {
        FLanguages.UseDefaultLanguage();
        return;
    }
    const int index = lbLanguage->row(selected.front());
    // The folder may have changed since the list was filled: only the same name at the same place counts.
    std::vector<std::string> paths;
    std::vector<std::u16string> names;
    FLanguages.ListLanguages(paths, names);
    // The bound is checked before the name is read: if row 4 was chosen and three languages
    // remain, the comparison is skipped and the default is used. The same index then serves for
    // paths, which relies on both lists having equal length.
    const bool same =
        index < static_cast<int>(names.size()) &&
        QString::fromStdU16String(names[static_cast<std::size_t>(index)]) == selected.front()->text();
    // A file that is gone by the time it is read falls back as a vanished one does.
    if (!same || !FLanguages.LoadLanguage(paths[static_cast<std::size_t>(index)]))
        FLanguages.UseDefaultLanguage();
}

void TPreferencesDialog::ApplyTexts(const TTextLookup& text) {
    auto t = [&text](int number) { return QString::fromStdU16String(text(number)); };
    setWindowTitle(t(kTextPreferencesTitle));
    const QWidget* pages[] = {tsGeneral, tsView, tsNetwork, tsHistory, tsAntiboss, tsLanguage};
    for (int i = 0; i < 6; ++i)
        pcPref->setTabText(PageIndex(pages[i]), t(kTextPageGeneral + i));
    lblHotkeyToRestore->setText(t(kTextSystemHotKey));
    lblSendMsgKey->setText(t(kTextSendMessageBy));
    cSaveUserSettings->setText(t(kTextDontShowRegistration));
    cBlink->setText(t(kTextBlinkInactiveTab));
    lblTimesToBlink->setText(t(kTextBlinkSeconds));
    cSnap->setText(t(kTextSnapToBorders));
    lblThreshold->setText(t(kTextSnapThreshold));
    cMoveInsideDesktop->setText(t(kTextMoveInsideDesktop));
    cNotify->setText(t(kTextNotifyEnabled));
    cTrayIcon->setText(t(kTextTrayIconEnabled));
    cMinimizeToTray->setText(t(kTextMinimizeToTray));
    lblIP->setText(t(kTextBroadcastIp));
    lblPort->setText(t(kTextUdpPort));
    btDefIP->setText(t(kTextDefaultIp));
    btDefPort->setText(t(kTextDefaultPort));
    lblExtPort->setText(t(kTextExtPortField));
    cExtPortAuto->setText(t(kTextExtPortAutomatic));
    FWirePortText = text(kTextWirePort);
    FExtensionPortText = text(kTextExtensionPort);
    ShowWirePort();
    // What the socket keeps until the restart, the port on the wire that a firewall rule names.
    const std::u16string portInUse =
        Utf8ToUtf16(std::to_string(WirePortNumber(static_cast<std::uint32_t>(FOpenedPort))));
    lblYouHaveToRestart->setText(
        t(kTextRestartForUdpPort) + u'\n' +
        QString::fromStdU16String(FormatLangTextOrRaw(text(kTextPortUntilRestart), portInUse)) + u'\n' +
        QString::fromStdU16String(FormatLangTextOrRaw(text(kTextExtPortUntilRestart),
                                                      Utf8ToUtf16(std::to_string(FOpenedExtPort)))));
    lblCodePage->setText(t(kTextCodePage));
    cbCodePage->setItemText(
        0, QString::fromStdU16String(FormatLangTextOrRaw(
               text(kTextCodePageAutomatic), NamedCodePage(LocaleAnsiCodePage(), text).toStdU16String())));
    for (int i = 1; i < cbCodePage->count(); ++i)
        cbCodePage->setItemText(i, NamedCodePage(cbCodePage->itemData(i).toInt(), text));
    cHistory->setText(t(kTextEnableHistory));
    lblHistoryFileName->setText(t(kTextHistoryFileName));
    cHistoryLimit->setText(t(kTextHistorySizeLimit));
    lblDownloadFolder->setText(t(kTextDownloadFolder));
    btDownloadFolderSelect->setText(t(kTextBrowse));
    cAntiboss->setText(t(kTextEnableAntiboss));
    lblAntibossAction->setText(t(kTextAntibossAction));
    for (int i = 0; i < 3; ++i)
        cbAntibossAction->setItemText(i, t(kTextAntibossHide + i));
    cAntibossHotkey->setText(t(kTextAntibossHotKey));
    btOK->setText(t(kTextPreferencesOk));
    btCancel->setText(t(kTextPreferencesCancel));
    FWarningCaption = t(kTextIncorrectFileNameTitle);
    FWarningText = t(kTextIncorrectHistoryFileName);
    FWarningReenter = t(kTextPleaseReenter);
    LayoutControls();
}

} // namespace murmex
