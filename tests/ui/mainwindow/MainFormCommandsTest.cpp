// The main window's commands on real widgets: edit command enabling, clear and copy, font size limits,
// the contact list's mouse rules and popup, Show My Nic and the missing-recipient hint.
#include "ui/mainwindow/MainFormFixture.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace murmex {
namespace {

// Drives a TMainForm through its actions, child widgets and synthetic mouse events, then reads the
// result back from the widgets, the clipboard, the settings and the contact list. Each test gets a
// fresh window from the fixture, here with plain text consoles. Tests that depend on focus or on
// row geometry call ShowForm first; those on sorting, the nick panel and the stored font size work
// on a window never shown. The clipboard and the focus belong to the whole application, so tests
// that rely on them set them first. The teardown tests at the end destroy the window themselves
// while one of its edits has the focus.
class MainCommandsTest : public MainFormFixture {
protected:
    // The order is Cut, Copy, Paste, Select All; the expected arrays in the tests are written in
    // that order.
    std::array<bool, 4> MainItems() const {
        return {Form->Action(u"miCut")->isEnabled(), Form->Action(u"miCopy")->isEnabled(),
                Form->Action(u"miPaste")->isEnabled(), Form->Action(u"miSelectAll")->isEnabled()};
    }
    // Same order as MainItems, so the two menus can be compared array against array.
    std::array<bool, 4> PopupItems() const {
        return {Form->Action(u"mipCut")->isEnabled(), Form->Action(u"mipCopy")->isEnabled(),
                Form->Action(u"mipPaste")->isEnabled(), Form->Action(u"mipSelectAll")->isEnabled()};
    }
};

TEST_F(MainCommandsTest, NothingFocusedDisablesTheEditCommandsInBothMenus) {
    ShowForm();
    auto* elsewhere = new QLineEdit(Form->statusBar()); // a control that is none of the three rich edits
    // A child added to a window already on screen stays hidden until it is shown, and a hidden
    // widget cannot take the focus.
    elsewhere->show();
    Form->Editor()->setFocus();
    ASSERT_TRUE(Form->Editor()->hasFocus());
    Form->Editor()->SetEditText(QStringLiteral("hello"));
    // Cut and Copy need a selection and Paste needs text on the clipboard, so both are set up
    // before the commands are updated.
    Form->Editor()->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    Form->EditCommands().Update();
    // This all-enabled state is the baseline: without it the all-disabled result below could come
    // from a missing selection or an empty clipboard.
    EXPECT_EQ(MainItems(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(PopupItems(), MainItems());

    elsewhere->setFocus();
    Form->EditCommands().Update();
    EXPECT_EQ(MainItems(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(PopupItems(), MainItems());
    // Losing the focus disables the commands but does not forget the edit: Current still names the
    // editor that had the focus last.
    EXPECT_EQ(Form->EditCommands().Current(), Form->Editor());
}

TEST_F(MainCommandsTest, ConsoleSelectionEnablesCopyButNeverCutOrPaste) {
    ShowForm();
    Form->Console(TConsole::Conference)->setPlainText(QStringLiteral("line one\nline two"));
    Form->Console(TConsole::Conference)->setFocus();
    QTextCursor cursor = Form->Console(TConsole::Conference)->textCursor();
    // Offsets 5 to 8 cover "one" in "line one": the four letters of "line" and the space come
    // before it.
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    Form->Console(TConsole::Conference)->setTextCursor(cursor);
    // With text on the clipboard, a disabled Paste can only come from the console being the
    // current edit.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    Form->EditCommands().Update();
    EXPECT_EQ(Form->EditCommands().Current(), Form->Console(TConsole::Conference));
    EXPECT_EQ(MainItems(), (std::array<bool, 4>{false, true, false, true}));

    // Copy from a console: the text goes out, the console's caret goes to its start, the editor gets focus.
    Form->Action(u"miCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
    EXPECT_EQ(Form->Console(TConsole::Conference)->textCursor().position(), 0);
    EXPECT_FALSE(Form->Console(TConsole::Conference)->textCursor().hasSelection());
    EXPECT_TRUE(Form->Editor()->hasFocus());
}

TEST_F(MainCommandsTest, ClearCommands) {
    ShowForm();
    Form->Console(TConsole::Conference)->setPlainText(QStringLiteral("conference"));
    Form->Console(TConsole::Private)->setPlainText(QStringLiteral("private"));
    Form->Pages()->setCurrentIndex(1);
    Form->Editor()->SetEditText(QStringLiteral("draft"));
    Form->Action(u"miClearCurrentPage")->trigger();
    EXPECT_TRUE(Form->Console(TConsole::Conference)->document()->isEmpty());
    EXPECT_EQ(Form->Console(TConsole::Private)->toPlainText(), QStringLiteral("private"));
    EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("draft"));
    // Clear All takes what the page command left standing, the private text and the draft, and
    // puts the focus in the editor.
    Form->Action(u"miClearAll")->trigger();
    EXPECT_TRUE(Form->Console(TConsole::Private)->document()->isEmpty());
    EXPECT_TRUE(Form->Editor()->EditText().isEmpty());
    EXPECT_TRUE(Form->Editor()->hasFocus());
}

TEST_F(MainCommandsTest, FontSizeCommandsStopAtSevenAndTwenty) {
    ShowForm();
    QFont font = Form->Editor()->font();
    // 19 is one below the upper limit, so a single step lands on 20 and has to disable the
    // command.
    font.setPointSize(19);
    Form->Editor()->setFont(font);
    Form->Action(u"miFontSizePlus")->trigger();
    EXPECT_EQ(Form->Editor()->font().pointSize(), 20);
    EXPECT_EQ(Session.Settings().Fonts.Size(), 20) << "kept in the settings";
    EXPECT_FALSE(Form->Action(u"miFontSizePlus")->isEnabled());
    // The tool button must follow its menu action, so both are checked at each limit.
    EXPECT_FALSE(NamedChild<QToolButton>(*Form, "btFontSizePlus")->isEnabled());
    EXPECT_TRUE(Form->Action(u"miFontSizeMinus")->isEnabled());

    // The step starts from the editor's own font, not from the size kept in the settings: those
    // hold 20 by now, yet one decrease from 8 gives 7.
    font.setPointSize(8);
    Form->Editor()->setFont(font);
    // The size commands change the consoles too; there must be text for a character format to be
    // read back below.
    Form->Console(TConsole::Conference)->setPlainText(QStringLiteral("text"));
    QTest::mouseClick(NamedChild<QToolButton>(*Form, "btFontSizeMinus"), Qt::LeftButton);
    EXPECT_EQ(Form->Editor()->font().pointSize(), 7);
    EXPECT_FALSE(Form->Action(u"miFontSizeMinus")->isEnabled());
    EXPECT_FALSE(NamedChild<QToolButton>(*Form, "btFontSizeMinus")->isEnabled());
    EXPECT_TRUE(Form->Action(u"miFontSizePlus")->isEnabled());
    QTextCursor cursor(Form->Console(TConsole::Conference)->document());
    // charFormat describes the character before the cursor, so position 2 reads the "e" of "text".
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().font().pointSize(), 7);

    // The font dialog's choice is brought into 7..20 and sets both commands by the size.
    font.setPointSize(36);
    // Called directly in place of the dialog; 36 is above the range and comes out as 20.
    Form->FontCommands().ApplyChosenFont(font);
    EXPECT_EQ(Form->Editor()->font().pointSize(), 20);
    EXPECT_FALSE(Form->Action(u"miFontSizePlus")->isEnabled());
    EXPECT_TRUE(Form->Action(u"miFontSizeMinus")->isEnabled());
    // 12 lies strictly inside the range, so Plus, disabled by the step before, must come back.
    font.setPointSize(12);
    Form->FontCommands().ApplyChosenFont(font);
    EXPECT_TRUE(Form->Action(u"miFontSizePlus")->isEnabled());
    EXPECT_TRUE(Form->Action(u"miFontSizeMinus")->isEnabled());
}

// Setting the editor's font directly leaves the commands as they were, so Plus is still enabled at
// 20. Its step is not held to the limit, unlike a size from the font dialog: 20 becomes 21, and
// only then is Plus disabled.
TEST_F(MainCommandsTest, AStoredSizeOfTwentyStillAllowsOneIncrease) {
    QFont font = Form->Editor()->font();
    font.setPointSize(20);
    Form->Editor()->setFont(font);
    EXPECT_TRUE(Form->Action(u"miFontSizePlus")->isEnabled());
    Form->Action(u"miFontSizePlus")->trigger();
    EXPECT_EQ(Form->Editor()->font().pointSize(), 21);
    EXPECT_FALSE(Form->Action(u"miFontSizePlus")->isEnabled());
}

TEST_F(MainCommandsTest, ContactClicksAddressTheMessageAndLeaveNoSelection) {
    ShowForm();
    Form->ContactView()->AddRow(QStringLiteral("Ann"), 4);
    Form->ContactView()->AddRow(QStringLiteral("Bob"), 2);
    // Lets the list lay out its new rows before their rectangles are asked for.
    QApplication::processEvents();
    // Gives a point in viewport coordinates, which is why the clicks go to the viewport and not to
    // the list itself. The nick must have a row, since front() on an empty result is undefined.
    auto rowCentre = [&](const QString& nick) {
        const auto items = Form->ContactView()->findItems(nick, Qt::MatchExactly);
        return Form->ContactView()->visualItemRect(items.front()).center();
    };
    // The text up to the colon counts as an address and is replaced: "note:" becomes "Ann:" and
    // the rest of the message stays.
    Form->Editor()->SetEditText(QStringLiteral("note: meet at 5"));
    QTest::mouseClick(Form->ContactView()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre("Ann"));
    EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("Ann: meet at 5"));
    EXPECT_TRUE(Form->Editor()->hasFocus());
    EXPECT_EQ(Form->ContactView()->currentItem(), nullptr);
    EXPECT_TRUE(Form->ContactView()->selectedItems().isEmpty());

    // With Shift (or Ctrl, or Alt) the nick goes in quoted, over the selection.
    Form->Editor()->SetSelStart(5);
    Form->Editor()->SetSelLength(4); // "meet"
    // The selection covers offsets 5 to 9 of "Ann: meet at 5", so the quoted nick takes the place
    // of "meet" and the address in front is left alone.
    QTest::mouseClick(Form->ContactView()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre("Bob"));
    EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("Ann: \"Bob\" at 5"));
    // Nothing is selected now and the caret stands behind the closing quote, so the second nick
    // goes in right there, with no space between.
    QTest::mouseClick(Form->ContactView()->viewport(), Qt::LeftButton, Qt::AltModifier, rowCentre("Bob"));
    EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("Ann: \"Bob\"\"Bob\" at 5"));

    // A click on empty space changes nothing; moving over a row shows the hand.
    const QString before = Form->Editor()->EditText();
    QTest::mouseClick(Form->ContactView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, Form->ContactView()->viewport()->height() - 3));
    EXPECT_EQ(Form->Editor()->EditText(), before);
    // The cursor shape is set on the viewport and has to go back to the arrow once the pointer
    // leaves the rows.
    QTest::mouseMove(Form->ContactView()->viewport(), rowCentre("Ann"));
    EXPECT_EQ(Form->ContactView()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(Form->ContactView()->viewport(),
                     QPoint(5, Form->ContactView()->viewport()->height() - 3));
    EXPECT_EQ(Form->ContactView()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainCommandsTest, ContactPopupOffersIgnoreOnlyForAKnownContact) {
    ShowForm();
    TContactList& contacts = Session.Engine().Contacts();
    // The contact list and the view are filled separately here: the row gives something to click,
    // the entry makes the nick a known contact.
    ASSERT_TRUE(contacts.Add("Ann", gnFemale));
    // Looks the contact up again on each call, so the flag read is the current one; Ann must be in
    // the list, as the result is dereferenced.
    const auto annIgnored = [&contacts] { return contacts.Find("Ann")->Ignored; };
    Form->ContactView()->AddRow(QStringLiteral("Ann"), 4);
    QApplication::processEvents();
    const QPoint ann =
        Form->ContactView()
            ->visualItemRect(Form->ContactView()->findItems(QStringLiteral("Ann"), Qt::MatchExactly).front())
            .center();

    // Right press on empty space: the popup opens with Ignore disabled.
    QTest::mousePress(Form->ContactView()->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(5, Form->ContactView()->viewport()->height() - 3));
    // The press alone opens the popup; no release is sent.
    EXPECT_TRUE(Form->Menu(u"PopupMenuClients")->isVisible());
    EXPECT_FALSE(Form->Action(u"mipIgnore")->isEnabled());
    // Closed by hand so that the next press opens it anew, for the contact under the pointer.
    Form->Menu(u"PopupMenuClients")->close();

    QTest::mousePress(Form->ContactView()->viewport(), Qt::RightButton, Qt::NoModifier, ann);
    EXPECT_TRUE(Form->Action(u"mipIgnore")->isEnabled());
    EXPECT_FALSE(Form->Action(u"mipIgnore")->isChecked());
    // The popup remembers the nick it was opened on, and Ignore acts on that contact.
    EXPECT_EQ(Form->PopupContact(), QStringLiteral("Ann"));
    Form->Action(u"mipIgnore")->trigger();
    EXPECT_TRUE(annIgnored());
    EXPECT_TRUE(Form->Action(u"mipIgnore")->isChecked());
    Form->Menu(u"PopupMenuClients")->close();

    // Opened a second time, the popup must show the mark from the contact's flag, and the next
    // trigger then takes the flag off again.
    QTest::mousePress(Form->ContactView()->viewport(), Qt::RightButton, Qt::NoModifier, ann);
    EXPECT_TRUE(Form->Action(u"mipIgnore")->isChecked());
    Form->Action(u"mipIgnore")->trigger();
    EXPECT_FALSE(annIgnored());
    Form->Menu(u"PopupMenuClients")->close();
}

TEST_F(MainCommandsTest, SortItemsAreOneRadioGroupCopiedIntoThePopup) {
    // The start has to be the other mode, or the switch to sorting by nick would prove nothing.
    ASSERT_EQ(Session.Engine().Contacts().SortMode(), TContactSortMode::ByGender);
    // Triggered from the popup, the item must still move the marks of the main menu.
    Form->Action(u"mipSortByNic")->trigger();
    EXPECT_EQ(Session.Engine().Contacts().SortMode(), TContactSortMode::ByNick);
    EXPECT_TRUE(Form->Action(u"miSortByNic")->isChecked());
    EXPECT_FALSE(Form->Action(u"miSortByGender")->isChecked());
    // The popup takes the marks when it opens.
    Form->Menu(u"PopupMenuClients")->popup(QPoint(0, 0));
    Form->Menu(u"PopupMenuClients")->close();
    EXPECT_TRUE(Form->Action(u"mipSortByNic")->isChecked());
    EXPECT_FALSE(Form->Action(u"mipSortByGender")->isChecked());
}

TEST_F(MainCommandsTest, ShowMyNicTogglesTheNickPanel) {
    TNickSettings& nick = Session.Settings().Nick;
    // The tags must come back unchanged from the status panel: the nick is shown as written, not
    // stripped.
    nick.UserName.Set(u"<b>Ann</b>");
    const auto setting = [&nick] { return nick.ShowNicAtStatusbar(); };
    Form->Action(u"miShowNic")->trigger();
    EXPECT_TRUE(setting());
    EXPECT_EQ(Form->StatusText(TMainForm::spNick), QStringLiteral("<b>Ann</b>"));
    Form->Action(u"miShowNic")->trigger();
    EXPECT_FALSE(setting());
    EXPECT_EQ(Form->StatusText(TMainForm::spNick), QString());
}

TEST_F(MainCommandsTest, PrivateHintHidesAfterItsTime) {
    ShowForm();
    Form->ShowPrivateHint(QStringLiteral("You have to select recipient!"));
    EXPECT_TRUE(Form->PrivateHintVisible());
    // The window's timers run on the fixture's manual clock, so no real time passes: the hint is
    // still there at 1400 and gone at 1400 + 100 = 1500.
    Clock.Advance(1400);
    EXPECT_TRUE(Form->PrivateHintVisible());
    Clock.Advance(100);
    EXPECT_FALSE(Form->PrivateHintVisible());
}

// The focus leaves the window's editor or a console while the window is destroyed. The edit commands follow
// the focus; nothing of theirs may run on a window half gone (a build with the sanitizers stops at the first
// member access on it), and the application's focus goes on without them.
struct TFocusedEdit {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* Name;
    // A function and not a pointer to the widget, because the parameters are made before any
    // window exists.
    QTextEdit* (*Pick)(TMainForm& form);
};

class WindowTeardownTest : public MainCommandsTest, public ::testing::WithParamInterface<TFocusedEdit> {};

TEST_P(WindowTeardownTest, TheFocusLeavesWithTheWindow) {
    ShowForm();
    QTextEdit* edit = GetParam().Pick(*Form);
    edit->setPlainText(QStringLiteral("text"));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // A QPointer turns null when its object is destroyed, which shows that the edit really went
    // with the window.
    const QPointer<QTextEdit> gone = edit;
    // Destroys the window here, with the focus still inside it, so that the focus change comes out
    // of the destruction itself.
    Form.reset();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);

    // Moves the focus once more after the window is gone: a focus handler still tied to it would
    // be called here.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    EXPECT_TRUE(other.hasFocus());
}

// The editor's lambda names its return type because a function pointer needs exactly QTextEdit*,
// while Editor() returns a more derived type.
INSTANTIATE_TEST_SUITE_P(
    Edits, WindowTeardownTest,
    ::testing::Values(
        TFocusedEdit{"Editor", [](TMainForm& form) -> QTextEdit* { return form.Editor(); }},
        TFocusedEdit{"Conference", [](TMainForm& form) { return form.Console(TConsole::Conference); }},
        TFocusedEdit{"Private", [](TMainForm& form) { return form.Console(TConsole::Private); }}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
