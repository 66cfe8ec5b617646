// The console under the mouse: selection kept across incoming lines, scrolling held while the scroll box
// is dragged, link clicks, what the window does with a click, and no typing.
#include "ui/console/ConsoleActions.h"
#include "ui/console/ConsoleTestSupport.h"
#include "ui/console/ConsoleWriter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace murmex {
namespace {

using test::CharCenter;
using test::ShownConsole;

// The fixture plays the window's part: VScroll codes from the console set AutoScroll, and Fill
// passes the current value to the writer with each new line. A test can therefore steer the
// following of new lines with the mouse alone.
class ConsoleInteractionTest : public ::testing::Test {
protected:
    // The writer's clock is fixed at 0, so nothing it derives from the time can differ between
    // runs. The connection has no context object and lasts as long as the console, which the
    // fixture owns.
    ConsoleInteractionTest() : Console(ShownConsole()), Writer({}, [] { return std::time_t{0}; }) {
        // The window's scroll notification handler, as it binds it.
        QObject::connect(Console.get(), &TRichConsole::VScroll,
                         [this](int code) { AutoScroll = AutoScrollAfter(code); });
    }
    void Fill(int lines) {
        for (int i = 0; i < lines; ++i)
            Writer.AddNoticeLine(*Console, false, AutoScroll, QStringLiteral("line %1").arg(i));
        QCoreApplication::sendPostedEvents(); // the window's event loop turn, where the view follows
    }
    QScrollBar* Bar() const { return Console->verticalScrollBar(); }
    // QScrollBar keeps its own initStyleOption protected, so the option is filled by hand and the
    // style is asked where it puts the slider. The point is in the bar's coordinates and holds for
    // the present range and value; take it again after adding lines or scrolling.
    QPoint SliderCenter() const {
        QStyleOptionSlider option;
        option.initFrom(Bar());
        option.subControls = QStyle::SC_All;
        // A new QStyleOptionSlider is horizontal; left so, the style would look for the slider
        // along the wrong axis.
        option.orientation = Qt::Vertical;
        option.minimum = Bar()->minimum();
        option.maximum = Bar()->maximum();
        option.sliderPosition = Bar()->sliderPosition();
        option.sliderValue = Bar()->value();
        option.singleStep = Bar()->singleStep();
        option.pageStep = Bar()->pageStep();
        return Bar()
            ->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, Bar())
            .center();
    }

    std::unique_ptr<TRichConsole> Console;
    TConsoleWriter Writer;
    // Starts true, so a new console follows its end until a scroll code says otherwise.
    bool AutoScroll = true;
};

TEST_F(ConsoleInteractionTest, NewLinesScrollToTheEnd) {
    Fill(100);
    // Without a scroll range, value and maximum would both be 0 and the next check would prove
    // nothing.
    ASSERT_GT(Bar()->maximum(), 0);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
}

TEST_F(ConsoleInteractionTest, DraggingTheScrollBoxHoldsTheConsoleUntilReleased) {
    Fill(100);
    // Created after the first Fill, so that the first recorded code belongs to the drag.
    QSignalSpy codes(Console.get(), &TRichConsole::VScroll);
    const QPoint grip = SliderCenter();
    QTest::mousePress(Bar(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(Bar(), grip - QPoint(0, 60));
    ASSERT_FALSE(AutoScroll);
    // The view must already be off the end here, or staying put through the next lines would look
    // the same as following them.
    const int held = Bar()->value();
    ASSERT_LT(held, Bar()->maximum());
    Fill(20);
    EXPECT_EQ(Bar()->value(), held);
    EXPECT_LT(Bar()->value(), Bar()->maximum());
    QTest::mouseRelease(Bar(), Qt::LeftButton, {}, grip - QPoint(0, 60));
    EXPECT_TRUE(AutoScroll);
    // A lower bound, as the number of tracking codes is left open; the first and the last code are
    // what is pinned down.
    ASSERT_GE(codes.size(), 3);
    EXPECT_EQ(codes.first().at(0).toInt(), sbThumbTrack);
    EXPECT_EQ(codes.last().at(0).toInt(), sbEndScroll);
    // With AutoScroll back on, a single new line has to be enough to bring the view to the end.
    Fill(1);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
}

TEST_F(ConsoleInteractionTest, ScrollToEndIsReportedAsBottom) {
    Fill(50);
    // Leaves the end before the spy exists: the scroll below has a distance to cover, and codes
    // from this move are not counted.
    Bar()->setValue(0);
    QSignalSpy codes(Console.get(), &TRichConsole::VScroll);
    Console->ScrollToEnd();
    Console->ScrollToEnd(); // a burst: reported each time, the view moves once
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes.at(0).at(0).toInt(), sbBottom);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
}

TEST_F(ConsoleInteractionTest, FocusedSelectionSurvivesIncomingLinesWithoutScrolling) {
    Fill(100);
    // The first line has to be in view, since the double click goes to a viewport position.
    Bar()->setValue(0);
    // A double click selects the word "line" of the first line.
    QTest::mouseDClick(Console->viewport(), Qt::LeftButton, {}, CharCenter(*Console, 1));
    // Focus is a precondition: without it the console scrolls on despite a selection, as
    // UnfocusedSelectionIsKeptAndTheConsoleStillScrolls checks.
    ASSERT_TRUE(Console->hasFocus());
    ASSERT_EQ(Console->SelStart(), 0);
    ASSERT_EQ(Console->SelLength(), 4);
    // Read after the double click, so that a scroll made by the click itself would not count
    // against Fill.
    const int top = Bar()->value();
    Fill(10);
    EXPECT_EQ(Console->SelStart(), 0);
    EXPECT_EQ(Console->SelLength(), 4);
    EXPECT_EQ(Console->SelText(), "line");
    EXPECT_EQ(Bar()->value(), top);
}

TEST_F(ConsoleInteractionTest, SelectionIsRestoredByPositionAfterTrimming) {
    Fill(1025);
    Console->setFocus();
    Console->SetSelStart(0);
    Console->SetSelLength(6);
    ASSERT_EQ(Console->SelText(), "line 0");
    Fill(1);
    EXPECT_EQ(Console->LineCount(), 976);
    EXPECT_EQ(Console->SelStart(), 0);
    EXPECT_EQ(Console->SelText(), "line 5"); // the text that moved into the selected positions
}

TEST_F(ConsoleInteractionTest, UnfocusedSelectionIsKeptAndTheConsoleStillScrolls) {
    Fill(100);
    Console->clearFocus();
    Console->SetSelStart(7);
    Console->SetSelLength(3);
    Bar()->setValue(0);
    Fill(1);
    EXPECT_EQ(Console->SelStart(), 7);
    EXPECT_EQ(Console->SelLength(), 3);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
}

// Nothing typed, composed, pasted or dropped gets into a console: it would look sent and never be.
TEST_F(ConsoleInteractionTest, TakesNoTyping) {
    Fill(2);
    Console->setFocus();
    // Puts the caret inside the text, where input that got through would change it.
    Console->SetSelStart(2);
    const QString text = Console->Text();
    // Ctrl+V needs something to paste, or the check would pass on an empty clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(Console.get(), QStringLiteral("typed"));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_Backspace, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_V, Qt::KeyboardModifiers{Qt::ControlModifier}}})
        QTest::keyClick(Console.get(), key, modifiers);
    EXPECT_EQ(Console->Text(), text);
    // Composed text arrives as an input method event and not as key presses, so it needs a check
    // of its own.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("composed"));
    QCoreApplication::sendEvent(Console.get(), &composed);
    EXPECT_EQ(Console->Text(), text);
    QMimeData dropped;
    dropped.setText(QStringLiteral("dropped"));
    const QPoint at = CharCenter(*Console, 2);
    // Both events go straight to the viewport, so the drop is tried even if the drag enter was
    // refused. They hold a pointer to the mime data, which has to outlive them.
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Console->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Console->viewport(), &drop);
    EXPECT_EQ(Console->Text(), text);
    // Reading stays: the mouse still selects.
    QTest::mouseDClick(Console->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Console->SelText(), "line");
}

// Adds two chat lines before each test. A line begins with the nick in angle brackets: in "<Ann>
// see", offsets 1 to 3 are the nick and 6 is the "s" of plain text.
class ConsoleLinkTest : public ConsoleInteractionTest {
protected:
    ConsoleLinkTest() {
        Writer.AddChatLine(*Console, false, false, 0xFF0000, "Ann", "", "see www.example.org/a?b=1 now",
                           false, false);
        Writer.AddChatLine(*Console, false, false, 0xFF0000, "Bob", "", "file:///etc/passwd", false, false);
    }
    QPoint At(int pos) const { return CharCenter(*Console, pos); }
    // Counts lines from 0 and returns a document position, to which the tests add offsets within
    // the line.
    int LineStart(int line) const { return Console->document()->findBlockByNumber(line).position(); }
};

TEST_F(ConsoleLinkTest, PressAndReleaseOnTheSameLinkReportsIt) {
    QSignalSpy clicks(Console.get(), &TRichConsole::LinkClicked);
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // Positions 2 and 3 are different letters of "Ann": press and release have to share the
        // link, not the character.
        QTest::mousePress(Console->viewport(), button, {}, At(2));
        QTest::mouseRelease(Console->viewport(), button, {}, At(3));
    }
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toString(), "Ann");
    // A nick link carries an empty address, which is how ConsoleURLClick tells it from a URL.
    EXPECT_EQ(clicks.at(0).at(1).toString(), "");
    EXPECT_EQ(clicks.at(0).at(2).value<Qt::MouseButton>(), Qt::LeftButton);
    EXPECT_EQ(clicks.at(1).at(2).value<Qt::MouseButton>(), Qt::RightButton);
    QTest::mouseClick(Console->viewport(), Qt::LeftButton, Qt::ShiftModifier, At(2));
    ASSERT_EQ(clicks.size(), 3);
    EXPECT_EQ(clicks.at(2).at(3).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
}

TEST_F(ConsoleLinkTest, ReleaseElsewhereReportsNothing) {
    QSignalSpy clicks(Console.get(), &TRichConsole::LinkClicked);
    const QPoint nickOfAnn = At(2);
    const QPoint nickOfBob = At(LineStart(1) + 2);
    const QPoint plainText = At(LineStart(0) + 6);
    QTest::mousePress(Console->viewport(), Qt::LeftButton, {}, nickOfAnn);
    QTest::mouseRelease(Console->viewport(), Qt::LeftButton, {}, plainText);
    QTest::mousePress(Console->viewport(), Qt::LeftButton, {}, plainText);
    QTest::mouseRelease(Console->viewport(), Qt::LeftButton, {}, nickOfAnn);
    QTest::mousePress(Console->viewport(), Qt::LeftButton, {}, nickOfAnn);
    QTest::mouseRelease(Console->viewport(), Qt::LeftButton, {}, nickOfBob);
    QTest::mousePress(Console->viewport(), Qt::LeftButton, {}, nickOfAnn);
    // Releasing the other button neither reports the link nor ends the left press, so the left
    // release below still completes a click.
    QTest::mouseRelease(Console->viewport(), Qt::RightButton, {}, nickOfAnn);
    QTest::mouseRelease(Console->viewport(), Qt::LeftButton, {}, nickOfAnn); // ends the press above
    EXPECT_EQ(clicks.size(), 1); // only the last, a left press and release on Ann
}

TEST_F(ConsoleLinkTest, DetectedUrlIsALinkWithItsAddress) {
    QSignalSpy clicks(Console.get(), &TRichConsole::LinkClicked);
    // The prefix is 10 characters long, so 10 + 3 = 13 is the dot after "www", well inside the
    // address.
    const int url = LineStart(0) + static_cast<int>(QString("<Ann> see ").size()) + 3;
    QTest::mouseClick(Console->viewport(), Qt::LeftButton, {}, At(url));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), "www.example.org/a?b=1");
    // The shown text stays as typed; the address alone gains the scheme.
    EXPECT_EQ(clicks.at(0).at(1).toString(), "http://www.example.org/a?b=1");
    // A local file address is no link.
    EXPECT_FALSE(test::IsLinkAt(*Console, LineStart(1) + 10));
}

// The address decides first: if there is one, nothing is inserted, even when the text matches a
// contact. Otherwise a contact's nick becomes the recipient on a plain click and a quoted nick
// with Shift, Ctrl or Alt, whichever button is used.
TEST(ConsoleURLClickTest, NickOfAContactBecomesTheRecipientAndEveryClickFocusesTheEditor) {
    struct TCase {
        const char* Name;
        QString Text, Url;
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Modifiers;
        QString Recipient, Quoted;
    };
    const TCase cases[] = {
        {"contact, left", "Ann", "", Qt::LeftButton, {}, "Ann", ""},
        {"contact, right", "Ann", "", Qt::RightButton, {}, "Ann", ""},
        {"contact, shift", "Ann", "", Qt::LeftButton, Qt::ShiftModifier, "", "Ann"},
        {"contact, ctrl", "Ann", "", Qt::LeftButton, Qt::ControlModifier, "", "Ann"},
        {"contact, alt", "Ann", "", Qt::RightButton, Qt::AltModifier, "", "Ann"},
        {"nick of no contact", "ann", "", Qt::LeftButton, {}, "", ""},
        {"nick of no contact, shift", "ann", "", Qt::LeftButton, Qt::ShiftModifier, "", ""},
        {"url, left", "www.x.org", "http://www.x.org", Qt::LeftButton, {}, "", ""},
        {"url, right", "www.x.org", "http://www.x.org", Qt::RightButton, {}, "", ""},
        {"url named like a contact", "Ann", "javascript:alert(1)", Qt::LeftButton, {}, "", ""},
        {"url named like a contact, ctrl", "Ann", "javascript:alert(1)", Qt::LeftButton, Qt::ControlModifier,
         "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh for each row, so an empty string at the end means that no nick was inserted.
        QString recipient, quoted;
        int focused = 0;
        TConsoleClickTargets targets;
        // The comparison is case-sensitive, which makes "ann" in the table the nick of no contact.
        targets.IsContact = [](const QString& nick) { return nick == "Ann"; };
        targets.InsertRecipient = [&](const QString& nick) { recipient = nick; };
        targets.InsertQuotedNick = [&](const QString& nick) { quoted = nick; };
        targets.FocusEditor = [&] { ++focused; };
        ConsoleURLClick(c.Text, c.Url, c.Button, c.Modifiers, targets);
        EXPECT_EQ(recipient, c.Recipient);
        EXPECT_EQ(quoted, c.Quoted);
        // A count and not a flag, so focusing twice fails as well; rows that insert nothing must
        // focus the editor too.
        EXPECT_EQ(focused, 1);
    }
}

} // namespace
} // namespace murmex
