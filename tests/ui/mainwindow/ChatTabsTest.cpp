// The chat core on a real page control and editor: kept texts per page, send keys, blinking, and the
// recipient and quoted-nick insertions.
#include "ui/mainwindow/ChatTabs.h"
#include "ui/mainwindow/MessageEditor.h"

#include "platform/ManualClock.h"
#include "ui/QtPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace murmex {
namespace {

// Core runs on a manual clock and on settings the test can change, and its sends end in counters,
// so blinking needs no waiting and sending needs no network.
class ChatTabsTest : public ::testing::Test {
protected:
    ChatTabsTest()
        : Core(Clock,
               {[this] { return SendKey; }, [this] { return BlinkOn; }, [this] { return BlinkCount; }}) {
        // The order fixes the page numbers used throughout: 0 is Conference, shown at the start,
        // and 1 is Private.
        Pages.addTab(new QWidget, QStringLiteral("Conference"));
        Pages.addTab(new QWidget, QStringLiteral("Private"));
        // Belongs to Window once setParent has run, so the fixture does not delete it.
        Editor = new TMessageEditor;
        Window.resize(400, 300);
        Pages.setParent(&Window);
        Editor->setParent(&Window);
        Editor->setGeometry(0, 200, 400, 100);
        // Core gets its page control, editor, pictures and send callbacks before Init is called.
        Core.SetPageControl(&Pages);
        Core.SetMsgEdit(Editor);
        Core.SetBlinkImages(QIcon(QStringLiteral(":/icons/blink-0.svg")),
                            QIcon(QStringLiteral(":/icons/blink-1.svg")));
        Core.OnConferenceSend = [this] {
            ++ConferenceSends;
            Editor->SetEditText({}); // as the conference send path does
        };
        // Counts without clearing the editor, unlike the conference callback.
        Core.OnPrivateSend = [this] { ++PrivateSends; };
        Core.Init();
        Window.show();
    }

    // Moves the clock on by one blink interval at a time and notes the page's picture after each
    // step: 0 or 1 for the two blink pictures, -1 for none.
    std::vector<int> TickImages(int ticks, int page) {
        std::vector<int> images;
        for (int i = 0; i < ticks; ++i) {
            Clock.Advance(TChatTabs::kBlinkInterval);
            images.push_back(Core.TabImage(page));
        }
        return images;
    }

    TManualClock Clock;
    // The lambdas given to Core read these three fields at each call, so a test can change them at
    // any time without telling Core.
    int SendKey = 0;
    bool BlinkOn = true;
    int BlinkCount = 3;
    TChatTabs Core;
    QWidget Window;
    // Declared after Window and so destroyed before it; a child widget that goes first leaves its
    // parent's list, and Window does not delete it a second time.
    QTabWidget Pages;
    TMessageEditor* Editor = nullptr;
    int ConferenceSends = 0;
    int PrivateSends = 0;
};

// Each page gets a text and a caret of its own, then both pages are visited again to see that
// text, caret and selection return.
TEST_F(ChatTabsTest, EachPageKeepsItsTextAndCaret) {
    QTest::keyClicks(Editor, QStringLiteral("abc"));
    QTest::keyClick(Editor, Qt::Key_Left);
    Pages.setCurrentIndex(1);
    EXPECT_EQ(Editor->EditText(), QString());
    QTest::keyClicks(Editor, QStringLiteral("Bob: x"));
    QTest::keyClick(Editor, Qt::Key_Left, Qt::ShiftModifier); // selects "x"
    Pages.setCurrentIndex(0);
    EXPECT_EQ(Editor->EditText(), QStringLiteral("abc"));
    // Three letters typed and one step left: 3 - 1 = 2.
    EXPECT_EQ(Editor->SelStart(), 2);
    EXPECT_EQ(Editor->SelLength(), 0);
    Pages.setCurrentIndex(1);
    EXPECT_EQ(Editor->EditText(), QStringLiteral("Bob: x"));
    // "Bob: x" has six characters, and Shift+Left from the end selects the last one, at position
    // 5.
    EXPECT_EQ(Editor->SelStart(), 5);
    EXPECT_EQ(Editor->SelLength(), 1);
}

// Sends and BreaksLine are never both set; with both false the key must leave the text as it was.
struct TSendKeyCase {
    const char* Name;
    int Mode;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Sends;
    bool BreaksLine;
};

TEST_F(ChatTabsTest, SendKeyModes) {
    // Mode 0 sends on Ctrl+Enter, mode 1 on Enter without Ctrl, mode 2 on the Ctrl key alone. For
    // a number outside these, such as 7, even Ctrl+Enter just breaks the line.
    const TSendKeyCase cases[] = {
        {"ctrl-enter mode, Ctrl+Enter", 0, Qt::Key_Return, Qt::ControlModifier, true, false},
        {"ctrl-enter mode, Ctrl+Shift+Enter", 0, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier,
         true, false},
        {"ctrl-enter mode, Enter", 0, Qt::Key_Return, Qt::NoModifier, false, true},
        {"ctrl-enter mode, Shift+Enter", 0, Qt::Key_Return, Qt::ShiftModifier, false, true},
        {"enter mode, Enter", 1, Qt::Key_Return, Qt::NoModifier, true, false},
        {"enter mode, keypad Enter", 1, Qt::Key_Enter, Qt::KeypadModifier, true, false},
        {"enter mode, Shift+Enter", 1, Qt::Key_Return, Qt::ShiftModifier, true, false},
        {"enter mode, Alt+Enter", 1, Qt::Key_Return, Qt::AltModifier, true, false},
        {"enter mode, Ctrl+Enter", 1, Qt::Key_Return, Qt::ControlModifier, false, false},
        {"ctrl mode, Ctrl", 2, Qt::Key_Control, Qt::NoModifier, true, false},
        {"ctrl mode, Enter", 2, Qt::Key_Return, Qt::NoModifier, false, true},
        {"unknown mode, Ctrl+Enter", 7, Qt::Key_Return, Qt::ControlModifier, false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        SendKey = row.Mode;
        Editor->SetWantReturns(row.Mode != 1); // the Enter mode never breaks lines
        Editor->SetEditText(QStringLiteral("hi"));
        // Puts the caret behind "hi", so that a line break lands at the end of the text.
        Editor->SetSelStart(2);
        // The rows share one fixture, so the count starts anew for each.
        ConferenceSends = 0;
        QTest::keyClick(Editor, row.Key, row.Modifiers);
        EXPECT_EQ(ConferenceSends, row.Sends ? 1 : 0);
        // The send callback empties the editor, so an empty text also shows that the key added no
        // line break after the send.
        EXPECT_EQ(Editor->EditText(), row.Sends        ? QString()
                                      : row.BreaksLine ? QStringLiteral("hi\n")
                                                       : QStringLiteral("hi"));
    }
}

// Mode 0 is in force and the Private page is in front, so Ctrl+Enter must reach the private
// callback and leave the conference one alone.
TEST_F(ChatTabsTest, SendGoesToThePageShown) {
    Pages.setCurrentIndex(1);
    Editor->SetEditText(QStringLiteral("Bob: hi"));
    QTest::keyClick(Editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(PrivateSends, 1);
    EXPECT_EQ(ConferenceSends, 0);
}

TEST_F(ChatTabsTest, CtrlModeSendsBeforeCtrlVPastes) {
    SendKey = 2;
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    Editor->SetEditText(QStringLiteral("first"));
    // With the caret at the end, a paste that was not preceded by a send would give "firstpasted".
    Editor->SetSelStart(5);
    // One Ctrl press, then V with Ctrl held, as the keyboard delivers them.
    QTest::keyPress(Editor, Qt::Key_Control);
    // A QTest key press with the Ctrl modifier sends a Ctrl press of its own first, which in this
    // mode would be a second send; the event built by hand avoids that.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QApplication::sendEvent(Editor, &paste);
    QTest::keyRelease(Editor, Qt::Key_Control);
    EXPECT_EQ(ConferenceSends, 1);
    EXPECT_EQ(Editor->EditText(), QStringLiteral("pasted"));
}

TEST_F(ChatTabsTest, HiddenTabBlinksForItsCountAndThenLosesItsPicture) {
    Pages.setCurrentIndex(1);
    Core.NewConferenceMessage();
    EXPECT_TRUE(Core.Blinking(0));
    // With a count of 3 the first tick sets picture 0, then 2 * 3 = 6 flips follow, and the eighth
    // tick takes the picture away.
    EXPECT_EQ(TickImages(9, 0), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, -1, -1}));
    EXPECT_FALSE(Core.Blinking(0));
    EXPECT_TRUE(Pages.tabIcon(0).isNull());
}

TEST_F(ChatTabsTest, CountZeroBlinksUntilThePageIsShown) {
    BlinkCount = 0;
    Core.NewPrivateMessage();
    // Twenty ticks are far more than the eight after which a count of 3 has ended.
    const auto images = TickImages(20, 1);
    // Either picture will do; what matters is that one is still there.
    EXPECT_EQ(images.back() == 0 || images.back() == 1, true);
    EXPECT_FALSE(Pages.tabIcon(1).isNull());
    Pages.setCurrentIndex(1);
    // Showing the page removes the picture at once, with no tick in between, and the ticks after
    // it must not bring it back.
    EXPECT_EQ(Core.TabImage(1), -1);
    EXPECT_TRUE(Pages.tabIcon(1).isNull());
    EXPECT_EQ(TickImages(2, 1), (std::vector<int>{-1, -1}));
}

TEST_F(ChatTabsTest, NoBlinkForTheShownPageOrWhenSwitchedOff) {
    Core.NewConferenceMessage(); // Conference is shown
    EXPECT_EQ(TickImages(2, 0), (std::vector<int>{-1, -1}));
    // The message comes for the hidden page, so the setting is the one thing that keeps it from
    // blinking.
    BlinkOn = false;
    Core.NewPrivateMessage();
    EXPECT_EQ(TickImages(2, 1), (std::vector<int>{-1, -1}));
}

TEST_F(ChatTabsTest, NewMessageRestartsTheCount) {
    BlinkCount = 1;
    Pages.setCurrentIndex(1);
    Core.NewConferenceMessage();
    TickImages(2, 0); // picture, one flip of two
    Core.NewConferenceMessage();
    // The picture stands at 1 when the second message comes, so the full two flips of a count of 1
    // give 0 and 1, and the third tick ends it. Without the restart just one flip would be left.
    EXPECT_EQ(TickImages(4, 0), (std::vector<int>{0, 1, -1, -1}));
}

// Caret and Selection are set before the insertion; the After fields are what the editor must then
// hold.
struct TRecipientCase {
    const char* Before;
    int Caret;
    int Selection;
    const char* After;
    int CaretAfter;
    int SelectionAfter;
};

// Text before the first colon counts as the old recipient, whatever the word, and is replaced;
// with no colon, or nothing before it, the prefix is added. A caret behind the prefix moves with
// the text: "Robert: " has 8 characters and "Ann: " has 5, so 10 becomes 7 and the selection
// stays. A caret inside the old prefix goes to 5, and its selection is dropped.
TEST_F(ChatTabsTest, InsertRecipientReplacesOrAddsThePrefix) {
    const TRecipientCase cases[] = {
        {"Bob: hi", 7, 0, "Ann: hi", 7, 0},
        {"hi", 2, 0, "Ann: hi", 7, 0},
        {"see: it", 7, 0, "Ann: it", 7, 0},
        {": hi", 4, 0, "Ann: : hi", 9, 0},
        {"note: meet at 5", 0, 0, "Ann: meet at 5", 5, 0},
        {"Robert: hello", 10, 3, "Ann: hello", 7, 3},
        {"Robert: hello", 2, 4, "Ann: hello", 5, 0},
        {"", 0, 0, "Ann: ", 5, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Before);
        Editor->SetEditText(QString::fromUtf8(row.Before));
        // The start is set before the length, as the selection is counted from it.
        Editor->SetSelStart(row.Caret);
        Editor->SetSelLength(row.Selection);
        TChatTabs::InsertRecipient(*Editor, QStringLiteral("Ann"));
        EXPECT_EQ(Editor->EditText(), QString::fromUtf8(row.After));
        EXPECT_EQ(Editor->SelStart(), row.CaretAfter);
        EXPECT_EQ(Editor->SelLength(), row.SelectionAfter);
    }
}

TEST_F(ChatTabsTest, InsertQuotedNickAtCaretOrOverSelection) {
    Editor->SetEditText(QStringLiteral("ask about it"));
    Editor->SetSelStart(3);
    TChatTabs::InsertQuotedNick(*Editor, QStringLiteral("Ann"));
    EXPECT_EQ(Editor->EditText(), QStringLiteral("ask\"Ann\" about it"));
    // The nick with its quotes is five characters long, so the caret goes from 3 to 8; no spaces
    // are added around it.
    EXPECT_EQ(Editor->SelStart(), 8);
    Editor->SetSelStart(9);
    Editor->SetSelLength(5); // "about"
    TChatTabs::InsertQuotedNick(*Editor, QStringLiteral("Bob"));
    EXPECT_EQ(Editor->EditText(), QStringLiteral("ask\"Ann\" \"Bob\" it"));
    // The selected word is replaced and the caret ends up behind the new quote: 9 + 5 = 14.
    EXPECT_EQ(Editor->SelStart(), 14);
    EXPECT_EQ(Editor->SelLength(), 0);
}

// Typing past the limit loses the characters that come last, and a paste into the full editor
// neither goes in nor pushes text out at the end.
TEST_F(ChatTabsTest, EditorHoldsAtMostItsLimit) {
    Editor->SetMaxLength(10);
    Editor->SetEditText(QString());
    QTest::keyClicks(Editor, QStringLiteral("0123456789abc"));
    EXPECT_EQ(Editor->EditText(), QStringLiteral("0123456789"));
    QGuiApplication::clipboard()->setText(QStringLiteral("XYZ"));
    Editor->SetSelStart(2);
    Editor->paste();
    EXPECT_EQ(Editor->EditText(), QStringLiteral("0123456789"));
}

} // namespace
} // namespace murmex

namespace murmex {
namespace {

TEST(MessageEditorTest, SendPathsSeeUtf16TextPositionsAndColour) {
    TMessageEditor editor;
    // The send paths give and get CR LF between lines, as the Windows peers' editor does; the editor
    // itself holds one line break, which counts as one position.
    editor.SetText(u"Bob: h\u00e9\r\nthere \U0001F600");
    EXPECT_EQ(editor.EditText(), QString::fromUtf16(u"Bob: h\u00e9\nthere \U0001F600"));
    EXPECT_EQ(editor.Text(), std::u16string(u"Bob: h\u00e9\r\nthere \U0001F600"));
    // "Bob: " takes positions 0 to 4, so two characters from 5 are the "h" and the accented
    // letter, and the caret stands at their end, 7.
    editor.SetSelection(5, 2);
    EXPECT_EQ(editor.SelectionStart(), 5);
    EXPECT_EQ(editor.SelectionLength(), 2);
    EXPECT_EQ(editor.CaretPosition(), 7);
    EXPECT_EQ(editor.SelText(), QStringLiteral("h\u00e9"));
    editor.SetCaretPosition(100); // past the end: at the end
    // The end is 16: 7 for the first line, 1 for the break, 6 for "there " and 2 for the emoji,
    // which is a surrogate pair.
    EXPECT_EQ(editor.CaretPosition(), static_cast<int>(editor.EditText().size()));
    EXPECT_EQ(editor.SelectionLength(), 0);
    editor.SetFontColor(QColor(0x11, 0x22, 0x33));
    // Red sits in the low byte and blue in the high one, so 0x11, 0x22, 0x33 reads as 0x332211.
    EXPECT_EQ(editor.FontColor(), 0x332211u);
}

} // namespace
} // namespace murmex
