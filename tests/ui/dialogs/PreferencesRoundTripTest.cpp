// Every control of the Preferences dialog changed, OK, the settings written at the program's end, a new
// start: every value comes back, in the store and in the dialog.
#include "PreferencesFixture.h"

namespace murmex::test {
namespace {

using PreferencesRoundTripTest = PreferencesFixture;

TEST_F(PreferencesRoundTripTest, EveryValueComesBackAfterARestart) {
    // Number 45 is the caption of the General tab; the file becomes the second row of the language
    // list, chosen below as row 1.
    const std::string language = WriteLanguage("x.lng", {{0, u"Xish"}, {1, u"test"}, {45, u"Xeneral"}});
    const std::string history = Dir.File("mine.history");
    Open();
    // Refers to the first dialog, which Restart destroys; the checks after the restart go through
    // Dialog instead.
    TPreferencesDialog& d = *Dialog;
    d.hkAppHotkey->setFocus();
    QTest::keyClick(d.hkAppHotkey, Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
    d.cbSendMsgKey->setCurrentIndex(2);
    // Tick flips a box and does not force it on: the boxes flipped here come back off, except
    // cMoveInsideDesktop, which starts off and comes back on.
    Tick(d.cSaveUserSettings);
    // The values are entered before the boxes that go with them are flipped: the blink count
    // before cBlink, the threshold before cSnap, the size limit before cHistoryLimit, the file
    // name before cHistory.
    TypeInto(d.seTimesToBlink, QStringLiteral("25"));
    Tick(d.cBlink);
    TypeInto(d.seThreshold, QStringLiteral("17"));
    Tick(d.cSnap);
    Tick(d.cMoveInsideDesktop);
    Tick(d.cNotify);
    TypeInto(d.edIP, QStringLiteral("10.20.30.255"));
    TypeInto(d.sePort, QStringLiteral("8123"));
    TypeInto(d.seFileSizeLimit, QStringLiteral("777"));
    Tick(d.cHistoryLimit);
    TypeInto(d.edHistoryFile, QString::fromStdString(history));
    Tick(d.cHistory);
    d.cbAntibossAction->setCurrentIndex(2);
    d.cbAntibossHotkey->setCurrentIndex(1);
    Tick(d.cAntibossHotkey);
    Tick(d.cAntiboss);
    d.lbLanguage->setCurrentRow(1);
    Click(d.btOK);
    ASSERT_FALSE(d.isVisible());
    ASSERT_TRUE(d.SettingsStored());
    // OK puts the values into the store; this writes them to the file, which is all that the next
    // store has to read from.
    ASSERT_TRUE(Store->SaveAll());

    // The port just saved is passed as the one now open, as after a real restart, so the restart
    // label has nothing to report.
    Restart(8123);
    Open();
    const TConfigStore& s = *Store;
    // The key and both modifiers come back as one number, 0x4000 | 0x8000 | 0x78 = 0xC078.
    EXPECT_EQ(s.GetInt(ciHotKey), 0x4000 | 0x8000 | 0x78);
    EXPECT_EQ(s.GetInt(ciSendKey), 2);
    EXPECT_FALSE(s.GetBool(ciSaveSettings));
    EXPECT_FALSE(s.GetBool(ciBlinkInactiveTabOnMsg));
    EXPECT_EQ(s.GetInt(ciBlinkTabCount), 25);
    EXPECT_FALSE(s.GetBool(ciSnapEnabled));
    EXPECT_EQ(s.GetInt(ciSnapThreshold), 17);
    EXPECT_TRUE(s.GetBool(ciMoveInsideDesktop));
    EXPECT_FALSE(s.GetBool(ciNotifyEnabled));
    EXPECT_EQ(s.GetStr(ciBroadcastIp), u"10.20.30.255");
    EXPECT_EQ(s.GetInt(ciUdpPort), 8123);
    EXPECT_EQ(s.GetInt(ciHistoryFsizeLimit), 777);
    EXPECT_FALSE(s.GetBool(ciHistoryLimited));
    EXPECT_EQ(s.GetStr(ciHistoryFileName), QString::fromStdString(history).toStdU16String());
    EXPECT_FALSE(s.GetBool(ciHistoryEnabled));
    EXPECT_FALSE(s.GetBool(ciAntibossEnabled));
    EXPECT_EQ(s.GetInt(ciAntibossAction), 2);
    EXPECT_FALSE(s.GetBool(ciAntibossHotkeyEnabled));
    EXPECT_EQ(s.GetInt(ciAntibossHotkey), 1);
    // Restart does not rebuild Lang, so this looks at the same object the first dialog worked on.
    EXPECT_EQ(Lang.CurrentPath(), language);

    EXPECT_EQ(Dialog->hkAppHotkey->text(), QStringLiteral("Ctrl+Alt+F9"));
    EXPECT_EQ(Dialog->cbSendMsgKey->currentIndex(), 2);
    EXPECT_FALSE(Dialog->cSaveUserSettings->isChecked());
    EXPECT_FALSE(Dialog->cBlink->isChecked());
    // Text() gives the number, a space and then the unit, as in "777 Kb" below; this field shows
    // nothing after the space.
    EXPECT_EQ(Dialog->seTimesToBlink->Text(), QStringLiteral("25 "));
    EXPECT_FALSE(Dialog->cSnap->isChecked());
    EXPECT_EQ(Dialog->seThreshold->Text(), QStringLiteral("17 "));
    EXPECT_TRUE(Dialog->cMoveInsideDesktop->isChecked());
    EXPECT_FALSE(Dialog->cNotify->isChecked());
    EXPECT_EQ(Dialog->edIP->text(), QStringLiteral("10.20.30.255"));
    EXPECT_EQ(Dialog->sePort->Text(), QStringLiteral("8123 "));
    // Asked relative to its page, as isVisible() would also be false when another tab is in front.
    EXPECT_FALSE(Dialog->lblYouHaveToRestart->isVisibleTo(Dialog->tsNetwork));
    EXPECT_EQ(Dialog->seFileSizeLimit->Text(), QStringLiteral("777 Kb"));
    EXPECT_FALSE(Dialog->cHistoryLimit->isChecked());
    EXPECT_EQ(Dialog->edHistoryFile->text().toStdString(), history);
    EXPECT_FALSE(Dialog->cHistory->isChecked());
    EXPECT_FALSE(Dialog->cAntiboss->isChecked());
    EXPECT_EQ(Dialog->cbAntibossAction->currentIndex(), 2);
    EXPECT_FALSE(Dialog->cAntibossHotkey->isChecked());
    EXPECT_EQ(Dialog->cbAntibossHotkey->currentIndex(), 1);
    EXPECT_EQ(Dialog->lbLanguage->currentRow(), 1);
}

} // namespace
} // namespace murmex::test
