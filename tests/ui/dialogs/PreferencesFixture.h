#pragma once
// The Preferences dialog on a real settings file, a real language folder and a real history log, all in a
// fresh folder; the dialog is shown offscreen and driven with key and mouse events.
#include "lang/LangControl.h"
#include "persist/ConfigStore.h"
#include "persist/HistoryLog.h"
#include "support/TempDir.h"
#include "ui/dialogs/DialogHelpers.h"
#include "ui/dialogs/preferences/PreferencesDialog.h"
#include "ui/widgets/FloatSpinEdit.h"
#include "ui/widgets/HotKeyEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace murmex::test {

class PreferencesFixture : public ::testing::Test {
protected:
    PreferencesFixture()
        : Lang(Dir.Path() + "/"), Log(
                                      Dir.Path() + "/", [] { return std::time_t{0}; },
                                      [this](int number) { return Lang.GetLangText(number); },
                                      [] { return std::u16string(u"Ann"); }) {
        Lang.SetSubFolder(kLanguageSubFolder);
        std::filesystem::create_directories(Dir.Path() + "/History");
        std::filesystem::create_directories(Dir.Path() + "/Language");
        Restart();
    }
    ~PreferencesFixture() override { Dialog.reset(); }

    // A program start: the store read from the settings file, a fresh dialog.
    void Restart(int openedPort = 9567) {
        Dialog.reset();
        Store = std::make_unique<TConfigStore>(SettingsFile());
        Store->OpenKey(kSettingsKeyPath);
        Store->LoadAll();
        Dialog = std::make_unique<TPreferencesDialog>(*Store, Lang, Log, openedPort, QSize(92, 24), nullptr);
    }
    std::string SettingsFile() const { return Dir.File("settings.reg"); }

    void Open() {
        Dialog->show();
        Dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    }

    // The page a control sits on is shown first: only a shown control takes a click.
    void ShowPageOf(QWidget* control) {
        for (int i = 0; i < Dialog->pcPref->count(); ++i)
            if (Dialog->pcPref->widget(i)->isAncestorOf(control))
                Dialog->pcPref->setCurrentIndex(i);
    }
    // On the box itself: a check box reacts only to clicks on its box and caption.
    void Tick(QCheckBox* box) {
        ShowPageOf(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void SetChecked(QCheckBox* box, bool on) {
        if (box->isChecked() != on)
            Tick(box);
    }
    void Click(QAbstractButton* button) {
        ShowPageOf(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Replaces a spin edit's or a line edit's text by typing, leaving the focus in it.
    void TypeInto(QLineEdit* edit, const QString& text) {
        ShowPageOf(edit);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void TypeInto(TFloatSpinEdit* spin, const QString& text) { TypeInto(spin->Edit(), text); }

    // A language file of the folder: UTF-16LE with its mark, CR LF lines, four-digit keys.
    std::string WriteLanguage(const std::string& fileName, const std::map<int, std::u16string>& texts) {
        std::u16string content;
        for (const auto& [number, text] : texts) {
            char key[8];
            std::snprintf(key, sizeof key, "%04d", number);
            for (const char* c = key; *c; ++c)
                content += static_cast<char16_t>(*c);
            content += u"=" + text + u"\r\n";
        }
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : content) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        const std::string path = Dir.Path() + "/Language/" + fileName;
        WriteWholeFile(path, bytes);
        return path;
    }

    // Everything the store holds, to compare before and after.
    static std::vector<std::u16string> Snapshot(const TConfigStore& store) {
        std::vector<std::u16string> values;
        for (const TConfigValue& v : store.Values())
            values.push_back(v.StrValue + u'|' + static_cast<char16_t>(u'0' + v.BoolValue) + u'|' +
                             QString::number(v.Value).toStdU16String());
        return values;
    }

    TTempDir Dir;
    TLangControl Lang;
    THistoryLog Log;
    std::unique_ptr<TConfigStore> Store;
    std::unique_ptr<TPreferencesDialog> Dialog;
};

} // namespace murmex::test
