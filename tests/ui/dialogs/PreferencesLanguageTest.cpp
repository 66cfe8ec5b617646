// The Preferences dialog taking the shipped Russian texts: every labelled control, the antiboss action
// list keeping its selection, and a picture of it.
#include "PreferencesFixture.h"

#include "lang/DefaultTexts.h"
#include "lang/TextIds.h"
#include "platform/AnsiCodec.h"

#include <QDir>

namespace murmex::test {
namespace {

// Both tests start from the English dialog built by the fixture's constructor and call
// SwitchToRussian first, or straight after setting up the state that has to survive it. The
// expected strings are then read from the same Lang the dialog got its texts from, so the checks
// show that a control took the right text number, not that the translation is good.
class PreferencesLanguageTest : public PreferencesFixture {
protected:
    void SwitchToRussian() {
        // The fixture has already made the Language folder. copy_file throws if the target exists,
        // so call this once per test.
        std::filesystem::copy_file(std::string(MURMEX_BUILD_LANGUAGE_DIR) + "/russian.lng",
                                   Dir.Path() + "/Language/russian.lng");
        ASSERT_TRUE(Lang.LoadLanguage("russian.lng"));
        // Dialog took its texts before this language was loaded, so it has to be handed them
        // again.
        Dialog->ApplyTexts([this](int number) { return Lang.GetLangText(number); });
    }
    // Gives whatever Lang holds at the moment, so it is Russian only after SwitchToRussian.
    QString Russian(int number) const { return QString::fromStdU16String(Lang.GetLangText(number)); }
};

TEST_F(PreferencesLanguageTest, EveryLabelledControlTakesTheTextAndTheAntibossChoiceStays) {
    // Index 2 is neither the first entry nor -1, so a list refilled without restoring its
    // selection shows up below.
    Dialog->cbAntibossAction->setCurrentIndex(2);
    SwitchToRussian();
    TPreferencesDialog& d = *Dialog;
    struct TRow {
        const char* Control;
        int Number;
        QString Shown;
    };
    // Shown is a copy taken as the array is built, so the switch has to come before it. Control
    // only names the row in a failure message.
    const TRow rows[] = {
        {"FormParams", 44, d.windowTitle()},
        {"tsGeneral", 45, d.pcPref->tabText(d.PageIndex(d.tsGeneral))},
        {"lblHotkeyToRestore", 51, d.lblHotkeyToRestore->text()},
        {"lblSendMsgKey", 52, d.lblSendMsgKey->text()},
        {"cSaveUserSettings", 53, d.cSaveUserSettings->text()},
        {"tsView", 46, d.pcPref->tabText(d.PageIndex(d.tsView))},
        {"cBlink", 54, d.cBlink->text()},
        {"lblTimesToBlink", 55, d.lblTimesToBlink->text()},
        {"cSnap", 56, d.cSnap->text()},
        {"lblThreshold", 57, d.lblThreshold->text()},
        {"cMoveInsideDesktop", 58, d.cMoveInsideDesktop->text()},
        {"cNotify", kTextNotifyEnabled, d.cNotify->text()},
        {"tsNetwork", 47, d.pcPref->tabText(d.PageIndex(d.tsNetwork))},
        {"lblIP", 59, d.lblIP->text()},
        {"lblPort", 60, d.lblPort->text()},
        {"btDefIP", 61, d.btDefIP->text()},
        {"btDefPort", 62, d.btDefPort->text()},
        {"lblYouHaveToRestart", 63, d.lblYouHaveToRestart->text().section(u'\n', 0, 0)},
        {"lblExtPort", kTextExtPortField, d.lblExtPort->text()},
        {"cExtPortAuto", kTextExtPortAutomatic, d.cExtPortAuto->text()},
        {"lblCodePage", kTextCodePage, d.lblCodePage->text()},
        {"tsHistory", 48, d.pcPref->tabText(d.PageIndex(d.tsHistory))},
        {"cHistory", 39, d.cHistory->text()},
        {"lblHistoryFileName", 40, d.lblHistoryFileName->text()},
        {"cHistoryLimit", 64, d.cHistoryLimit->text()},
        {"tsAntiboss", 49, d.pcPref->tabText(d.PageIndex(d.tsAntiboss))},
        {"cAntiboss", 65, d.cAntiboss->text()},
        {"lblAntibossAction", 66, d.lblAntibossAction->text()},
        {"cbAntibossAction 0", 67, d.cbAntibossAction->itemText(0)},
        {"cbAntibossAction 1", 68, d.cbAntibossAction->itemText(1)},
        {"cbAntibossAction 2", 69, d.cbAntibossAction->itemText(2)},
        {"cAntibossHotkey", 70, d.cAntibossHotkey->text()},
        {"tsLanguage", 50, d.pcPref->tabText(d.PageIndex(d.tsLanguage))},
        {"btOK", 71, d.btOK->text()},
        {"btCancel", 72, d.btCancel->text()},
    };
    for (const TRow& row : rows) {
        // Only "OK" reads the same in both, so elsewhere a control left in English is caught.
        const std::string_view english = DefaultTexts.at(static_cast<std::size_t>(row.Number));
        if (row.Number != 71) {
            // If both languages read the same, the comparison below would pass even for a control
            // that was never translated.
            ASSERT_NE(Russian(row.Number),
                      QString::fromLatin1(english.data(), static_cast<qsizetype>(english.size())))
                << row.Control;
        }
        EXPECT_EQ(row.Shown, Russian(row.Number)) << row.Control;
    }
    EXPECT_EQ(d.cbAntibossAction->currentIndex(), 2);
    EXPECT_EQ(d.cbAntibossAction->currentText(), Russian(69));
    // Puts the argument in place of the first "%s", which the text must contain: "a %s b" with
    // "24357" gives "a 24357 b".
    const auto filled = [this](int number, const QString& argument) {
        const QString text = Russian(number);
        return text.left(text.indexOf(QStringLiteral("%s"))) + argument +
               text.mid(text.indexOf(QStringLiteral("%s")) + 2);
    };
    // The numbers stay, the words are Russian: the port kept until the restart (9567 on the wire is
    // 24357), the port typed, the code pages by name.
    EXPECT_EQ(d.lblYouHaveToRestart->text().section(u'\n', 1, 1), filled(kTextPortUntilRestart, "24357"));
    // The third line of the label names the extension port, one above the chat's: 24357 + 1 =
    // 24358.
    EXPECT_EQ(d.lblYouHaveToRestart->text().section(u'\n', 2), filled(kTextExtPortUntilRestart, "24358"));
    // The wire port is the typed one with its two bytes swapped: 9568 is 0x2560, which becomes
    // 0x6025, or 24613.
    d.sePort->SetText(QStringLiteral("9568"));
    EXPECT_EQ(d.lblWirePort->text(), QStringLiteral("9568 \u2014 ") + filled(kTextWirePort, "24613"));
    // The extension port follows the chat's on the wire (ext_port 0: automatic).
    EXPECT_EQ(d.lblExtensionPort->text(), filled(kTextExtensionPort, "24614"));
    // Entries are looked up by code page number, not by row; the names are consecutive texts, with
    // 874 at offset 0 and 1251 at offset 6.
    EXPECT_EQ(d.cbCodePage->itemText(d.cbCodePage->findData(1251)),
              QStringLiteral("1251 \u2014 ") + Russian(kTextCodePageNameFirst + 6));
    EXPECT_EQ(d.cbCodePage->itemText(d.cbCodePage->findData(874)),
              QStringLiteral("874 \u2014 ") + Russian(kTextCodePageNameFirst));
    // The automatic entry quotes the whole entry of the locale's code page, number and name, so
    // that page must be in the list too.
    const QString locale = d.cbCodePage->itemText(d.cbCodePage->findData(LocaleAnsiCodePage()));
    EXPECT_EQ(d.cbCodePage->itemText(0), filled(kTextCodePageAutomatic, locale));
}

// Nothing is compared with a reference picture: the test passes once both files are written.
TEST_F(PreferencesLanguageTest, PictureOfTheGeneralAndAntibossTabsInRussian) {
    SwitchToRussian();
    Open();
    // This is in the build tree rather than the test's own temporary folder, so the pictures can
    // be looked at afterwards.
    const QString folder = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/lang");
    // mkpath also succeeds when the folder is already there, so repeated runs work.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (QWidget* page : {Dialog->tsGeneral, Dialog->tsAntiboss}) {
        Dialog->pcPref->setCurrentIndex(Dialog->PageIndex(page));
        // Lets the events queued by the page change run before the picture is taken.
        QApplication::processEvents();
        // The object name keeps the two files apart, and the suffix selects the PNG format.
        EXPECT_TRUE(Dialog->grab().save(folder + QStringLiteral("/preferences-") + page->objectName() +
                                        QStringLiteral(".png")));
    }
}

} // namespace
} // namespace murmex::test
