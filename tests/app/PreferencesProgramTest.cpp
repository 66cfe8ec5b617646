// The Preferences dialog opened from the real window: what OK applies at once, what Cancel and the close
// box leave alone, and every choice back after a restart of the whole program.
#include "app/StartupFixture.h"
#include "ui/dialogs/PreferencesDriving.h"

#include "net/UdpTransport.h"
#include "persist/HistoryLog.h"
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/MessageEditor.h"
#include "ui/widgets/HotKeyEdit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <arpa/inet.h>
#include <filesystem>

namespace murmex {
namespace {

using test::SetChecked;
using test::TypeInto;

// What a user can choose in the dialog, as its controls hold it.
struct TChoices {
    // The text the key field shows, such as Ctrl+Alt+F9, not the number the settings store.
    QString HotKey;
    // This field, AntibossAction and AntibossKey are positions in their combo boxes, counted from
    // 0.
    int SendKey = 0;
    bool SaveSettings = false;
    bool Blink = false;
    int BlinkSeconds = 0;
    bool Snap = false;
    int Threshold = 0;
    bool MoveInside = false;
    QString Address;
    int Port = 0;
    bool History = false;
    QString HistoryFile;
    bool Limited = false;
    int Limit = 0;
    bool Antiboss = false;
    int AntibossAction = 0;
    bool AntibossHotkey = false;
    int AntibossKey = 0;
    QString Language;
    // The defaulted comparison takes in every member, so a field added here is compared without
    // further work. Shown and Changed fill the struct by position and must be extended in the same
    // order.
    bool operator==(const TChoices&) const = default;
};

// GoogleTest prints both sides through this when a comparison fails; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& out, const TChoices& c) {
    return out << c.HotKey.toStdString() << ' ' << c.SendKey << c.SaveSettings << c.Blink << ' '
               << c.BlinkSeconds << c.Snap << ' ' << c.Threshold << c.MoveInside << ' '
               << c.Address.toStdString() << ' ' << c.Port << c.History << ' ' << c.HistoryFile.toStdString()
               << c.Limited << ' ' << c.Limit << c.Antiboss << c.AntibossAction << c.AntibossHotkey
               << c.AntibossKey << ' ' << c.Language.toStdString();
}

// The spin edits hold fractional values. Using the dialog's own rounding keeps the number read
// here in step with the one the dialog works with.
int Whole(const TFloatSpinEdit* spin) {
    return TPreferencesDialog::RoundHalfEven(spin->Value());
}

// Reads the dialog back into a TChoices. The values are matched to the members by position, and
// two swapped boxes would still compile, so keep the order of the struct. With no language
// selected the last member is empty.
TChoices Shown(const TPreferencesDialog& d) {
    const QListWidgetItem* language = d.lbLanguage->currentItem();
    return {d.hkAppHotkey->text(),
            d.cbSendMsgKey->currentIndex(),
            d.cSaveUserSettings->isChecked(),
            d.cBlink->isChecked(),
            Whole(d.seTimesToBlink),
            d.cSnap->isChecked(),
            Whole(d.seThreshold),
            d.cMoveInsideDesktop->isChecked(),
            d.edIP->text(),
            Whole(d.sePort),
            d.cHistory->isChecked(),
            d.edHistoryFile->text(),
            d.cHistoryLimit->isChecked(),
            Whole(d.seFileSizeLimit),
            d.cAntiboss->isChecked(),
            d.cbAntibossAction->currentIndex(),
            d.cAntibossHotkey->isChecked(),
            d.cbAntibossHotkey->currentIndex(),
            language ? language->text() : QString()};
}

// Every control set as a user would: a box that a field depends on is ticked while the field is typed
// into, and takes its chosen state afterwards.
void Choose(TPreferencesDialog& d, const TChoices& c) {
    // All parent boxes are ticked first, whatever the wanted state, so that the fields below
    // accept typing.
    for (QCheckBox* parent : {d.cBlink, d.cSnap, d.cHistory, d.cHistoryLimit, d.cAntiboss, d.cAntibossHotkey})
        SetChecked(d, parent, true);
    // A widget on a hidden tab page cannot take the keyboard focus, so its page comes to the front
    // first.
    test::ShowPageOf(d, d.hkAppHotkey);
    // The key press below is fixed, so any other wish would be ignored without notice; the
    // assertion turns that into a failure.
    ASSERT_EQ(c.HotKey, QStringLiteral("Ctrl+Alt+F9")) << "the one combination pressed here";
    d.hkAppHotkey->setFocus();
    QTest::keyClick(d.hkAppHotkey, Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
    d.cbSendMsgKey->setCurrentIndex(c.SendKey);
    SetChecked(d, d.cSaveUserSettings, c.SaveSettings);
    TypeInto(d, d.seTimesToBlink, QString::number(c.BlinkSeconds));
    TypeInto(d, d.seThreshold, QString::number(c.Threshold));
    SetChecked(d, d.cMoveInsideDesktop, c.MoveInside);
    TypeInto(d, d.edIP, c.Address);
    TypeInto(d, d.sePort, QString::number(c.Port));
    TypeInto(d, d.seFileSizeLimit, QString::number(c.Limit));
    TypeInto(d, d.edHistoryFile, c.HistoryFile);
    d.cbAntibossAction->setCurrentIndex(c.AntibossAction);
    d.cbAntibossHotkey->setCurrentIndex(c.AntibossKey);
    // Exactly one entry must match. A missing language file shows up here, before front() is
    // called on an empty list.
    const QList<QListWidgetItem*> language = d.lbLanguage->findItems(c.Language, Qt::MatchExactly);
    ASSERT_EQ(language.size(), 1) << c.Language.toStdString();
    d.lbLanguage->setCurrentItem(language.front());
    // From here the boxes get their wanted state. The limit box is set before the history box and
    // the key box before the antiboss box, while the outer box is still ticked.
    SetChecked(d, d.cBlink, c.Blink);
    SetChecked(d, d.cSnap, c.Snap);
    SetChecked(d, d.cHistoryLimit, c.Limited);
    SetChecked(d, d.cHistory, c.History);
    SetChecked(d, d.cAntibossHotkey, c.AntibossHotkey);
    SetChecked(d, d.cAntiboss, c.Antiboss);
}

// Gives the tests a way to open Preferences from the running window and to work in it while its
// modal loop runs, along with a set of choices and a language file to select.
class PreferencesProgramTest : public StartupFixture {
protected:
    std::string OtherHistory() const { return Home.File("Other.history"); }
    // Needs a started Program. The folder ends with its separator, as the callers append names
    // directly.
    std::string DataFolder() const { return Program->Globals().ExeFolder; }

    // A language file in the user's language folder, listed as "Xish (test)".
    void WriteXish() {
        // Texts 0 and 1 form the name in the list, Xish and test in brackets, and text 45 is the
        // caption of the first tab, by which a test can see that the language is in force.
        std::filesystem::create_directories(DataFolder() + "Language");
        test::WriteLanguageFile(DataFolder() + "Language/", "x.lng",
                                {{0, u"Xish"}, {1, u"test"}, {45, u"Xeneral"}});
    }

    // Every control changed from what the seeded settings and the defaults hold.
    TChoices Changed() const {
        // The order is that of TChoices. Of the boxes only MoveInside is ticked here, and the port
        // is one above the one in use, so that the restart label has a reason to appear.
        return {QStringLiteral("Ctrl+Alt+F9"),
                2,
                false,
                false,
                25,
                false,
                17,
                true,
                QStringLiteral("127.1.2.255"),
                Port() + 1,
                false,
                QString::fromStdString(OtherHistory()),
                false,
                777,
                false,
                2,
                false,
                1,
                QStringLiteral("Xish (test)")};
    }

    // Opens Preferences with `open` (the toolbar button or the menu item); `drive` runs inside the dialog's
    // modal loop and ends it. A drive that leaves the dialog open (a failed step) ends it with Cancel.
    void RunPreferences(const std::function<void()>& open,
                        const std::function<void(TPreferencesDialog&)>& drive) {
        TPreferencesDialog& dialog = Program->PreferencesDialog();
        // Stays false if open returned without running an event loop, that is, if no dialog came
        // up and drive checked nothing.
        bool ran = false;
        // The timer has to be set before open is called, because open does not return until the
        // dialog is closed. A timer of 0 ms fires as soon as the dialog's loop runs. Capturing by
        // reference works since all of it happens before this function returns.
        QTimer::singleShot(0, Form, [&] {
            ran = true;
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog) << "the dialog runs modally";
            drive(dialog);
            // A failed assertion in drive leaves only drive. Without this the modal loop would go
            // on and the test would hang.
            if (dialog.isVisible())
                dialog.reject();
        });
        open();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog.isVisible());
    }
    // Uses a real mouse click on the button, so the button's own wiring is tested along with the
    // dialog.
    void FromToolbar(const std::function<void(TPreferencesDialog&)>& drive) {
        RunPreferences(
            [this] { QTest::mouseClick(NamedChild<QToolButton>(*Form, "btPreferences"), Qt::LeftButton); },
            drive);
    }
    // Triggers the action directly instead of opening the menu; a disabled action would do
    // nothing, which RunPreferences reports.
    void FromMenu(const std::function<void(TPreferencesDialog&)>& drive) {
        RunPreferences([this] { Form->Action(u"miPreferences")->trigger(); }, drive);
    }
};

// Changes address, port, history, send key and blinking in one go and then looks at the objects
// that use them. Only the port may keep its old value until the next start.
TEST_F(PreferencesProgramTest, OkAppliesTheChangedSettingsAtOnce) {
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    ASSERT_TRUE(Form->Action(u"miPreferences")->isEnabled());
    ASSERT_TRUE(NamedChild<QToolButton>(*Form, "btPreferences")->isEnabled());
    ASSERT_TRUE(Program->HistoryLog().IsOpen());
    ASSERT_TRUE(Form->Editor()->WantReturns());
    // Kept from before the dialog, to show afterwards that OK left the open socket's port alone.
    const std::uint32_t portInUse = Program->Net().UdpPort();

    FromToolbar([&](TPreferencesDialog& d) {
        TypeInto(d, d.edIP, QStringLiteral("127.1.2.255"));
        TypeInto(d, d.sePort, QString::number(Port() + 1));
        EXPECT_TRUE(d.lblYouHaveToRestart->isVisible()) << "compared with the port in use";
        TypeInto(d, d.edHistoryFile, QString::fromStdString(OtherHistory()));
        TypeInto(d, d.seFileSizeLimit, QStringLiteral("60"));
        d.cbSendMsgKey->setCurrentIndex(1);
        SetChecked(d, d.cBlink, false);
        test::Click(d, d.btOK);
    });

    EXPECT_EQ(Program->Net().BroadcastTarget(), htonl(0x7F0102FF));
    EXPECT_EQ(Program->Net().UdpPort(), portInUse) << "the port waits for the next start";
    THistoryLog& history = Program->HistoryLog();
    EXPECT_TRUE(history.Enabled());
    EXPECT_EQ(history.OpenFileName(), OtherHistory()) << "the open log moved to the new name";
    EXPECT_EQ(history.SizeLimitKB(), 60u);
    EXPECT_TRUE(Form->Action(u"miOpenHistory")->isEnabled());
    // A line written now must land in the new file and be absent from the old one, which shows
    // that the log really writes elsewhere and has not just changed the name it reports.
    history.LogEvent("after", false);
    EXPECT_NE(test::ReadWholeFile(OtherHistory()).find("after"), std::string::npos);
    EXPECT_EQ(test::ReadWholeFile(HistoryFile()).find("after"), std::string::npos);

    // Choice 1 for the send key means that Return no longer belongs to the editor, so the typed
    // Return must leave no line break.
    EXPECT_FALSE(Form->Editor()->WantReturns());
    Form->Editor()->setFocus();
    QTest::keyClicks(Form->Editor(), QStringLiteral("hi"));
    QTest::keyClick(Form->Editor(), Qt::Key_Return);
    EXPECT_FALSE(Form->Editor()->toPlainText().contains(u'\n')) << "Enter sends now";

    // The private page is brought to the front so that the new message belongs to a page in the
    // background. The tab must stay still, as the blink box was unticked.
    Form->Pages()->setCurrentIndex(TChatTabs::kPrivatePage);
    Program->ChatTabs().NewConferenceMessage();
    EXPECT_FALSE(Program->ChatTabs().Blinking(TChatTabs::kConferencePage)) << "blinking is read when used";
}

// The history rows: the switch, the name and the limit, each as OK leaves them.
struct THistoryCase {
    const char* Name;
    // What the settings hold before the start; Enabled is the state of the box when OK is clicked.
    bool EnabledBefore;
    bool Enabled;
    bool NewName;
    bool Limited;
    bool LogOpen;
    // The limit in KB that the log works with afterwards, where 0 stands for no limit.
    std::uint32_t Limit;
};

class PreferencesHistoryTest : public PreferencesProgramTest,
                               public ::testing::WithParamInterface<THistoryCase> {};

// Each row starts with a limit of 100 KB, changes the history group through the menu's dialog and
// compares the log's state and the file's content.
TEST_P(PreferencesHistoryTest, TakesEffectAtOnce) {
    const THistoryCase& row = GetParam();
    SeedSettings(false, true, u"Ann", [&](TConfigStore& config) {
        config.SetBool(ciHistoryEnabled, row.EnabledBefore);
        config.SetBool(ciHistoryLimited, true);
        config.SetInt(ciHistoryFsizeLimit, 100);
    });
    Start();
    ShowAndSettle();
    FromMenu([&](TPreferencesDialog& d) {
        // Ticked for all rows, since the name and the limit can only be edited while history is
        // on. The row's own state follows once they are set.
        SetChecked(d, d.cHistory, true);
        if (row.NewName)
            TypeInto(d, d.edHistoryFile, QString::fromStdString(OtherHistory()));
        SetChecked(d, d.cHistoryLimit, row.Limited);
        SetChecked(d, d.cHistory, row.Enabled);
        test::Click(d, d.btOK);
    });
    THistoryLog& history = Program->HistoryLog();
    const std::string expected = row.NewName ? OtherHistory() : HistoryFile();
    EXPECT_EQ(history.FileName(), expected);
    EXPECT_EQ(history.Enabled(), row.Enabled);
    EXPECT_EQ(history.IsOpen(), row.LogOpen);
    EXPECT_EQ(history.SizeLimitKB(), row.Limit);
    // The file settles it: the marker must be found exactly when history is on. In the row
    // SwitchedOff the call writes nothing to it.
    history.LogEvent("marker", false);
    EXPECT_EQ(test::ReadWholeFile(expected).find("marker") != std::string::npos, row.Enabled);
}

// SwitchedOff keeps its limit of 100 although the log is closed, while LimitDropped ends at 0
// because only the limit box was unticked.
INSTANTIATE_TEST_SUITE_P(Rows, PreferencesHistoryTest,
                         ::testing::Values(THistoryCase{"SwitchedOn", false, true, false, true, true, 100},
                                           THistoryCase{"SwitchedOff", true, false, false, true, false, 100},
                                           THistoryCase{"RenamedWhileOn", true, true, true, true, true, 100},
                                           THistoryCase{"LimitDropped", true, true, false, false, true, 0}),
                         [](const auto& row) { return std::string(row.param.Name); });

// The last part, 300, does not fit into a byte, so the text is no IPv4 address. Applying it must
// put the default both into the settings and into the transport.
TEST_F(PreferencesProgramTest, InvalidAddressIsReplacedByTheDefaultWhenApplied) {
    SeedSettings(false, true, u"Ann");
    Start(); // not shown: no socket, so the default address reaches no one
    FromMenu([](TPreferencesDialog& d) {
        TypeInto(d, d.edIP, QStringLiteral("127.0.0.300"));
        test::Click(d, d.btOK);
    });
    EXPECT_EQ(Program->ConfigStore().GetStr(ciBroadcastIp), u"255.255.255.255");
    // INADDR_BROADCAST has all bits set, so it reads the same in either byte order and needs no
    // htonl.
    EXPECT_EQ(Program->Net().BroadcastTarget(), INADDR_BROADCAST);
    EXPECT_FALSE(Program->Net().IsOpen());
}

struct TCloseCase {
    const char* Name;
    bool CancelButton; // else the close box
};

// Runs the same test for both ways of leaving the dialog without OK.
class PreferencesCloseTest : public PreferencesProgramTest,
                             public ::testing::WithParamInterface<TCloseCase> {};

// Sets every control to a new value, leaves without OK and compares settings, transport, editor,
// history and language with their state before.
TEST_P(PreferencesCloseTest, ChangesAndAppliesNothing) {
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    WriteXish();
    TConfigStore& config = Program->ConfigStore();
    // Stored but not applied: any apply pass would hand these to the transport and the editor.
    config.SetStr(ciBroadcastIp, u"127.9.9.9");
    config.SetInt(ciSendKey, 1);
    // Taken after the two values above were stored, so that any difference later comes from the
    // dialog.
    const std::vector<std::u16string> before = test::Snapshot(config);
    const std::uint32_t target = Program->Net().BroadcastTarget();
    const QString caption = Form->Action(u"miPreferences")->text();

    FromToolbar([&](TPreferencesDialog& d) {
        Choose(d, Changed());
        // Proves that the choices did arrive in the controls; otherwise leaving them without
        // effect would show nothing.
        EXPECT_EQ(Shown(d), Changed());
        if (GetParam().CancelButton)
            test::Click(d, d.btCancel);
        else
            d.close();
    });

    EXPECT_EQ(test::Snapshot(config), before);
    EXPECT_EQ(Program->Net().BroadcastTarget(), target);
    EXPECT_EQ(target, htonl(0x7FFFFFFF));
    EXPECT_TRUE(Form->Editor()->WantReturns());
    EXPECT_EQ(Program->HistoryLog().OpenFileName(), HistoryFile());
    EXPECT_TRUE(Program->Session().Language().UseDefault());
    EXPECT_EQ(Form->Action(u"miPreferences")->text(), caption);
}

INSTANTIATE_TEST_SUITE_P(Ways, PreferencesCloseTest,
                         ::testing::Values(TCloseCase{"CancelButton", true}, TCloseCase{"CloseBox", false}),
                         [](const auto& row) { return std::string(row.param.Name); });

// Takes the choices through the whole way: dialog, settings, file, a new Program and the dialog
// again.
TEST_F(PreferencesProgramTest, EveryChoiceComesBackAfterARestart) {
    SeedSettings(false, true, u"Ann");
    Start();
    // Written before the dialog opens, so that its list can offer the language to Choose.
    WriteXish();
    FromMenu([&](TPreferencesDialog& d) {
        // If the dialog already showed these values, finding them after the restart would prove
        // nothing.
        EXPECT_NE(Shown(d), Changed());
        Choose(d, Changed());
        test::Click(d, d.btOK);
    });
    EXPECT_EQ(Program->PreferencesDialog().pcPref->tabText(0), QStringLiteral("Xeneral"));

    Program.reset(); // the end of the run writes the settings
    Start();
    EXPECT_EQ(Program->Net().UdpPort(), static_cast<std::uint32_t>(Port() + 1));
    EXPECT_EQ(Program->Net().BroadcastTarget(), htonl(0x7F0102FF));
    // The number joins two modifier bits, 0x4000 for Ctrl and 0x8000 for Alt, with the key's code:
    // F1 is 0x70, so F9 is 0x78.
    EXPECT_EQ(Program->ConfigStore().GetInt(ciHotKey), 0x4000 | 0x8000 | 0x78);
    FromMenu([&](TPreferencesDialog& d) {
        EXPECT_EQ(Shown(d), Changed());
        EXPECT_EQ(d.pcPref->tabText(0), QStringLiteral("Xeneral"));
        // Asked relative to its page, because isVisible would be false for any label on a tab that
        // is not in front, even one that is meant to show.
        EXPECT_FALSE(d.lblYouHaveToRestart->isVisibleTo(d.tsNetwork)) << "the new port is in use now";
        test::Click(d, d.btCancel);
    });
}

// Pictures of every tab of the dialog as the window opens it, for a person to look at.
TEST_F(PreferencesProgramTest, ScreenshotsOfTheDialogOverTheWindow) {
    SeedSettings(false, true, u"Ann");
    Start();
    ShowAndSettle();
    const QString folder = QStringLiteral(MURMEX_BINARY_DIR "/screenshots/prefs2");
    ASSERT_TRUE(QDir().mkpath(folder));
    FromToolbar([&](TPreferencesDialog& d) {
        EXPECT_EQ(d.parentWidget(), Form);
        EXPECT_TRUE(Form->frameGeometry().contains(d.frameGeometry().center())) << "centred over the window";
        // A picture taken before the window is exposed could miss its content.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // The screen as a whole: the dialog as it opens over the window.
        const QRect area = Form->frameGeometry().united(d.frameGeometry());
        // Window 0 stands for the whole screen, so the picture holds both windows as they overlap,
        // which a grab of either widget would not.
        EXPECT_TRUE(Form->screen()
                        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                        .save(folder + QStringLiteral("/over-the-window.png")));
        TypeInto(d, d.sePort, QString::number(Port() + 1)); // shows the restart label
        // Each page has to be the current one when it is grabbed; the files are numbered from
        // tab-0.png.
        for (int i = 0; i < d.pcPref->count(); ++i) {
            d.pcPref->setCurrentIndex(i);
            EXPECT_TRUE(d.grab().save(folder + QStringLiteral("/tab-%1.png").arg(i)));
        }
        test::Click(d, d.btCancel);
    });
}

} // namespace
} // namespace murmex
