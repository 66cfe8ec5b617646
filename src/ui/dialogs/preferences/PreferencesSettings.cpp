// What the Preferences dialog reads from and writes to the settings store, the language choice and the
// captions.
#include "ui/dialogs/preferences/PreferencesDialog.h"

#include "lang/LangControl.h"
#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "persist/ConfigStore.h"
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

namespace murmex {

namespace {

QString Str(const TConfigStore& settings, int id) {
    return QString::fromStdU16String(settings.GetStr(id));
}

// A stored index the list does not have selects nothing, as a list control given such an index does.
void SelectIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

void TPreferencesDialog::LoadFromSettings() {
    hkAppHotkey->SetValue(FSettings.GetInt(ciHotKey));
    SelectIndex(cbSendMsgKey, FSettings.GetInt(ciSendKey));
    cSaveUserSettings->setChecked(FSettings.GetBool(ciSaveSettings));

    cBlink->setChecked(FSettings.GetBool(ciBlinkInactiveTabOnMsg));
    seTimesToBlink->SetValue(FSettings.GetInt(ciBlinkTabCount));
    BlinkChanged();

    cSnap->setChecked(FSettings.GetBool(ciSnapEnabled));
    seThreshold->SetValue(FSettings.GetInt(ciSnapThreshold));
    SnapChanged();
    cMoveInsideDesktop->setChecked(FSettings.GetBool(ciMoveInsideDesktop));
    cNotify->setChecked(FSettings.GetBool(ciNotifyEnabled));
    cTrayIcon->setChecked(FSettings.GetBool(ciTrayIconEnabled));
    cMinimizeToTray->setChecked(FSettings.GetBool(ciMinimizeToTray));
    TrayIconChanged();

    edIP->setText(Str(FSettings, ciBroadcastIp));
    sePort->SetValue(FSettings.GetInt(ciUdpPort));
    PortChanged(); // the text may be the same as before, so no change of text tells the label
    // A stored value that is no ANSI code page is automatic, as the session treats it.
    cbCodePage->setCurrentIndex(std::max(0, cbCodePage->findData(FSettings.GetInt(ciCodePage))));
    CodePageChanged();

    seFileSizeLimit->SetValue(FSettings.GetInt(ciHistoryFsizeLimit));
    cHistoryLimit->setChecked(FSettings.GetBool(ciHistoryLimited));
    edHistoryFile->setText(Str(FSettings, ciHistoryFileName));
    cHistory->setChecked(FSettings.GetBool(ciHistoryEnabled));
    HistoryChanged();

    cAntiboss->setChecked(FSettings.GetBool(ciAntibossEnabled));
    SelectIndex(cbAntibossAction, FSettings.GetInt(ciAntibossAction));
    cAntibossHotkey->setChecked(FSettings.GetBool(ciAntibossHotkeyEnabled));
    SelectIndex(cbAntibossHotkey, FSettings.GetInt(ciAntibossHotkey));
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

int TPreferencesDialog::StoredSpinValue(const TFloatSpinEdit* spin) const {
    // A value typed out of range and confirmed with Enter has not been brought into range by leaving the
    // field; it is here, so that no setting takes a value its field would never show.
    return RoundHalfEven(std::clamp(spin->Value(), spin->Min(), spin->Max()));
}

void TPreferencesDialog::StoreToSettings() {
    FSettings.SetInt(ciHotKey, hkAppHotkey->Value());
    FSettings.SetInt(ciSendKey, cbSendMsgKey->currentIndex());
    FSettings.SetBool(ciSaveSettings, cSaveUserSettings->isChecked());

    FSettings.SetBool(ciBlinkInactiveTabOnMsg, cBlink->isChecked());
    FSettings.SetInt(ciBlinkTabCount, StoredSpinValue(seTimesToBlink));
    FSettings.SetBool(ciSnapEnabled, cSnap->isChecked());
    FSettings.SetInt(ciSnapThreshold, StoredSpinValue(seThreshold));
    FSettings.SetBool(ciMoveInsideDesktop, cMoveInsideDesktop->isChecked());
    FSettings.SetBool(ciNotifyEnabled, cNotify->isChecked());
    FSettings.SetBool(ciTrayIconEnabled, cTrayIcon->isChecked());
    FSettings.SetBool(ciMinimizeToTray, cMinimizeToTray->isChecked());

    FSettings.SetStr(ciBroadcastIp, edIP->text().toStdU16String());
    FSettings.SetInt(ciUdpPort, StoredSpinValue(sePort));
    FSettings.SetInt(ciCodePage, cbCodePage->currentData().toInt());
    FSettings.SetInt(ciHistoryFsizeLimit, StoredSpinValue(seFileSizeLimit));
    FSettings.SetBool(ciHistoryLimited, cHistoryLimit->isChecked());
    FSettings.SetStr(ciHistoryFileName, edHistoryFile->text().toStdU16String());
    FSettings.SetBool(ciHistoryEnabled, cHistory->isChecked());

    FSettings.SetBool(ciAntibossEnabled, cAntiboss->isChecked());
    FSettings.SetInt(ciAntibossAction, cbAntibossAction->currentIndex());
    FSettings.SetBool(ciAntibossHotkeyEnabled, cAntibossHotkey->isChecked());
    FSettings.SetInt(ciAntibossHotkey, cbAntibossHotkey->currentIndex());

    StoreLanguage();
    FSettingsStored = true;
}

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
        pcPref->setTabText(pcPref->indexOf(const_cast<QWidget*>(pages[i])), t(kTextPageGeneral + i));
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
    lblYouHaveToRestart->setText(t(kTextRestartForUdpPort));
    lblCodePage->setText(t(kTextCodePage));
    cbCodePage->setItemText(
        0, QString::fromStdU16String(FormatLangTextOrRaw(text(kTextCodePageAutomatic),
                                                         Utf8ToUtf16(std::to_string(LocaleAnsiCodePage())))));
    lblCodePageRestart->setText(t(kTextCodePageRestart));
    cHistory->setText(t(kTextEnableHistory));
    lblHistoryFileName->setText(t(kTextHistoryFileName));
    cHistoryLimit->setText(t(kTextHistorySizeLimit));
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
