// The main window without a mouse: Tab and F6 through the panes, the consoles read-only to typing, the
// contact list's keys.
#include "ui/mainwindow/MainFormFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>

namespace murmex {
namespace {

// Sends keys to whichever widget has the focus and checks where the focus, the caret or the
// current contact ends up. SetUp adds three contact rows to the view and shows the window, so the
// list has something to move through and the panes can take the focus. Press delivers the events a
// key causes before it returns, which lets a test check straight after it. The derived fixture
// runs the same setup with the program's own consoles, to prove that typing, pasting, input
// methods and drops leave their text alone while selecting and copying still work.
class MainFormKeyboardTest : public MainFormFixture {
protected:
    // The flag is passed on only for the derived fixture; the tests on this class get plain text
    // consoles.
    explicit MainFormKeyboardTest(bool richConsoles = false) : MainFormFixture(richConsoles) {}
    void SetUp() override {
        for (const char* nick : {"Ann", "Bob", "Carol"})
            Form->ContactView()->AddRow(QString::fromLatin1(nick), 2);
        ShowForm();
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    void Press(int key, Qt::KeyboardModifiers modifiers = {}) {
        // The target is looked up at each press, so a series of keys follows the focus as on a
        // real keyboard. Some widget must have the focus beforehand.
        QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    // With "none" for a null widget, a lost focus shows up as a failed comparison instead of a
    // crash.
    QString NameOf(QWidget* widget) const { return widget ? widget->objectName() : QStringLiteral("none"); }
};

TEST_F(MainFormKeyboardTest, TabAndF6ReachEveryPane) {
    struct TStep {
        const char* From;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* To;
    };
    // The ring is lvClients, edGeneral, edMsg and back to lvClients; Shift+Tab runs it the other
    // way. F6 takes the same forward path as Tab.
    const TStep steps[] = {
        {"lvClients", Qt::Key_Tab, {}, "edGeneral"},
        {"edGeneral", Qt::Key_Tab, {}, "edMsg"},
        {"edGeneral", Qt::Key_Backtab, Qt::ShiftModifier, "lvClients"},
        {"lvClients", Qt::Key_Backtab, Qt::ShiftModifier, "edMsg"},
        {"edMsg", Qt::Key_Tab, {}, "lvClients"},
        {"edMsg", Qt::Key_Backtab, Qt::ShiftModifier, "edGeneral"},
        {"edMsg", Qt::Key_F6, {}, "lvClients"},
        {"lvClients", Qt::Key_F6, {}, "edGeneral"},
        {"edGeneral", Qt::Key_F6, {}, "edMsg"},
    };
    for (const TStep& step : steps) {
        // Each step sets its own starting pane, so one wrong move does not spoil the steps after
        // it.
        Form->findChild<QWidget*>(QLatin1String(step.From))->setFocus(Qt::OtherFocusReason);
        Press(step.Key, step.Modifiers);
        EXPECT_EQ(NameOf(Focused()), QLatin1String(step.To)) << step.From << " key " << step.Key;
    }
}

TEST_F(MainFormKeyboardTest, TabLeavesTheEditorAndCtrlTabSwitchesPages) {
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    Form->Editor()->SetEditText(QStringLiteral("hi"));
    Form->Editor()->SetSelStart(2);
    // No key types a tab into the message, whatever is held with it.
    const std::pair<int, Qt::KeyboardModifiers> tabs[] = {{Qt::Key_Tab, {}},
                                                          {Qt::Key_Backtab, Qt::ShiftModifier},
                                                          {Qt::Key_Tab, Qt::AltModifier},
                                                          {Qt::Key_Tab, Qt::MetaModifier},
                                                          {Qt::Key_Tab, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : tabs) {
        // The key before may have moved the focus away, so the editor gets it back each time.
        Form->Editor()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Form->Editor(), static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
        EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("hi")) << key << " " << modifiers;
    }
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_Tab);
    EXPECT_EQ(NameOf(Focused()), QStringLiteral("lvClients"));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), Form->Editor());

    // Ctrl+Tab turns the page and leaves the focus in the editor, so writing can go on at once.
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Form->Pages()->currentIndex(), 1);
    EXPECT_EQ(Focused(), Form->Editor());
    // On the private page Shift+Tab and F6 go round through the private console.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), Form->Console(TConsole::Private));
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    // The first F6 goes from the editor to the contact list, the second to the console of the page
    // in front.
    Press(Qt::Key_F6);
    Press(Qt::Key_F6);
    EXPECT_EQ(Focused(), Form->Console(TConsole::Private));
}

TEST_F(MainFormKeyboardTest, TheEditorSaysHowToLeaveIt) {
    Form->ApplyCaptions();
    // The hint must be in both places: the tool tip is for the eye, the accessible description for
    // screen readers.
    for (const QString& said : {Form->Editor()->toolTip(), Form->Editor()->accessibleDescription()}) {
        EXPECT_TRUE(said.contains(QStringLiteral("F6"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Tab or"))) << said.toStdString();
    }
}

TEST_F(MainFormKeyboardTest, APastedTabStaysInTheMessage) {
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    // Only the key is kept from typing a tab; the character itself is allowed in a message and
    // must survive a paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb"));
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form->Editor()->EditText(), QStringLiteral("a\tb"));
    EXPECT_EQ(Form->Editor()->Text(), u"a\tb");
    EXPECT_EQ(Focused(), Form->Editor());
}

TEST_F(MainFormKeyboardTest, ACollapsedContactListIsPassedBy) {
    Form->resize(700, 500);
    Form->SetClientsPanelWidth(TMainForm::kSplitterMinSize);
    Form->SplitterHMoved();
    // Guards the setup: with the list still open, F6 would rightly stop there and the check below
    // would mean nothing.
    ASSERT_TRUE(Form->ContactListCollapsed());
    Form->Editor()->setFocus(Qt::OtherFocusReason);
    Press(Qt::Key_F6);
    // From the editor the next pane would be the contact list; collapsed, it is skipped and the
    // console of the first page gets the focus.
    EXPECT_EQ(Focused(), Form->Console(TConsole::Conference));
}

TEST_F(MainFormKeyboardTest, ContactListMovesWithTheArrowsHomeAndEnd) {
    // The focus reason matters: arriving as if by Tab is what makes the list start at its first
    // contact.
    Form->ContactView()->setFocus(Qt::TabFocusReason);
    struct TStep {
        int Key;
        const char* Nick;
    };
    // The ends do not wrap: the third Down stays on Carol, and Up on Ann stays on Ann.
    const TStep steps[] = {{Qt::Key_Down, "Bob"}, {Qt::Key_Down, "Carol"}, {Qt::Key_Down, "Carol"},
                           {Qt::Key_Up, "Bob"},   {Qt::Key_Home, "Ann"},   {Qt::Key_Up, "Ann"},
                           {Qt::Key_End, "Carol"}};
    // Reached by the keyboard, the list starts at its first contact, so a screen reader names one.
    EXPECT_EQ(Form->ContactView()->FocusedNick(), QStringLiteral("Ann"));
    for (const TStep& step : steps) {
        Press(step.Key);
        EXPECT_EQ(Form->ContactView()->FocusedNick(), QLatin1String(step.Nick)) << step.Key;
    }
}

TEST_F(MainFormKeyboardTest, EnterOnAContactAddressesTheMessageAsAClickDoes) {
    Form->ContactView()->setFocus(Qt::TabFocusReason);
    // The focus put the list on Ann, so one Down reaches Bob.
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    // In an empty editor the address is the nick, a colon and a space, ready for the text to
    // follow.
    EXPECT_EQ(Form->Editor()->toPlainText(), QStringLiteral("Bob: "));
    EXPECT_EQ(Focused(), Form->Editor());
}

TEST_F(MainFormKeyboardTest, MenuKeyAndShiftF10OpenTheContactPopup) {
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
        Form->ContactView()->setFocus(Qt::TabFocusReason);
        // Set after the focus, which by itself starts the list at the first contact; row 2 is
        // Carol.
        Form->ContactView()->setCurrentRow(2);
        QTest::keyClick(Form->ContactView(), key, modifiers);
        QApplication::processEvents();
        EXPECT_TRUE(Form->Menu(u"PopupMenuClients")->isVisible()) << key;
        EXPECT_EQ(Form->ContactView()->FocusedNick(), QStringLiteral("Carol"));
        // Hidden again so that the second key has to open the popup by itself.
        Form->Menu(u"PopupMenuClients")->hide();
    }
}

// The program's own consoles, as the window has them.
class MainFormConsoleKeysTest : public MainFormKeyboardTest {
protected:
    // Asks for rich consoles; without them the cast to TRichConsole in the test would give null.
    MainFormConsoleKeysTest() : MainFormKeyboardTest(true) {}
};

TEST_F(MainFormConsoleKeysTest, BothConsolesAreReadOnlyToTypingAndStillSelectAndCopy) {
    for (TConsole which : {TConsole::Conference, TConsole::Private}) {
        SCOPED_TRACE(which == TConsole::Conference ? "Conference" : "Private");
        // F6 reaches only the console of the page in front, so the page is turned first.
        Form->Pages()->setCurrentIndex(which == TConsole::Conference ? 0 : 1);
        auto* console = qobject_cast<TRichConsole*>(Form->Console(which));
        ASSERT_NE(console, nullptr);
        console->Clear();
        console->AddLine(QStringLiteral("line one"));
        console->AddLine(QStringLiteral("line two"));
        const QString text = console->Text();
        // Reached as a user reaches it: F6 from the editor.
        Form->Editor()->setFocus(Qt::OtherFocusReason);
        // Twice, because the contact list comes between the editor and the console.
        Press(Qt::Key_F6);
        Press(Qt::Key_F6);
        ASSERT_EQ(Focused(), console);
        // With the caret at the start, Delete has a character in front of it to remove; at the end
        // it would change nothing even in a writable edit.
        console->SetSelStart(0);

        QTest::keyClicks(console, QStringLiteral("typed "));
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
              std::pair{Qt::Key_Delete, Qt::KeyboardModifiers{}},
              std::pair{Qt::Key_V, Qt::KeyboardModifiers{Qt::ControlModifier}},
              std::pair{Qt::Key_Insert, Qt::KeyboardModifiers{Qt::ShiftModifier}}}) {
            QTest::keyClick(console, key, modifiers);
            EXPECT_EQ(console->Text(), text) << key;
        }
        // Composed text arrives as an input method event and not as key presses, so it needs a
        // check of its own.
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("composed"));
        QApplication::sendEvent(console, &composed);
        QMimeData dropped;
        dropped.setText(QStringLiteral("dropped"));
        const QPoint at = console->viewport()->rect().center();
        // A drop is preceded by a drag enter, and a scroll area gets both on its viewport, so they
        // are sent there in that order.
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(console->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(console->viewport(), &drop);
        EXPECT_EQ(console->Text(), text);
        // None of the refused input may push the focus out of the console.
        EXPECT_EQ(Focused(), console);

        // Caret browsing and selecting by keyboard, then copying.
        console->SetSelStart(0);
        Press(Qt::Key_Down);
        EXPECT_EQ(console->SelStart(), console->document()->findBlockByNumber(1).position());
        // The caret stands at the start of the second line, so Shift+End selects exactly "line
        // two".
        Press(Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(console->SelText(), QStringLiteral("line two"));
        // With a selection in place, Backspace and Ctrl+X would delete it in a writable edit.
        Press(Qt::Key_Backspace);
        Press(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(console->Text(), text);
        Press(Qt::Key_C, Qt::ControlModifier);
        // The clipboard was filled with "pasted" above, so finding the selected line there shows
        // that Ctrl+C did its work.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line two"));
        // Focused again because the Copy command on a console hands the focus to the editor, and
        // Ctrl+A has to reach the console.
        console->setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(console->SelLength(), console->TextLength());

        // The editors' popup still opens over the console, with Copy and without Paste.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, console->viewport()->mapToGlobal(at));
        QApplication::sendEvent(console->viewport(), &menu);
        QApplication::processEvents();
        EXPECT_TRUE(Form->Menu(u"PopupMenuEditors")->isVisible());
        EXPECT_TRUE(Form->Action(u"mipCopy")->isEnabled());
        // The clipboard still holds text, so Paste is off because the console is read-only, while
        // the selection from Ctrl+A keeps Copy on.
        EXPECT_FALSE(Form->Action(u"mipPaste")->isEnabled());
        Form->Menu(u"PopupMenuEditors")->hide();
    }
}

} // namespace
} // namespace murmex
