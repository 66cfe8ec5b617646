#pragma once
// The Preferences dialog on a real settings file, a real language folder and a real history log, all in a
// fresh folder; the dialog is shown offscreen and driven with key and mouse events.
#include "PreferencesDriving.h"

#include "lang/LangControl.h"
#include "persist/HistoryLog.h"
#include "persist/Settings.h"
#include "platform/CodePageInUse.h"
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
        : Lang(Dir.Path() + "/", CodePage.Codec()),
          Log(
              Dir.Path() + "/", CodePage, [] { return std::time_t{0}; },
              [this](int number) { return Lang.GetLangText(number); },
              [] { return std::u16string(u"Ann"); }) {
        Lang.SetSubFolder(kLanguageSubFolder);
        std::filesystem::create_directories(Dir.Path() + "/History");
        std::filesystem::create_directories(Dir.Path() + "/Language");
        Restart();
    }
    ~PreferencesFixture() override { Dialog.reset(); }

    // A program start: the store read from the settings file, a fresh dialog over the page in use.
    void Restart(int openedPort = 9567) {
        Dialog.reset();
        Settings.reset();
        Store = std::make_unique<TConfigStore>(SettingsFile(), CodePage);
        Store->OpenKey(kSettingsKeyPath);
        Store->LoadAll();
        Settings = std::make_unique<TSettings>(*Store);
        Dialog =
            std::make_unique<TPreferencesDialog>(*Settings, Lang, Log, openedPort, QSize(92, 24), nullptr);
    }
    std::string SettingsFile() const { return Dir.File("settings.reg"); }

    void Open() {
        Dialog->show();
        Dialog->activateWindow();
        // A failed assertion here leaves Open, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    }

    void ShowPageOf(QWidget* control) { test::ShowPageOf(*Dialog, control); }
    void Tick(QCheckBox* box) { test::Tick(*Dialog, box); }
    void SetChecked(QCheckBox* box, bool on) { test::SetChecked(*Dialog, box, on); }
    void Click(QAbstractButton* button) { test::Click(*Dialog, button); }
    void TypeInto(QLineEdit* edit, const QString& text) { test::TypeInto(*Dialog, edit, text); }
    void TypeInto(TFloatSpinEdit* spin, const QString& text) { test::TypeInto(*Dialog, spin, text); }

    // The keys are text numbers; the returned path can be given to Lang.LoadLanguage or compared
    // with Lang.CurrentPath().
    std::string WriteLanguage(const std::string& fileName, const std::map<int, std::u16string>& texts) {
        return WriteLanguageFile(Dir.Path() + "/Language/", fileName, texts);
    }

    static std::vector<std::u16string> Snapshot(const TConfigStore& store) { return test::Snapshot(store); }

    TTempDir Dir;
    TCodePageInUse CodePage; // the session's, chosen at start
    TLangControl Lang;
    THistoryLog Log;
    std::unique_ptr<TConfigStore> Store;
    std::unique_ptr<TSettings> Settings; // over Store
    std::unique_ptr<TPreferencesDialog> Dialog;
};

} // namespace murmex::test
