// The main window's commands on real widgets: edit command enabling, clear and copy, font size limits,
// the contact list's mouse rules and popup, Show My Nic and the missing-recipient hint.
#include "ui/mainwindow/MainFormFixture.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace murmex {
namespace {

// Drives the main window through its slots, menu actions and synthetic mouse events, then reads
// the result back from the widgets. The fixture gives each test a new window; tests that depend on
// focus or row positions call ShowForm first. The form's callbacks stand in for the stored
// settings and the contact data: they capture test locals by reference, and the form outlives
// those locals, so nothing may fire them once the test body has returned.
class MainCommandsTest : public MainFormFixture {
protected:
    // The order is Cut, Copy, Paste, Select All, and every expected array below is read in that
    // order. PopupItems keeps the same order so that the two menus can be compared with one
    // another directly.
    std::array<bool, 4> MainItems() const {
        return {Form->miCut->isEnabled(), Form->miCopy->isEnabled(), Form->miPaste->isEnabled(),
                Form->miSelectAll->isEnabled()};
    }
    std::array<bool, 4> PopupItems() const {
        return {Form->mipCut->isEnabled(), Form->mipCopy->isEnabled(), Form->mipPaste->isEnabled(),
                Form->mipSelectAll->isEnabled()};
    }
};

TEST_F(MainCommandsTest, NothingFocusedDisablesTheEditCommandsInBothMenus) {
    ShowForm();
    // The status bar owns the line edit, so it is destroyed with the form.
    auto* elsewhere = new QLineEdit(Form->statusBar()); // a control that is none of the three rich edits
    elsewhere->show();
    Form->edMsg->setFocus();
    ASSERT_TRUE(Form->edMsg->hasFocus());
    // Text, a selection and a filled clipboard are what let all four commands be on at once. The
    // focus change further down is then the only difference when they all go off.
    Form->edMsg->SetEditText(QStringLiteral("hello"));
    Form->edMsg->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    Form->UpdateEditCommands();
    EXPECT_EQ(MainItems(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(PopupItems(), MainItems());

    elsewhere->setFocus();
    Form->UpdateEditCommands();
    EXPECT_EQ(MainItems(), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(PopupItems(), MainItems());
    // The current editor does not follow the focus to a foreign control: it is still edMsg, even
    // with every edit command disabled.
    EXPECT_EQ(Form->CurrentEditor(), Form->edMsg);
}

TEST_F(MainCommandsTest, ConsoleSelectionEnablesCopyButNeverCutOrPaste) {
    ShowForm();
    Form->edGeneral->setPlainText(QStringLiteral("line one\nline two"));
    Form->edGeneral->setFocus();
    QTextCursor cursor = Form->edGeneral->textCursor();
    // In "line one" the characters 5, 6 and 7 are "one", so an anchor at 5 and a caret at 8 select
    // just that word.
    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    Form->edGeneral->setTextCursor(cursor);
    // With text on the clipboard, a disabled Paste can only be due to the console. It also differs
    // from "one", so the later clipboard check proves that the copy took place.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    Form->UpdateEditCommands();
    EXPECT_EQ(Form->CurrentEditor(), Form->edGeneral);
    EXPECT_EQ(MainItems(), (std::array<bool, 4>{false, true, false, true}));

    // Copy from a console: the text goes out, the console's caret goes to its start, the editor gets focus.
    Form->miCopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
    EXPECT_EQ(Form->edGeneral->textCursor().position(), 0);
    EXPECT_FALSE(Form->edGeneral->textCursor().hasSelection());
    EXPECT_TRUE(Form->edMsg->hasFocus());
}

TEST_F(MainCommandsTest, ClearCommands) {
    ShowForm();
    Form->edGeneral->setPlainText(QStringLiteral("conference"));
    Form->edPrivate->setPlainText(QStringLiteral("private"));
    Form->PageCtrlMessages->setCurrentIndex(1);
    Form->edMsg->SetEditText(QStringLiteral("draft"));
    Form->miClearCurrentPageClick();
    EXPECT_TRUE(Form->edGeneral->document()->isEmpty());
    EXPECT_EQ(Form->edPrivate->toPlainText(), QStringLiteral("private"));
    EXPECT_EQ(Form->edMsg->EditText(), QStringLiteral("draft"));
    // Clearing everything includes the unsent draft, which the previous command left alone, and it
    // puts the focus in the editor.
    Form->miClearAllClick();
    EXPECT_TRUE(Form->edPrivate->document()->isEmpty());
    EXPECT_TRUE(Form->edMsg->EditText().isEmpty());
    EXPECT_TRUE(Form->edMsg->hasFocus());
}

TEST_F(MainCommandsTest, FontSizeCommandsStopAtSevenAndTwenty) {
    ShowForm();
    int stored = 0;
    // Records the size handed over for storing, which shows that a step changes the editor's font
    // and also reports it.
    Form->OnStoreFont = [&](const QFont& font, const QColor&) { stored = font.pointSize(); };
    QFont font = Form->edMsg->font();
    font.setPointSize(19);
    Form->edMsg->setFont(font);
    // 19 + 1 reaches the upper limit of 20, so this one step must also switch off the increase
    // command, in the menu and on the toolbar button alike.
    Form->miFontSizePlusClick();
    EXPECT_EQ(Form->edMsg->font().pointSize(), 20);
    EXPECT_EQ(stored, 20);
    EXPECT_FALSE(Form->miFontSizePlus->isEnabled());
    EXPECT_FALSE(Form->btFontSizePlus->isEnabled());
    EXPECT_TRUE(Form->miFontSizeMinus->isEnabled());

    font.setPointSize(8);
    // Setting the font directly goes round the commands. The increase command, off since size 20,
    // is expected back on only after the decrease click, which takes 8 to the lower limit of 7.
    Form->edMsg->setFont(font);
    Form->edGeneral->setPlainText(QStringLiteral("text"));
    QTest::mouseClick(Form->btFontSizeMinus, Qt::LeftButton);
    EXPECT_EQ(Form->edMsg->font().pointSize(), 7);
    EXPECT_FALSE(Form->miFontSizeMinus->isEnabled());
    EXPECT_FALSE(Form->btFontSizeMinus->isEnabled());
    EXPECT_TRUE(Form->miFontSizePlus->isEnabled());
    QTextCursor cursor(Form->edGeneral->document());
    // A cursor's format is that of the character before it, so position 2 reads the second letter.
    // This shows that text already in the console is resized too.
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().font().pointSize(), 7);

    // The font dialog's choice is brought into 7..20 and sets both commands by the size.
    font.setPointSize(36);
    Form->ApplyChosenFont(font);
    EXPECT_EQ(Form->edMsg->font().pointSize(), 20);
    EXPECT_FALSE(Form->miFontSizePlus->isEnabled());
    EXPECT_TRUE(Form->miFontSizeMinus->isEnabled());
    font.setPointSize(12);
    Form->ApplyChosenFont(font);
    EXPECT_TRUE(Form->miFontSizePlus->isEnabled());
    EXPECT_TRUE(Form->miFontSizeMinus->isEnabled());
}

TEST_F(MainCommandsTest, AStoredSizeOfTwentyStillAllowsOneIncrease) {
    QFont font = Form->edMsg->font();
    font.setPointSize(20);
    // The size comes in without a command, so nothing has switched the increase off yet. The click
    // does not refuse at 20: it steps to 21 and only then disables itself.
    Form->edMsg->setFont(font);
    EXPECT_TRUE(Form->miFontSizePlus->isEnabled());
    Form->miFontSizePlusClick();
    EXPECT_EQ(Form->edMsg->font().pointSize(), 21);
    EXPECT_FALSE(Form->miFontSizePlus->isEnabled());
}

TEST_F(MainCommandsTest, ContactClicksAddressTheMessageAndLeaveNoSelection) {
    ShowForm();
    Form->lvClients->AddRow(QStringLiteral("Ann"), 4);
    Form->lvClients->AddRow(QStringLiteral("Bob"), 2);
    QApplication::processEvents();
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list. The nick must have a row, since front() on an empty result is
    // undefined.
    auto rowCentre = [&](const QString& nick) {
        const auto items = Form->lvClients->findItems(nick, Qt::MatchExactly);
        return Form->lvClients->visualItemRect(items.front()).center();
    };
    Form->edMsg->SetEditText(QStringLiteral("note: meet at 5"));
    // A plain click replaces the addressee before the colon: "note" becomes "Ann" and the rest of
    // the draft stays.
    QTest::mouseClick(Form->lvClients->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre("Ann"));
    EXPECT_EQ(Form->edMsg->EditText(), QStringLiteral("Ann: meet at 5"));
    EXPECT_TRUE(Form->edMsg->hasFocus());
    // The list keeps neither a current row nor a selection after a click.
    EXPECT_EQ(Form->lvClients->currentItem(), nullptr);
    EXPECT_TRUE(Form->lvClients->selectedItems().isEmpty());

    // With Shift (or Ctrl, or Alt) the nick goes in quoted, over the selection.
    Form->edMsg->SetSelStart(5);
    // In "Ann: meet at 5" the word starts at offset 5 and is 4 long, so the quoted nick takes its
    // place.
    Form->edMsg->SetSelLength(4); // "meet"
    QTest::mouseClick(Form->lvClients->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre("Bob"));
    EXPECT_EQ(Form->edMsg->EditText(), QStringLiteral("Ann: \"Bob\" at 5"));
    // Nothing is selected now and the caret stands behind the first quoted nick, at 5 + 5 = 10, so
    // the second one is inserted right there.
    QTest::mouseClick(Form->lvClients->viewport(), Qt::LeftButton, Qt::AltModifier, rowCentre("Bob"));
    EXPECT_EQ(Form->edMsg->EditText(), QStringLiteral("Ann: \"Bob\"\"Bob\" at 5"));

    // A click on empty space changes nothing; moving over a row shows the hand.
    const QString before = Form->edMsg->EditText();
    QTest::mouseClick(Form->lvClients->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, Form->lvClients->viewport()->height() - 3));
    EXPECT_EQ(Form->edMsg->EditText(), before);
    QTest::mouseMove(Form->lvClients->viewport(), rowCentre("Ann"));
    EXPECT_EQ(Form->lvClients->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(Form->lvClients->viewport(), QPoint(5, Form->lvClients->viewport()->height() - 3));
    EXPECT_EQ(Form->lvClients->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainCommandsTest, ContactPopupOffersIgnoreOnlyForAKnownContact) {
    ShowForm();
    bool annIgnored = false;
    // The two callbacks share annIgnored and act as the contact store: this one reports whether
    // the nick is known and its present flag, the other changes the flag and returns false for an
    // unknown nick.
    Form->OnFindContact = [&](const QString& nick, bool& ignored) {
        ignored = annIgnored;
        return nick == QStringLiteral("Ann");
    };
    Form->OnSetIgnored = [&](const QString& nick, bool ignored) {
        if (nick != QStringLiteral("Ann"))
            return false;
        annIgnored = ignored;
        return true;
    };
    Form->lvClients->AddRow(QStringLiteral("Ann"), 4);
    QApplication::processEvents();
    const QPoint ann =
        Form->lvClients
            ->visualItemRect(Form->lvClients->findItems(QStringLiteral("Ann"), Qt::MatchExactly).front())
            .center();

    // Right press on empty space: the popup opens with Ignore disabled.
    QTest::mousePress(Form->lvClients->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(5, Form->lvClients->viewport()->height() - 3));
    EXPECT_TRUE(Form->PopupMenuClients->isVisible());
    EXPECT_FALSE(Form->mipIgnore->isEnabled());
    Form->PopupMenuClients->close();

    // A press without a release is enough to open the popup. Opening it is also what sets the
    // Ignore item and the contact it will act on.
    QTest::mousePress(Form->lvClients->viewport(), Qt::RightButton, Qt::NoModifier, ann);
    EXPECT_TRUE(Form->mipIgnore->isEnabled());
    EXPECT_FALSE(Form->mipIgnore->isChecked());
    EXPECT_EQ(Form->PopupContact(), QStringLiteral("Ann"));
    Form->mipIgnore->trigger();
    EXPECT_TRUE(annIgnored);
    EXPECT_TRUE(Form->mipIgnore->isChecked());
    Form->PopupMenuClients->close();

    // The popup is opened again so that its check mark is taken from the lookup, which now reports
    // Ann as ignored. Triggering the checked item must then clear the flag.
    QTest::mousePress(Form->lvClients->viewport(), Qt::RightButton, Qt::NoModifier, ann);
    EXPECT_TRUE(Form->mipIgnore->isChecked());
    Form->mipIgnore->trigger();
    EXPECT_FALSE(annIgnored);
    Form->PopupMenuClients->close();
}

TEST_F(MainCommandsTest, SortItemsAreOneRadioGroupCopiedIntoThePopup) {
    int byNick = 0;
    Form->OnSortByNick = [&] { ++byNick; };
    Form->mipSortByNic->trigger();
    EXPECT_EQ(byNick, 1);
    EXPECT_TRUE(Form->miSortByNic->isChecked());
    EXPECT_FALSE(Form->miSortByGender->isChecked());
    // The popup's own marks are looked at only after this call, which brings them into line with
    // the main menu's items.
    Form->PopupMenuClientsPopup();
    EXPECT_TRUE(Form->mipSortByNic->isChecked());
    EXPECT_FALSE(Form->mipSortByGender->isChecked());
}

TEST_F(MainCommandsTest, ShowMyNicTogglesTheNickPanel) {
    bool setting = false;
    // The local variable plays the stored option: each trigger has to read it here and write the
    // opposite value through the setter.
    Form->ShowNicSetting = [&] { return setting; };
    Form->SetShowNicSetting = [&](bool show) { setting = show; };
    // The markup must come back from the panel letter for letter.
    Form->UserName = [] { return QStringLiteral("<b>Ann</b>"); };
    Form->miShowNic->trigger();
    EXPECT_TRUE(setting);
    EXPECT_EQ(Form->StatusText(TMainForm::spNick), QStringLiteral("<b>Ann</b>"));
    Form->miShowNic->trigger();
    EXPECT_FALSE(setting);
    EXPECT_EQ(Form->StatusText(TMainForm::spNick), QString());
}

TEST_F(MainCommandsTest, PrivateHintHidesAfterItsTime) {
    ShowForm();
    Form->ShowPrivateHint(QStringLiteral("You have to select recipient!"));
    EXPECT_TRUE(Form->PrivateHintVisible());
    // Time moves only by Advance, so there is no real waiting: the hint is still up at 1400 and
    // gone at 1400 + 100 = 1500.
    Clock.Advance(1400);
    EXPECT_TRUE(Form->PrivateHintVisible());
    Clock.Advance(100);
    EXPECT_FALSE(Form->PrivateHintVisible());
}

} // namespace
} // namespace murmex
