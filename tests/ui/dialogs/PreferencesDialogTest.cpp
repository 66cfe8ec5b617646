// The Preferences dialog's rules: dependencies between its controls, the ways of closing it, the history
// file check, the restart label, the language choice and how spin values become settings.
#include "PreferencesFixture.h"

#include "lang/TextIds.h"
#include "platform/AnsiCodec.h"
#include "platform/Utf8.h"

#include <QGuiApplication>
#include <QPalette>
#include <tuple>

namespace murmex::test {
namespace {

using PreferencesDialogTest = PreferencesFixture;

// Drives the dialog through its controls and checks what they show and what reaches the settings
// store and the language in use. A test usually puts values into the store, opens the dialog,
// works the controls and closes it; the changes reach the store only through OK, so that is when
// stored values are read back. Spin fields accept free text, and the number behind it is rounded
// and brought into range on its way to the store. Many tests run a table of rows on one fixture,
// so what an earlier row stored stays until something sets it again.
QColor BaseOf(const QWidget* widget) {
    return widget->palette().color(QPalette::Active, QPalette::Base);
}
// Read from the Active group, as in the functions beside it, so the colours compare equal whether
// or not the widget is disabled or its window active.
QColor WindowBase() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
}
// The colour a field's background takes while it is disabled, compared with BaseOf() of the field.
QColor ButtonFace() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

using TControl = std::function<QWidget*(TPreferencesDialog&)>;
// Turns a pointer to a member of some widget class into one common function type, so a spin field
// and a label can stand in the same list. The dialog is passed in only when the function is
// called, so a table can be built before there is one.
template <class T> TControl W(T* TPreferencesDialog::*member) {
    return [member](TPreferencesDialog& d) { return d.*member; };
}

// One rule: a master check box, an optional second one, what follows the master alone and what needs both.
struct TDependencyRow {
    // Appears in failure messages only.
    const char* Name;
    QCheckBox* TPreferencesDialog::*Master;
    QCheckBox* TPreferencesDialog::*Second; // may be null
    // Enabled exactly while the master is checked, whatever the second box says.
    std::vector<TControl> FollowMaster;
    // Enabled only while both boxes are checked. A second box stands in FollowMaster itself, since
    // it can be used as soon as the master is on.
    std::vector<TControl> FollowBoth;
    // Repeats fields from the two lists above: their background is the window colour when enabled
    // and the button colour when disabled.
    std::vector<TControl> Coloured; // fields whose colour follows their state
};

TEST_F(PreferencesDialogTest, DependentControlsFollowTheirCheckBoxes) {
    using D = TPreferencesDialog;
    const TDependencyRow rows[] = {
        {"blink",
         &D::cBlink,
         nullptr,
         {W(&D::seTimesToBlink), W(&D::lblTimesToBlink)},
         {},
         {W(&D::seTimesToBlink)}},
        {"snap", &D::cSnap, nullptr, {W(&D::seThreshold), W(&D::lblThreshold)}, {}, {W(&D::seThreshold)}},
        {"tray", &D::cTrayIcon, nullptr, {W(&D::cMinimizeToTray)}, {}, {}},
        {"history",
         &D::cHistory,
         &D::cHistoryLimit,
         {W(&D::lblHistoryFileName), W(&D::edHistoryFile), W(&D::btHistoryFileSelect), W(&D::cHistoryLimit)},
         {W(&D::seFileSizeLimit)},
         {W(&D::edHistoryFile), W(&D::seFileSizeLimit)}},
        {"antiboss",
         &D::cAntiboss,
         &D::cAntibossHotkey,
         {W(&D::lblAntibossAction), W(&D::cbAntibossAction), W(&D::cAntibossHotkey)},
         {W(&D::cbAntibossHotkey)},
         {W(&D::cbAntibossAction), W(&D::cbAntibossHotkey)}},
    };
    Open();
    D& d = *Dialog;
    for (const TDependencyRow& row : rows) {
        // Bit 0 is the master and bit 1 the second box, so state 2 means master off and second on.
        for (int state = 0; state < 4; ++state) {
            const bool master = state & 1;
            const bool second = state & 2;
            // Without a second box, states 2 and 3 would only repeat 0 and 1.
            if (!row.Second && second)
                continue;
            // The second box is set while the master is on, since it is disabled otherwise.
            SetChecked(d.*row.Master, true);
            if (row.Second)
                SetChecked(d.*row.Second, second);
            // Comes last, so the state checked below is the one left by switching the master, with
            // the second box already in place.
            SetChecked(d.*row.Master, master);
            const std::string where = std::string(row.Name) + " master " + (master ? "on" : "off") +
                                      " second " + (second ? "on" : "off");
            for (const TControl& control : row.FollowMaster)
                EXPECT_EQ(control(d)->isEnabled(), master)
                    << where << " " << control(d)->objectName().toStdString();
            for (const TControl& control : row.FollowBoth)
                EXPECT_EQ(control(d)->isEnabled(), master && (!row.Second || second))
                    << where << " " << control(d)->objectName().toStdString();
            for (const TControl& control : row.Coloured)
                EXPECT_EQ(BaseOf(control(d)), control(d)->isEnabled() ? WindowBase() : ButtonFace())
                    << where << " " << control(d)->objectName().toStdString();
        }
    }
}

TEST_F(PreferencesDialogTest, OpeningAppliesTheDependenciesOfTheStoredSettings) {
    Store->SetBool(ciBlinkInactiveTabOnMsg, false);
    Store->SetBool(ciSnapEnabled, true);
    Store->SetBool(ciHistoryEnabled, true);
    // History is on but its limit is off, so the file name can be edited while the size field
    // cannot.
    Store->SetBool(ciHistoryLimited, false);
    Store->SetBool(ciAntibossEnabled, false);
    // A dependent box stored as on under a master that is off. It must open ticked but disabled,
    // as must cMinimizeToTray below.
    Store->SetBool(ciAntibossHotkeyEnabled, true);
    Store->SetBool(ciTrayIconEnabled, false);
    Store->SetBool(ciMinimizeToTray, true);
    Open();
    EXPECT_FALSE(Dialog->seTimesToBlink->isEnabled());
    EXPECT_TRUE(Dialog->seThreshold->isEnabled());
    EXPECT_TRUE(Dialog->edHistoryFile->isEnabled());
    EXPECT_FALSE(Dialog->seFileSizeLimit->isEnabled());
    EXPECT_FALSE(Dialog->cAntibossHotkey->isEnabled());
    EXPECT_TRUE(Dialog->cAntibossHotkey->isChecked());
    EXPECT_FALSE(Dialog->cbAntibossHotkey->isEnabled());
    EXPECT_FALSE(Dialog->cMinimizeToTray->isEnabled());
    EXPECT_TRUE(Dialog->cMinimizeToTray->isChecked());
}

TEST_F(PreferencesDialogTest, CheckingHistoryWithABlankNameProposesTheDefault) {
    Store->SetBool(ciHistoryEnabled, false);
    Store->SetStr(ciHistoryFileName, u"  ");
    Open();
    // Opening shows the blank name as it is stored; the default is proposed only once the box is
    // ticked.
    EXPECT_EQ(Dialog->edHistoryFile->text(), QStringLiteral("  "));
    Tick(Dialog->cHistory);
    EXPECT_EQ(Dialog->edHistoryFile->text().toStdString(), Log.DefaultHistoryFile());
    // Spells out the path the log builds from the nick, so that the comparison above is not merely
    // one of the log with itself.
    EXPECT_EQ(Log.DefaultHistoryFile(), Dir.Path() + "/History/Ann.history");

    // Leaving the field blank puts the default back; entering it selects the whole name.
    TypeInto(Dialog->edHistoryFile, QStringLiteral(" "));
    // Moving the focus elsewhere is what makes the history field notice that it was left blank.
    Dialog->edIP->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Dialog->edHistoryFile->text().toStdString(), Log.DefaultHistoryFile());
    Dialog->edHistoryFile->setFocus(Qt::TabFocusReason);
    // Lets events still in the queue run before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(Dialog->edHistoryFile->selectedText(), Dialog->edHistoryFile->text());
}

TEST_F(PreferencesDialogTest, ShowsEveryStoredSetting) {
    // The modifiers are high bits over the key's code: 0x4000 shows as Ctrl and 0x2000 as Shift.
    // The text has its own order, with Shift first.
    Store->SetInt(ciHotKey, 0x4000 | 0x2000 | 'Q');
    // The number is the position in the list, counted from 0.
    Store->SetInt(ciSendKey, 2);
    Store->SetBool(ciSaveSettings, false);
    // Negative counts are in range for this field and must come through unchanged.
    Store->SetInt(ciBlinkTabCount, -7);
    Store->SetInt(ciSnapThreshold, 50); // beyond the field's range
    Store->SetStr(ciBroadcastIp, u"10.1.2.255");
    Store->SetInt(ciUdpPort, 7001);
    Store->SetInt(ciHistoryFsizeLimit, 1234);
    Store->SetStr(ciHistoryFileName, u"/x/y.history");
    Store->SetInt(ciAntibossAction, 1);
    Store->SetInt(ciAntibossHotkey, 2);
    // The name and the limit are still shown with history off, though their fields are disabled.
    Store->SetBool(ciHistoryEnabled, false);
    Open();
    EXPECT_EQ(Dialog->hkAppHotkey->text(), QStringLiteral("Shift+Ctrl+Q"));
    EXPECT_EQ(Dialog->cbSendMsgKey->currentText(), QStringLiteral("<Ctrl>"));
    EXPECT_FALSE(Dialog->cSaveUserSettings->isChecked());
    // Text() includes the suffix after the number, which is a single blank where the field has no
    // unit and " Kb" for the file size.
    EXPECT_EQ(Dialog->seTimesToBlink->Text(), QStringLiteral("-7 "));
    EXPECT_EQ(Dialog->seThreshold->Text(), QStringLiteral("30 "));
    EXPECT_EQ(Dialog->edIP->text(), QStringLiteral("10.1.2.255"));
    EXPECT_EQ(Dialog->sePort->Text(), QStringLiteral("7001 "));
    EXPECT_EQ(Dialog->seFileSizeLimit->Text(), QStringLiteral("1234 Kb"));
    EXPECT_EQ(Dialog->edHistoryFile->text(), QStringLiteral("/x/y.history"));
    EXPECT_EQ(Dialog->cbAntibossAction->currentText(), QStringLiteral("Minimize chat to taskbar"));
    EXPECT_EQ(Dialog->cbAntibossHotkey->currentText(), QStringLiteral("<Pause>"));
    EXPECT_EQ(Dialog->PageAt(Dialog->pcPref->currentIndex()), Dialog->tsGeneral);

    // OK without a single edit: the 50 that was shown as 30 is now stored as 30, while -7 lies in
    // range and stays.
    Click(Dialog->btOK);
    EXPECT_EQ(Store->GetInt(ciSnapThreshold), 30);
    EXPECT_EQ(Store->GetInt(ciBlinkTabCount), -7);
}

TEST_F(PreferencesDialogTest, CancelEscapeAndTheCloseBoxChangeNothing) {
    // Gives the language list a second row, so that there is another language to pick and then not
    // get.
    WriteLanguage("fr.lng", {{0, u"Fran\u00e7ais"}, {1, u"France"}});
    enum { kCancel, kEscape, kCloseBox };
    for (int way : {kCancel, kEscape, kCloseBox}) {
        Open();
        // Taken after Open(), so it compares only what the edits and the closing did.
        const auto before = Snapshot(*Store);
        TPreferencesDialog& d = *Dialog;
        // Every control changed.
        d.hkAppHotkey->SetValue(0x8000 | 'K');
        d.cbSendMsgKey->setCurrentIndex(1);
        Tick(d.cSaveUserSettings);
        Tick(d.cBlink);
        TypeInto(d.seTimesToBlink, QStringLiteral("44"));
        Tick(d.cSnap);
        Tick(d.cMoveInsideDesktop);
        Tick(d.cNotify);
        Tick(d.cTrayIcon);
        Tick(d.cMinimizeToTray);
        TypeInto(d.edIP, QStringLiteral("10.0.0.255"));
        TypeInto(d.sePort, QStringLiteral("8000"));
        TypeInto(d.seFileSizeLimit, QStringLiteral("999"));
        Tick(d.cHistoryLimit);
        TypeInto(d.edHistoryFile, QStringLiteral("/nowhere/x"));
        // Comes after the limit and the name. If this tick turns history off, those controls are
        // disabled, and a disabled check box ignores clicks.
        Tick(d.cHistory);
        d.cbAntibossAction->setCurrentIndex(2);
        d.cbAntibossHotkey->setCurrentIndex(1);
        Tick(d.cAntibossHotkey);
        Tick(d.cAntiboss);
        d.lbLanguage->setCurrentRow(1);

        switch (way) {
        case kCancel:
            Click(d.btCancel);
            break;
        case kEscape:
            // Sent to a control and not to the dialog, so the key has to travel up from the child
            // as it would for a user.
            QTest::keyClick(d.cbSendMsgKey, Qt::Key_Escape);
            break;
        case kCloseBox:
            d.close();
            break;
        }
        EXPECT_FALSE(d.isVisible()) << way;
        EXPECT_EQ(Snapshot(*Store), before) << way;
        EXPECT_FALSE(d.SettingsStored()) << way;
        // The language is not part of the snapshot, so it is checked by itself: row 1 was
        // selected, yet the built-in texts stay in use.
        EXPECT_TRUE(Lang.UseDefault()) << way;
        EXPECT_NE(d.result(), QDialog::Accepted) << way;
    }
}

TEST_F(PreferencesDialogTest, ExecuteTellsOkFromCancel) {
    for (bool ok : {true, false}) {
        // Queued first because Execute() returns only when the dialog closes; the click comes from
        // the event loop it runs.
        QTimer::singleShot(0, Dialog.get(), [&] { Click(ok ? Dialog->btOK : Dialog->btCancel); });
        EXPECT_EQ(Dialog->Execute(), ok);
        // OK runs first and Cancel second on the same dialog, so the flag must also fall back to
        // false on a new opening.
        EXPECT_EQ(Dialog->SettingsStored(), ok);
    }
}

TEST_F(PreferencesDialogTest, UnusableHistoryFileKeepsTheDialogOpenOnTheHistoryTab) {
    Open();
    // The folder does not exist, so no file can be created there. The tags in the name show
    // whether the message is displayed as plain text.
    const QString name = QString::fromStdString(Dir.Path() + "/no such folder/<b>x</b>.history");
    TypeInto(Dialog->edHistoryFile, name);
    SetChecked(Dialog->cHistory, true);
    // Moves page and focus away from the history field, so finding both back there later is the
    // dialog's doing.
    Dialog->pcPref->setCurrentIndex(Dialog->PageIndex(Dialog->tsGeneral));
    Dialog->cbSendMsgKey->setFocus();
    const auto before = Snapshot(*Store);

    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
    // The warning is modal and the click on OK returns only after it closes, so its reader is
    // queued beforehand. Everything needed is copied out, as the box may be gone by the time the
    // checks run.
    QTimer::singleShot(0, Dialog.get(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textFormat();
        buttons = static_cast<int>(box->buttons().size());
        EXPECT_EQ(box->parentWidget(), Dialog.get());
        box->button(QMessageBox::Ok)->click();
    });
    Click(Dialog->btOK);

    EXPECT_EQ(caption, QStringLiteral("Incorrect File Name"));
    EXPECT_EQ(text,
              QStringLiteral("Incorrect history file name\n") + name + QStringLiteral("\nPlease reenter"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    // With automatic detection Qt could take the tags in the file name for markup and hide them.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->PageAt(Dialog->pcPref->currentIndex()), Dialog->tsHistory);
    EXPECT_EQ(Dialog->focusWidget(), Dialog->edHistoryFile);
    EXPECT_FALSE(Dialog->SettingsStored());
    EXPECT_EQ(Snapshot(*Store), before);
    // Checking the name must not create the folder it lacks.
    EXPECT_FALSE(std::filesystem::exists(Dir.Path() + "/no such folder"));

    // A usable name then goes through; one the check created for itself is gone again.
    const std::string usable = Dir.File("fresh.history");
    Dialog->edHistoryFile->setText(QString::fromStdString(usable));
    Click(Dialog->btOK);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Store->GetStr(ciHistoryFileName), QString::fromStdString(usable).toStdU16String());
    EXPECT_FALSE(std::filesystem::exists(usable));
}

TEST_F(PreferencesDialogTest, WithHistoryOffAnyNameIsStoredAsTyped) {
    Open();
    // The name field can be typed in only while history is on, so the box is ticked for the typing
    // and cleared again before OK.
    SetChecked(Dialog->cHistory, true);
    TypeInto(Dialog->edHistoryFile, QStringLiteral(" /no/such/folder/ nonsense "));
    SetChecked(Dialog->cHistory, false);
    Click(Dialog->btOK);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_FALSE(Store->GetBool(ciHistoryEnabled));
    // Neither the file check nor any trimming applies with history off: the blanks at both ends
    // and the missing folder are stored as they are.
    EXPECT_EQ(Store->GetStr(ciHistoryFileName), u" /no/such/folder/ nonsense ");
}

TEST_F(PreferencesDialogTest, BrowseButtonTakesWhatTheChooserAccepted) {
    std::string offered;
    std::optional<std::string> answer = Dir.File("chosen.history");
    Open();
    // Takes answer by reference, so the assignment further down changes what the second click
    // gets.
    Dialog->ChooseHistoryFileName = [&](const THistoryFileChoice& choice) {
        offered = choice.InitialName;
        return answer;
    };
    SetChecked(Dialog->cHistory, true);
    Dialog->edHistoryFile->setText(QStringLiteral("/before.history"));
    Click(Dialog->btHistoryFileSelect);
    // The chooser starts from the field's present text, which was never stored.
    EXPECT_EQ(offered, "/before.history");
    EXPECT_EQ(Dialog->edHistoryFile->text().toStdString(), Dir.File("chosen.history"));

    answer = "/no/such/folder/x.history"; // the log refuses it and keeps the name it was given
    Click(Dialog->btHistoryFileSelect);
    // The refused path leaves the name from the first choice in the field, not the
    // "/before.history" from earlier.
    EXPECT_EQ(Dialog->edHistoryFile->text().toStdString(), Dir.File("chosen.history"));
}

struct TPortRow {
    // The port the running program uses, handed to Restart().
    int Opened;
    // The port setting as the dialog finds it. It differs from Opened when the port was changed
    // after the start.
    int Stored;
    const char* Typed; // null: nothing typed
    bool Shown;
};

// The typed number is rounded before it is compared with the port in use. With 9567 in use,
// "9567.4" gives 9567 and no label, while the tie "9567.5" goes to the even 9568 and shows it.
// With 9568 in use, "9568.5" goes back to 9568, so nothing is shown.
TEST_F(PreferencesDialogTest, RestartLabelComparesWithThePortInUse) {
    const TPortRow rows[] = {
        {9567, 9567, nullptr, false}, {9567, 9568, nullptr, true}, // changed in an earlier opening
        {9567, 9567, "9568", true},   {9567, 9568, "9567", false},   {9567, 9567, "9567.4", false},
        {9567, 9567, "9566.5", true}, {9568, 9568, "9568.5", false}, {9567, 9567, "9567.5", true},
        {9567, 9567, "1e300", true},  {9567, 9567, "x", true}, // not a number: the default number, 0
    };
    for (const TPortRow& row : rows) {
        Store->SetInt(ciUdpPort, row.Stored);
        Store->SaveAll();
        // Sets the port in use separately from the one just stored, so that the two can differ.
        Restart(row.Opened);
        Open();
        if (row.Typed) {
            ShowPageOf(Dialog->sePort);
            Dialog->sePort->SetText(QString::fromUtf8(row.Typed));
        }
        // Asks whether the label would show if its page did. Rows with nothing typed never turn to
        // the Network page, where isVisible() would be false in any case.
        EXPECT_EQ(Dialog->lblYouHaveToRestart->isVisibleTo(Dialog->tsNetwork), row.Shown)
            << row.Opened << " " << row.Stored << " " << (row.Typed ? row.Typed : "");
    }
}

// The visible label of a page that shows exactly this text; nullptr when there is none.
const QLabel* LabelShowing(const QWidget* page, const QString& text) {
    // Searches at any depth and returns the first match, so a test can find a line by its wording
    // without knowing which label carries it.
    for (const QLabel* label : page->findChildren<QLabel*>())
        if (label->isVisibleTo(page) && label->text() == text)
            return label;
    return nullptr;
}

struct TWirePortRow {
    // Also passed to Restart(), so that the port in use and the stored one agree at the start of a
    // row.
    int Stored;
    const char* Typed; // null: nothing typed
    const char* Line;  // what the Network tab says of the port
};

// The setting's value is the port's bytes in memory order, so the port a firewall rule must open is
// another: the tab names it beside the field, for the value OK would store, as it is typed.
TEST_F(PreferencesDialogTest, NetworkTabShowsThePortOnTheWireAsItIsTyped) {
    // The two bytes change places: 9567 is 0x255F, which swapped is 0x5F25, or 24357, and swapping
    // again gives 9567 back. 65535 has two equal bytes and stays the same. Text that is no number
    // counts as 0 and is raised to 7000, the lowest value the field takes.
    const TWirePortRow rows[] = {
        {9567, nullptr, "9567 — UDP port 24357 on the network"},
        {24357, nullptr, "24357 — UDP port 9567 on the network"},
        {9567, "9568", "9568 — UDP port 24613 on the network"},
        {9567, "7000.5", "7000 — UDP port 22555 on the network"}, // rounded half to even, as stored
        {9567, "1e6", "65535 — UDP port 65535 on the network"},   // brought into range, as stored
        {9567, "x", "7000 — UDP port 22555 on the network"},
    };
    for (const TWirePortRow& row : rows) {
        SCOPED_TRACE(row.Typed ? row.Typed : std::to_string(row.Stored));
        Store->SetInt(ciUdpPort, row.Stored);
        Store->SaveAll();
        Restart(row.Stored);
        Open();
        if (row.Typed)
            TypeInto(Dialog->sePort, QString::fromUtf8(row.Typed));
        const QLabel* line = LabelShowing(Dialog->tsNetwork, QString::fromUtf8(row.Line));
        ASSERT_NE(line, nullptr);
        // Under the port's column, ending where the field ends, above the code page.
        EXPECT_GT(line->y(), Dialog->btDefPort->geometry().bottom());
        EXPECT_EQ(line->geometry().right(), Dialog->sePort->geometry().right());
        EXPECT_LT(line->geometry().bottom(), Dialog->lblCodePage->y());
    }
    // The dialog is still open from the last row with 7000 in effect, so the line must also follow
    // a change made by the button and not by typing.
    Click(Dialog->btDefPort);
    EXPECT_NE(LabelShowing(Dialog->tsNetwork, QStringLiteral("9567 — UDP port 24357 on the network")),
              nullptr);
}

// The restart note says which port the socket keeps until then, as the network sees it.
TEST_F(PreferencesDialogTest, RestartNoteNamesThePortKeptUntilTheRestart) {
    // 8123 is 0x1FBB, swapped 0xBB1F, or 47903. The extension's port is the next number on the
    // wire, 47904, so the one is added after the swap.
    for (const auto& [opened, wire, ext] :
         {std::tuple{9567, "24357", "24358"}, std::tuple{8123, "47903", "47904"}}) {
        Store->SetInt(ciUdpPort, opened);
        Store->SaveAll();
        Restart(opened);
        Open();
        // Any port other than the one in use would bring up the note. Its text must still name the
        // port in use and not this one.
        TypeInto(Dialog->sePort, QStringLiteral("12000"));
        ASSERT_TRUE(Dialog->lblYouHaveToRestart->isVisible());
        EXPECT_EQ(
            Dialog->lblYouHaveToRestart->text(),
            QStringLiteral("You have to restart program to enable UDP port settings\nUntil the restart the "
                           "chat stays on UDP port ") +
                QLatin1String(wire) +
                QStringLiteral(".\nUntil the restart the extension stays on UDP port ") + QLatin1String(ext) +
                u'.');
    }
}

// One opening of the dialog: the page the session runs on, the setting it finds, what the user
// picks and what OK leaves in the store.
struct TCodePageRow {
    int InUse; // the page the session chose at start; 0: the locale's
    // The page number as set, or 0 for the automatic choice.
    int Stored;
    int Chosen; // -1: nothing chosen
    int StoredAfter;
};

// A new page applies as the dialog closes: whatever is chosen, nothing on the tab asks for a restart.
TEST_F(PreferencesDialogTest, CodePageChoiceStoresThePageAndNeedsNoRestart) {
    const int locale = LocaleAnsiCodePage();
    // A page certain to differ from the locale's: 1250 where the locale has 1251, otherwise 1251.
    const int other = locale == 1251 ? 1250 : 1251;
    // Picking the locale's own page stores its number and not 0, so it stays fixed. 437 is not in
    // the list: the dialog falls back to the automatic entry, and OK then stores 0 though nothing
    // was chosen.
    const TCodePageRow rows[] = {
        {0, 0, -1, 0},          {0, 0, other, other}, {other, other, 0, 0}, {other, other, -1, other},
        {0, 0, locale, locale}, {0, 437, -1, 0},
    };
    for (const TCodePageRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.InUse) + " " + std::to_string(row.Stored) + " " +
                     std::to_string(row.Chosen));
        CodePage.Choose(row.InUse);
        Store->SetInt(ciCodePage, row.Stored);
        Store->SaveAll();
        Restart();
        Open();
        if (row.Chosen >= 0) {
            ShowPageOf(Dialog->cbCodePage);
            Dialog->cbCodePage->setFocus();
            // The signed distance between the two entries. Going from index 0 to index 7 takes
            // seven presses of Down, and the way back seven of Up.
            const int steps = Dialog->cbCodePage->findData(row.Chosen) - Dialog->cbCodePage->currentIndex();
            for (int i = 0; i < std::abs(steps); ++i)
                QTest::keyClick(Dialog->cbCodePage, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        // Looks at the labels by their wording and not by name, so a restart note under any label
        // of the page would be caught.
        for (const QLabel* label : Dialog->tsNetwork->findChildren<QLabel*>())
            EXPECT_FALSE(label->isVisibleTo(Dialog->tsNetwork) &&
                         label->text().contains(QStringLiteral("restart"), Qt::CaseInsensitive))
                << label->objectName().toStdString() << ": " << label->text().toStdString();
        Click(Dialog->btOK);
        EXPECT_EQ(Store->GetInt(ciCodePage), row.StoredAfter);
    }
}

// Every page of the list by its number and its name; automatic names the locale's.
TEST_F(PreferencesDialogTest, CodePageListNamesEveryPage) {
    const std::pair<int, const char*> named[] = {
        {874, "874 — Thai"},
        {932, "932 — Japanese"},
        {936, "936 — Simplified Chinese"},
        {949, "949 — Korean"},
        {950, "950 — Traditional Chinese"},
        {1250, "1250 — Central European"},
        {1251, "1251 — Cyrillic"},
        {1252, "1252 — Western European"},
        {1253, "1253 — Greek"},
        {1254, "1254 — Turkish"},
        {1255, "1255 — Hebrew"},
        {1256, "1256 — Arabic"},
        {1257, "1257 — Baltic"},
        {1258, "1258 — Vietnamese"},
    };
    Open();
    QComboBox* list = Dialog->cbCodePage;
    // The fourteen pages named above and the automatic entry, which comes first and carries 0.
    ASSERT_EQ(list->count(), 15);
    EXPECT_EQ(list->itemData(0).toInt(), 0);
    for (const auto& [page, text] : named) {
        // At least 1, because index 0 is the automatic entry; a page that is missing gives -1 and
        // fails here too.
        ASSERT_GE(list->findData(page), 1) << page;
        EXPECT_EQ(list->itemText(list->findData(page)), QString::fromUtf8(text));
    }
    // The automatic entry wraps the full name of the locale's page: with 1252 it reads "Automatic
    // (1252 — Western European)".
    EXPECT_EQ(list->itemText(0),
              QStringLiteral("Automatic (") + list->itemText(list->findData(LocaleAnsiCodePage())) + u')');
    // The list is as wide as its longest name.
    EXPECT_GE(list->width(), list->sizeHint().width());
}

TEST_F(PreferencesDialogTest, DefaultButtonsPutBackAddressAndPort) {
    Open();
    TypeInto(Dialog->sePort, QStringLiteral("12000"));
    EXPECT_TRUE(Dialog->lblYouHaveToRestart->isVisible());
    Click(Dialog->btDefPort);
    EXPECT_EQ(Dialog->sePort->Text(), QStringLiteral("9567 "));
    // The default is also the port in use here, so the note disappears with the return to it.
    EXPECT_FALSE(Dialog->lblYouHaveToRestart->isVisible());

    TypeInto(Dialog->edIP, QStringLiteral("10.0.0.300"));
    Click(Dialog->btOK);
    EXPECT_EQ(Store->GetStr(ciBroadcastIp), u"10.0.0.300"); // the apply pass checks it, not the dialog
    // The OK above closed the dialog. It is opened again, with the unusable address now in the
    // store, to show that the button replaces it.
    Open();
    Click(Dialog->btDefIP);
    EXPECT_EQ(Dialog->edIP->text(), QStringLiteral("255.255.255.255"));
}

TEST(PreferencesRounding, HalvesGoToTheEvenNeighbour) {
    // Each half here is exact in binary, so these are true ties: 1.5 and 2.5 both give 2, and
    // 9567.5 gives 9568. Rounding halves up or away from zero would fail on 2.5, and the negative
    // rows show that the sign makes no difference.
    const std::pair<double, int> rows[] = {{0.5, 0}, {1.5, 2}, {2.5, 2},       {-0.5, 0},  {-1.5, -2},
                                           {2.4, 2}, {2.6, 3}, {9567.5, 9568}, {-2.5, -2}, {7.0, 7}};
    for (const auto& [value, rounded] : rows)
        EXPECT_EQ(TPreferencesDialog::RoundHalfEven(value), rounded) << value;
}

// Pairs a spin field with the id of its setting, the text typed and the number expected in the
// store.
struct TStoredSpinRow {
    TFloatSpinEdit* TPreferencesDialog::*Spin;
    int Id;
    const char* Typed;
    int Stored;
};

// A tie goes to the even neighbour, so "12.5" is stored as 12 and "13.5" as 14. Values outside the
// range go to its nearer end: "99" becomes 30, and a lone "-" counts as 0 and is raised to 5.
// Exponents are read as numbers, so "2.5e3" is 2500.
TEST_F(PreferencesDialogTest, SpinValuesAreStoredRoundedAndInRange) {
    using D = TPreferencesDialog;
    // Typed and confirmed with Enter, so the field is never left before the value is stored.
    const TStoredSpinRow rows[] = {
        {&D::seThreshold, ciSnapThreshold, "12.5", 12},
        {&D::seThreshold, ciSnapThreshold, "13.5", 14},
        {&D::seThreshold, ciSnapThreshold, "99", 30},
        {&D::seThreshold, ciSnapThreshold, "-", 5},
        {&D::seTimesToBlink, ciBlinkTabCount, "-100.5", -100},
        {&D::seTimesToBlink, ciBlinkTabCount, "0.5", 0},
        {&D::sePort, ciUdpPort, "1e6", 65535},
        {&D::sePort, ciUdpPort, "8000.5", 8000},
        {&D::seFileSizeLimit, ciHistoryFsizeLimit, "2.5e3", 2500},
    };
    Store->SetBool(ciHistoryEnabled, false);
    for (const TStoredSpinRow& row : rows) {
        Open();
        SetChecked(Dialog->cBlink, true);
        SetChecked(Dialog->cSnap, true);
        SetChecked(Dialog->cHistory, true);
        SetChecked(Dialog->cHistoryLimit, true);
        // History was on only so that its limit box could be ticked. It goes off again because OK
        // checks the history file while it is on, and most rows supply no name for it.
        SetChecked(Dialog->cHistory, false);
        // The size field is enabled only with history and its limit both on, so this row does need
        // history, and with it a name that passes the check.
        if (row.Spin == &D::seFileSizeLimit) {
            SetChecked(Dialog->cHistory, true);
            Dialog->edHistoryFile->setText(QString::fromStdString(Dir.File("ok.history")));
        }
        TypeInto((*Dialog).*row.Spin, QString::fromUtf8(row.Typed));
        // The key goes to the line edit inside the spin field, where the typing took place.
        QTest::keyClick(((*Dialog).*row.Spin)->Edit(), Qt::Key_Return);
        EXPECT_FALSE(Dialog->isVisible()) << row.Typed;
        EXPECT_EQ(Store->GetInt(row.Id), row.Stored) << row.Typed;
    }
}

TEST_F(PreferencesDialogTest, LanguageListSelectsTheFileInUse) {
    const std::string french =
        WriteLanguage("fr.lng", {{0, u"Fran\u00e7ais"}, {1, u"France"}, {45, u"G\u00e9n\u00e9ral"}});
    const std::string german = WriteLanguage("de.lng", {{0, u"Deutsch"}, {1, u"Deutschland"}});
    WriteLanguage("broken.lng", {{0, u"No note"}}); // not listed: it has no text 1

    Open();
    // The built-in language and the two usable files. German stands before French though it was
    // written later, so the order does not come from the order of writing.
    ASSERT_EQ(Dialog->lbLanguage->count(), 3);
    EXPECT_EQ(Dialog->lbLanguage->item(0)->text(), QStringLiteral("English (default)"));
    EXPECT_EQ(Dialog->lbLanguage->item(1)->text(), QStringLiteral("Deutsch (Deutschland)"));
    EXPECT_EQ(Dialog->lbLanguage->currentRow(), 0);

    Dialog->lbLanguage->setCurrentRow(2);
    Click(Dialog->btOK);
    EXPECT_TRUE(Dialog->SettingsStored());
    EXPECT_EQ(Lang.CurrentPath(), french);
    // The file's own text 45 is in use, so the language was really loaded and not just noted as
    // chosen.
    EXPECT_EQ(Lang.GetLangText(45), u"G\u00e9n\u00e9ral");

    Open();
    // The selection is made from the language in use: the file loaded by the last OK is row 2
    // again.
    EXPECT_EQ(Dialog->lbLanguage->currentRow(), 2);
    EXPECT_EQ(Dialog->lbLanguage->selectedItems().size(), 1);
    Dialog->lbLanguage->setCurrentRow(0);
    Click(Dialog->btOK);
    EXPECT_TRUE(Lang.UseDefault());

    // A file in use from elsewhere matches no entry: nothing is selected, and OK goes back to the built-in
    // texts.
    const std::string outside = Dir.File("outside.lng");
    // Same contents as the listed German file and so the same display name; only the path differs.
    // The list must go by the path and select nothing.
    std::filesystem::copy_file(german, outside);
    ASSERT_TRUE(Lang.LoadLanguage(outside));
    Open();
    EXPECT_TRUE(Dialog->lbLanguage->selectedItems().isEmpty());
    Click(Dialog->btOK);
    EXPECT_TRUE(Lang.UseDefault());
}

// What happens to the chosen language file between selecting it and clicking OK, and whether the
// choice survives.
struct TVanishRow {
    const char* Name;
    bool Remove;       // the chosen file is deleted
    bool AddEarlier;   // a file sorting before it appears
    bool Renamed;      // its display name changes
    bool BuiltInAfter; // the program ends up on the built-in texts
};

// A selection holds only if the list still has the same entry in the same place. With "a.lng"
// added, row 1 is another language and the chosen one has moved to row 2; the dialog then goes to
// the built-in texts and does not load either. A changed display name has the same effect although
// the path is unchanged.
TEST_F(PreferencesDialogTest, ALanguageFileThatChangedOrVanishedFallsBackToTheBuiltInTexts) {
    const TVanishRow rows[] = {
        {"unchanged", false, false, false, false},
        {"removed", true, false, false, true},
        {"another before it", false, true, false, true},
        {"renamed inside", false, false, true, true},
    };
    for (const TVanishRow& row : rows) {
        // The "unchanged" row leaves its file in use and another row leaves an extra file, so the
        // language and the folder are reset before the dialog opens.
        Lang.UseDefaultLanguage();
        std::filesystem::remove_all(Dir.Path() + "/Language");
        std::filesystem::create_directories(Dir.Path() + "/Language");
        const std::string path = WriteLanguage("m.lng", {{0, u"Mine"}, {1, u"note"}});
        Open();
        // Row 0 is the built-in language, so the single file is row 1. The folder changes only
        // after this choice, while the dialog is open.
        Dialog->lbLanguage->setCurrentRow(1);
        if (row.Remove)
            std::filesystem::remove(path);
        if (row.AddEarlier)
            WriteLanguage("a.lng", {{0, u"Earlier"}, {1, u"note"}});
        if (row.Renamed)
            WriteLanguage("m.lng", {{0, u"Other"}, {1, u"note"}});
        Click(Dialog->btOK);
        EXPECT_EQ(Lang.UseDefault(), row.BuiltInAfter) << row.Name;
        // The path is compared only when the file was kept, since the built-in texts come from no
        // file.
        if (!row.BuiltInAfter) {
            EXPECT_EQ(Lang.CurrentPath(), path) << row.Name;
        }
    }
}

TEST_F(PreferencesDialogTest, HotKeyFieldStoresTheCombinationPressed) {
    Open();
    Dialog->hkAppHotkey->setFocus();
    // Pressed as a real key with its modifiers, not set as a value, so the field has to build the
    // number itself.
    QTest::keyClick(Dialog->hkAppHotkey, Qt::Key_F7, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Dialog->hkAppHotkey->text(), QStringLiteral("Ctrl+Alt+F7"));
    Click(Dialog->btOK);
    // Ctrl, Alt and the code of F7 combined: 0xC076, or 49270.
    EXPECT_EQ(Store->GetInt(ciHotKey), 0x4000 | 0x8000 | 0x76);
}

TEST_F(PreferencesDialogTest, CaptionsComeFromTheLanguage) {
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Murmex Chat Preferences"));
    const char* const tabs[] = {"General", "View", "Network", "History", "Antiboss", "Language"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Dialog->pcPref->tabText(i), QLatin1String(tabs[i])) << i;
    // Returns "T" and the number asked for, so a caption shows which text it came from. The dialog
    // was not opened: its captions are set earlier and can be replaced while it is hidden.
    Dialog->ApplyTexts([](int number) { return u"T" + QString::number(number).toStdU16String(); });
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("T44"));
    EXPECT_EQ(Dialog->pcPref->tabText(5), QStringLiteral("T50"));
    EXPECT_EQ(Dialog->cHistory->text(), QStringLiteral("T39"));
    EXPECT_EQ(Dialog->lblYouHaveToRestart->text(),
              QStringLiteral("T63\nT%1\nT%2").arg(kTextPortUntilRestart).arg(kTextExtPortUntilRestart));
    EXPECT_EQ(Dialog->lblExtPort->text(), QStringLiteral("T%1").arg(kTextExtPortField));
    EXPECT_EQ(Dialog->cExtPortAuto->text(), QStringLiteral("T%1").arg(kTextExtPortAutomatic));
    // Only the end is compared, as the line begins with the port number in the field.
    EXPECT_TRUE(Dialog->lblWirePort->text().endsWith(QStringLiteral(" \u2014 T%1").arg(kTextWirePort)))
        << Dialog->lblWirePort->text().toStdString();
    EXPECT_EQ(Dialog->lblExtensionPort->text(), QStringLiteral("T%1").arg(kTextExtensionPort));
    // The page names have consecutive text numbers in the order of the pages. 1251 is the seventh,
    // after 874, 932, 936, 949, 950 and 1250, hence the 6.
    EXPECT_EQ(Dialog->cbCodePage->itemText(Dialog->cbCodePage->findData(1251)),
              QStringLiteral("1251 \u2014 T%1").arg(kTextCodePageNameFirst + 6));
    EXPECT_EQ(Dialog->cbCodePage->itemText(0), QStringLiteral("T%1").arg(kTextCodePageAutomatic));
    EXPECT_EQ(Dialog->cbAntibossAction->itemText(2), QStringLiteral("T69"));
    EXPECT_EQ(Dialog->cbSendMsgKey->itemText(0), QStringLiteral("<Ctrl>+<Enter>")); // fixed texts
    EXPECT_EQ(Dialog->cbAntibossHotkey->itemText(1), QStringLiteral("<F12>"));
    EXPECT_EQ(Dialog->btCancel->text(), QStringLiteral("T72"));
}

} // namespace
} // namespace murmex::test
