// The nick dialog, shown offscreen and driven with real key and mouse events.
#include "ui/dialogs/NickDialog.h"
#include "ui/dialogs/DialogHelpers.h"

#include "platform/CodePageInUse.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <tuple>

namespace murmex {
namespace {

// The settings in a store in memory, as a user's earlier run left them.
struct TStoredNickSettings {
    // The values go in through Settings and can be read back by id from Store, since Settings is
    // built over that same store. A test that needs other values sets them before Open(), because
    // the dialog loads what it shows when it is shown, not when it is built.
    TStoredNickSettings() {
        Settings.Nick.UserName.Set(u"Quib");
        Settings.Nick.UserGender.Set(0);
        Settings.History.Enabled.Set(true);
        Settings.History.FileName.Set(u"/home/q/Quib.history");
        Settings.Nick.SaveSettings.Set(true);
        // Typing reaches OnShowNick only with this on;
        // StatusBarNickFollowsTypingOnlyWhenSwitchedOn turns it off again.
        Settings.Nick.ShowNicAtStatusbar.Set(true);
        // With the first-run flag set, the stored "Quib" would be taken for the built-in nick and
        // the login name shown instead, so tests that expect "Quib" need it off.
        Settings.Nick.FirstRun.Set(false);
    }
    // Everything the dialog may write, to tell whether it wrote anything.
    auto Written() const {
        // Read by id from the store and not through Settings. Two of these tuples compare equal
        // only if all five values match, so one comparison before and after shows that nothing was
        // written.
        return std::make_tuple(Store.GetStr(ciUserName), Store.GetInt(ciUserGender),
                               Store.GetBool(ciHistoryEnabled), Store.GetStr(ciHistoryFileName),
                               Store.GetBool(ciSaveSettings));
    }
    // The order of the three members matters: Store is built with CodePage and Settings with
    // Store, and members are constructed in the order they are declared.
    TCodePageInUse CodePage;
    TConfigStore Store{"/nonexistent/settings.reg", CodePage};
    TSettings Settings{Store};
};

// Builds one dialog for each test over the settings in Stored, with the history hooks, the beep
// and the status bar replaced by lambdas that answer with fixed paths or record the call. The
// dialog is built but not shown, so a test can still change Stored and then call Open().
class NickDialogTest : public ::testing::Test {
protected:
    NickDialogTest() {
        TNickHistoryHooks hooks;
        // Builds the name from the nick it is handed, while the next hook takes the stored nick.
        // The two give different paths once the field and the store disagree, which lets the tests
        // tell which one the dialog asked.
        hooks.HistoryFileForNick = [](const QString& nick) { return "/data/History/" + nick + ".history"; };
        hooks.DefaultHistoryFile = [this] {
            return "/data/History/" + QString::fromStdU16String(Stored.Settings.Nick.UserName()) + ".history";
        };
        // Stands in for the file chooser without opening a window: it notes the name it was
        // offered and answers with ChooserGives.
        hooks.ChooseHistoryFile = [this](const QString& current) {
            ChooserGot = current;
            return ChooserGives;
        };
        // The dialog has no parent, so the unique_ptr alone owns it. The size is the one
        // LayoutFollowsTheGrid expects of the OK button.
        Dialog = std::make_unique<TNickDialog>(Stored.Settings.Nick, Stored.Settings.History, hooks, Codec(),
                                               QSize(92, 24), nullptr);
        Dialog->Beep = [this] { ++Beeps; };
        Dialog->OnShowNick = [this](const QString& nick) { StatusNick = nick; };
    }
    // The dialog goes first because its callbacks write to StatusNick, ChooserGot and Beeps. Left
    // to the member order, the strings declared after Dialog would be destroyed before it, and a
    // callback during its destruction would touch dead objects.
    ~NickDialogTest() override { Dialog.reset(); }

    // Looks the widget up by object name at any depth and by type, so a widget of another class
    // under the same name is not found either. A miss fails the test but null is still returned,
    // since the ASSERT macros cannot be used in a function that returns a value.
    template <class T> T* Find(const char* name) {
        T* widget = Dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* Nick() { return Find<QLineEdit>("edNic"); }
    // The form is chosen before the dialog is shown, so it appears in that form at once. Calling
    // this again after the dialog was closed or hidden loads the settings afresh.
    void Open(bool nickOnly) {
        Dialog->SetNickOnly(nickOnly);
        Dialog->show();
    }
    // On the box itself: a check box reacts only to clicks on its box and caption.
    void Tick(const char* name) {
        QCheckBox* box = Find<QCheckBox>(name);
        // Six pixels from the left edge and halfway down lies on the box in a left-to-right
        // layout. The centre of the widget, where mouseClick goes by default, may lie beyond the
        // caption in a wide check box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // A real click, so a disabled button ignores it, just as it would for a user.
    void ClickOk() { QTest::mouseClick(Find<QPushButton>("btRegister"), Qt::LeftButton); }
    // The session's codec; no settings chose another page than the locale's.
    static const TAnsiCodec& Codec() { return AnsiCodecOf(LocaleAnsiCodePage()); }

    // Declared before Dialog, which is built from these settings and must not outlive them.
    TStoredNickSettings Stored;
    std::unique_ptr<TNickDialog> Dialog;
    int Beeps = 0;
    // Stays null until the dialog reports a nick, which tells "never called" from "called with an
    // empty nick".
    QString StatusNick;
    QString ChooserGot;
    QString ChooserGives = QStringLiteral("/chosen/file.history");
};

TEST_F(NickDialogTest, LoadsTheStoreAndWritesTrimmedNickAndOptionsOnOk) {
    // The four values differ from those the fixture stored, so a dialog that had loaded at
    // construction would still show "Quib", male and both boxes ticked.
    Stored.Settings.Nick.UserName.Set(u"Alice");
    Stored.Settings.Nick.UserGender.Set(1);
    Stored.Settings.History.Enabled.Set(false);
    Stored.Settings.Nick.SaveSettings.Set(false);
    Open(false);
    EXPECT_EQ(Nick()->text(), QStringLiteral("Alice"));
    // The whole nick is selected on opening, so the first key typed replaces it.
    EXPECT_EQ(Nick()->selectedText(), QStringLiteral("Alice"));
    EXPECT_TRUE(Find<QRadioButton>("rbFemale")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("cbEnableHistory")->isChecked());
    EXPECT_FALSE(Find<QLineEdit>("edHistoryFileName")->isEnabled());
    EXPECT_FALSE(Find<QToolButton>("btHistoryFileSelect")->isEnabled());

    Nick()->clear();
    QTest::keyClicks(Nick(), "  Carol  ");
    // The status bar gets the nick without its outer blanks, though the field still holds them:
    // nine characters typed, five reported.
    EXPECT_EQ(StatusNick, QStringLiteral("Carol"));
    Tick("cbEnableHistory");
    EXPECT_TRUE(Find<QLineEdit>("edHistoryFileName")->isEnabled());
    // The blanks at both ends are there to show that only the nick is trimmed on OK.
    Find<QLineEdit>("edHistoryFileName")->setText(QStringLiteral(" /tmp/x.history "));
    Tick("cbSaveSettings");
    Find<QRadioButton>("rbMale")->setChecked(true);
    ClickOk();

    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Stored.Settings.Nick.UserName(), u"Carol");
    EXPECT_EQ(Stored.Settings.Nick.UserGender(), 0);
    EXPECT_TRUE(Stored.Settings.History.Enabled());
    EXPECT_EQ(Stored.Settings.History.FileName(), u" /tmp/x.history "); // the file name is stored untrimmed
    EXPECT_TRUE(Stored.Settings.Nick.SaveSettings());
}

TEST_F(NickDialogTest, GenderComesAndGoesByTheStoredNumber) {
    struct TRow {
        int Stored;
        const char* Checked;
        int StoredAfter;
    };
    // Numbers 0 to 2 come back as they were. Anything else shows as undefined and is stored as 2:
    // 7 checks rbUndefined, and closing writes 2 over the 7.
    for (const TRow row : {TRow{0, "rbMale", 0}, TRow{1, "rbFemale", 1}, TRow{2, "rbUndefined", 2},
                           TRow{7, "rbUndefined", 2}, TRow{-1, "rbUndefined", 2}}) {
        Stored.Settings.Nick.UserGender.Set(row.Stored);
        Open(false);
        EXPECT_TRUE(Find<QRadioButton>(row.Checked)->isChecked()) << row.Stored;
        // Closing the window stores just as OK does, so the corrected number reaches the store
        // without a click on the button.
        Dialog->close();
        EXPECT_EQ(Stored.Settings.Nick.UserGender(), row.StoredAfter) << row.Stored;
    }
}

TEST_F(NickDialogTest, CommaAndAngleBracketsBeepAndLeaveTheTextAlone) {
    Stored.Settings.Nick.UserName.Set(u"ab");
    Open(false);
    // Opening selected the whole nick. Moving the cursor to the end without marking drops that
    // selection, or the accepted keys below would replace "ab" and not follow it.
    Nick()->end(false);
    for (char refused : {',', '<', '>'}) {
        const int before = Beeps;
        QTest::keyClick(Nick(), refused);
        EXPECT_EQ(Nick()->text(), QStringLiteral("ab")) << refused;
        EXPECT_EQ(Beeps, before + 1) << refused;
    }
    QTest::keyClicks(Nick(), " c;.");
    EXPECT_EQ(Nick()->text(), QStringLiteral("ab c;."));
    // Three in total, one for each refused character; the four accepted ones added none.
    EXPECT_EQ(Beeps, 3);
}

TEST_F(NickDialogTest, NickHoldsThirtyTwoCharacters) {
    // Exactly the limit, so the stored nick must load uncut and one key more must be dropped.
    const std::u16string full(32, u'n');
    Stored.Settings.Nick.UserName.Set(full);
    Open(false);
    EXPECT_EQ(Nick()->text().toStdU16String(), full);
    // Without this the nick would still be selected and "x" would replace all 32 characters, which
    // says nothing about the limit.
    Nick()->end(false);
    QTest::keyClick(Nick(), 'x');
    EXPECT_EQ(Nick()->text().toStdU16String(), full);
}

TEST_F(NickDialogTest, BlankNickRefusesEveryWayOfClosing) {
    Open(false);
    Nick()->clear();
    // Three blanks count as no nick, since the test for blank looks at the trimmed text.
    QTest::keyClicks(Nick(), "   ");
    EXPECT_FALSE(Find<QPushButton>("btRegister")->isEnabled());
    // Taken after the typing, so the comparison covers the four attempts to close. The check of
    // UserName further down shows that the typing did not reach the store either.
    const auto before = Stored.Written();

    Dialog->close();
    EXPECT_TRUE(Dialog->isVisible());
    QTest::keyClick(Nick(), Qt::Key_Return);
    EXPECT_TRUE(Dialog->isVisible());
    QTest::keyClick(Nick(), Qt::Key_Escape);
    EXPECT_TRUE(Dialog->isVisible());
    // Called directly, as neither a key nor the disabled button would get this far; the refusal
    // has to sit behind accept() as well.
    Dialog->accept();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Stored.Written(), before);
    EXPECT_EQ(Stored.Settings.Nick.UserName(), u"Quib");

    // The blanks are still in the field, so the text is now "   z". One character is enough to
    // enable OK, and "z" alone is stored.
    QTest::keyClick(Nick(), 'z');
    EXPECT_TRUE(Find<QPushButton>("btRegister")->isEnabled());
    QTest::keyClick(Nick(), Qt::Key_Return);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Stored.Settings.Nick.UserName(), u"z");
}

TEST_F(NickDialogTest, ShortFormIsShorterAndKeepsTheHistorySettings) {
    Open(false);
    const int fullHeight = Dialog->height();
    Dialog->close();

    // Closing the full form has just stored its own values, so the three that the short form must
    // leave alone are set again to known ones.
    Stored.Settings.History.Enabled.Set(true);
    Stored.Settings.History.FileName.Set(u"/keep/me.history");
    Stored.Settings.Nick.SaveSettings.Set(true);
    Open(true);
    EXPECT_FALSE(Find<QGroupBox>("gbHistory")->isVisible());
    EXPECT_FALSE(Find<QCheckBox>("cbSaveSettings")->isVisible());
    EXPECT_FALSE(Find<QFrame>("HLine")->isVisible());
    const QWidget* gender = Find<QGroupBox>("gbGender");
    const QWidget* ok = Find<QPushButton>("btRegister");
    // With the history group, the check box and the line gone, OK moves up to 8 pixels below the
    // gender group.
    EXPECT_EQ(ok->y(), gender->y() + gender->height() + 8);
    // The button is 24 high with a margin of 8 below it, so a button at y 150 would give a height
    // of 182.
    EXPECT_EQ(Dialog->height(), ok->y() + 24 + 8);
    EXPECT_LT(Dialog->height(), fullHeight);

    // Whatever the hidden controls hold, the history settings stay as stored.
    Find<QCheckBox>("cbEnableHistory")->setChecked(false);
    Find<QLineEdit>("edHistoryFileName")->setText(QStringLiteral("/elsewhere"));
    Find<QCheckBox>("cbSaveSettings")->setChecked(false);
    Nick()->setText(QStringLiteral("Dora"));
    ClickOk();
    EXPECT_EQ(Stored.Settings.Nick.UserName(), u"Dora");
    EXPECT_TRUE(Stored.Settings.History.Enabled());
    EXPECT_EQ(Stored.Settings.History.FileName(), u"/keep/me.history");
    EXPECT_TRUE(Stored.Settings.Nick.SaveSettings());
}

TEST_F(NickDialogTest, PictureClickChecksAndFocusesItsRadioButton) {
    // Starts on undefined so that the first picture already has to change something.
    Stored.Settings.Nick.UserGender.Set(2);
    Open(false);
    struct TRow {
        const char* Picture;
        const char* Radio;
    };
    // Neighbouring rows name different buttons, so a click that did nothing would show up. The
    // last row returns to female, which leaves 1 to be stored and not the 2 the test began with.
    for (const TRow row : {TRow{"imMale", "rbMale"}, TRow{"imFemale", "rbFemale"},
                           TRow{"imGenderUndef", "rbUndefined"}, TRow{"imFemale", "rbFemale"}}) {
        QTest::mouseClick(Find<QLabel>(row.Picture), Qt::LeftButton);
        QRadioButton* radio = Find<QRadioButton>(row.Radio);
        EXPECT_TRUE(radio->isChecked()) << row.Picture;
        // Asks the dialog for its own focus widget, which Qt remembers even while the window is
        // not the active one.
        EXPECT_EQ(Dialog->focusWidget(), radio) << row.Picture;
    }
    ClickOk();
    EXPECT_EQ(Stored.Settings.Nick.UserGender(), 1);
}

TEST_F(NickDialogTest, EmptyStoredNickProposesTheLoginName) {
    Stored.Settings.Nick.UserName.Set(u"");
    Open(false);
    // The expected nick is worked out in the same way as the one shown: the login name decoded
    // with the session's codec and cut to the 32 characters the field holds.
    const QString login = QString::fromStdU16String(Codec().Decode(GetWindowsUserName(Codec()))).left(32);
    EXPECT_EQ(Nick()->text(), login);
    // The account name depends on the machine, so the expected state is computed: a login of
    // blanks alone would leave OK disabled.
    EXPECT_EQ(Find<QPushButton>("btRegister")->isEnabled(), !TrimBlanks(login).isEmpty());
}

TEST_F(NickDialogTest, TheBuiltInNickOnTheFirstRunProposesTheLoginName) {
    const QString login = QString::fromStdU16String(Codec().Decode(GetWindowsUserName(Codec()))).left(32);
    // On an account that is itself called "Quib" the rows below could not tell the login name from
    // the built-in nick, so the test stops here.
    ASSERT_NE(login, QStringLiteral("Quib"));
    const auto fileOf = [](const QString& nick) { return "/data/History/" + nick + ".history"; };
    // A blank history name follows the nick proposed, not the built-in one it stands in for.
    const struct {
        const char16_t* Stored;
        // Matters in this table only for the exact text "Quib": "Ann" and "quib" stay as they are
        // though the flag is set, and an empty nick gives way to the login name without it.
        bool FirstRun;
        const char16_t* StoredHistory;
        QString Shown;
        QString ShownHistory;
    } cases[] = {
        {u"Quib", true, u"", login, fileOf(login)},
        {u"Quib", true, u"/home/q/kept.history", login, QStringLiteral("/home/q/kept.history")},
        {u"", false, u"", login, fileOf(login)},
        {u"Quib", false, u"", QStringLiteral("Quib"), fileOf(QStringLiteral("Quib"))},
        {u"Ann", true, u"", QStringLiteral("Ann"), fileOf(QStringLiteral("Ann"))},
        {u"quib", true, u"", QStringLiteral("quib"), fileOf(QStringLiteral("quib"))}, // typed, though alike
    };
    for (const auto& c : cases) {
        Stored.Settings.Nick.UserName.Set(c.Stored);
        Stored.Settings.Nick.FirstRun.Set(c.FirstRun);
        Stored.Settings.History.FileName.Set(c.StoredHistory);
        Open(false);
        const std::string what =
            QString::fromStdU16String(c.Stored).toStdString() + (c.FirstRun ? " first" : "");
        EXPECT_EQ(Nick()->text(), c.Shown) << what;
        EXPECT_EQ(Find<QLineEdit>("edHistoryFileName")->text(), c.ShownHistory) << what;
        // Hidden so that the next Open() really shows the dialog and loads the new row; show() on
        // a visible window would do nothing.
        Dialog->hide();
    }
}

TEST_F(NickDialogTest, StatusBarNickFollowsTypingOnlyWhenSwitchedOn) {
    Stored.Settings.Nick.ShowNicAtStatusbar.Set(false);
    Open(false);
    QTest::keyClicks(Nick(), "zz");
    // Null and not merely empty: the callback would have turned it into a real string.
    EXPECT_TRUE(StatusNick.isNull());
}

TEST_F(NickDialogTest, EmptyHistoryNameShowsTheDefaultsOfTheTwoNicks) {
    Stored.Settings.Nick.UserName.Set(u"Eve");
    // Two blanks, which the dialog treats like an empty name.
    Stored.Settings.History.FileName.Set(u"  ");
    Open(false);
    QLineEdit* file = Find<QLineEdit>("edHistoryFileName");
    EXPECT_EQ(file->text(), QStringLiteral("/data/History/Eve.history"));

    // Leaving a cleared field gives the default of the stored nick, not of the one typed.
    Dialog->activateWindow();
    // Focus events go only to the active window, and it is the loss of focus that fills the
    // cleared field. Without an active window the last check would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
    // The typed nick now differs from the stored one, so a default of Frank.history would show
    // that the wrong hook was asked.
    Nick()->setText(QStringLiteral("Frank"));
    file->setFocus();
    file->clear();
    Nick()->setFocus();
    EXPECT_EQ(file->text(), QStringLiteral("/data/History/Eve.history"));
}

TEST_F(NickDialogTest, BrowseButtonShowsWhatTheChooserLeft) {
    Open(false);
    QLineEdit* file = Find<QLineEdit>("edHistoryFileName");
    // Set in the field only, not in the store, so the chooser must be offered what the user sees.
    file->setText(QStringLiteral("/before.history"));
    QTest::mouseClick(Find<QToolButton>("btHistoryFileSelect"), Qt::LeftButton);
    EXPECT_EQ(ChooserGot, QStringLiteral("/before.history"));
    EXPECT_EQ(file->text(), QStringLiteral("/chosen/file.history"));
}

TEST_F(NickDialogTest, ShowModalIsTheEnginesHookAndReturnsOnceStored) {
    bool sawShortForm = false;
    // Queued beforehand because ShowModal() blocks; the lambda runs in the event loop that call
    // starts. Passing the dialog as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, Dialog.get(), [&] {
        // A group inside a hidden dialog is invisible too, so the dialog's own visibility is
        // checked along with it.
        sawShortForm = Dialog->isVisible() && !Find<QGroupBox>("gbHistory")->isVisible();
        Nick()->setText(QStringLiteral("Gus"));
        ClickOk();
    });
    EXPECT_TRUE(Dialog->ShowModal(true));
    EXPECT_TRUE(sawShortForm);
    EXPECT_TRUE(Dialog->NickOnly());
    EXPECT_EQ(Stored.Settings.Nick.UserName(), u"Gus");
}

TEST_F(NickDialogTest, LayoutFollowsTheGrid) {
    Open(false);
    const int width = Dialog->width();
    // These six share a margin of 8 on both sides, which makes them 16 narrower than the dialog.
    for (const char* name : {"lblNic", "edNic", "gbGender", "gbHistory", "cbSaveSettings", "HLine"}) {
        const QWidget* control = Find<QWidget>(name);
        EXPECT_EQ(control->x(), 8) << name;
        EXPECT_EQ(control->width(), width - 16) << name;
    }
    const QWidget* ok = Find<QPushButton>("btRegister");
    EXPECT_EQ(ok->size(), QSize(92, 24));
    // Centred in whole pixels: in a dialog 300 wide the 92 wide button starts at 104.
    EXPECT_EQ(ok->x(), (width - 92) / 2);
    const QWidget* line = Find<QFrame>("HLine");
    EXPECT_EQ(ok->y(), line->y() + line->height() + 8);
    EXPECT_EQ(Dialog->height(), ok->y() + 24 + 8);

    const QWidget* male = Find<QRadioButton>("rbMale");
    const QWidget* female = Find<QRadioButton>("rbFemale");
    EXPECT_EQ(female->y(), male->y() + male->height() + 12);
    const QWidget* picture = Find<QLabel>("imMale");
    EXPECT_EQ(picture->x(), 16);
    // The picture is 16 high and centred on its radio button; beside a button 20 high it would
    // start 2 pixels lower.
    EXPECT_EQ(picture->y(), male->y() + (male->height() - 16) / 2);
    const QWidget* edit = Find<QLineEdit>("edHistoryFileName");
    const QWidget* browse = Find<QToolButton>("btHistoryFileSelect");
    // Positions count from the parent, so the right edge is measured against the group and not
    // against the dialog.
    EXPECT_EQ(browse->x() + browse->width(), Find<QGroupBox>("gbHistory")->width() - 16);
    EXPECT_EQ(edit->x() + edit->width() + 4, browse->x());
    EXPECT_EQ(browse->height(), edit->height());
}

TEST_F(NickDialogTest, CaptionsComeFromTheLanguageTexts) {
    Dialog->ApplyTexts([](int number) { return u"#" + QString::number(number).toStdU16String(); });
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("#43"));
    EXPECT_EQ(Find<QLabel>("lblNic")->text(), QStringLiteral("#4"));
    EXPECT_EQ(Find<QGroupBox>("gbGender")->title(), QStringLiteral("#34"));
    EXPECT_EQ(Find<QRadioButton>("rbFemale")->text(), QStringLiteral("#37"));
    EXPECT_EQ(Find<QCheckBox>("cbSaveSettings")->text(), QStringLiteral("#41"));
    EXPECT_EQ(Find<QPushButton>("btRegister")->text(), QStringLiteral("#42"));
}

} // namespace
} // namespace murmex
