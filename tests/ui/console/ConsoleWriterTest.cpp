// The line writers: line forms and colours, trimming of a full console, remote text shown literally.
#include "ui/console/ConsoleWriter.h"
#include "platform/LocaleTime.h"
#include "ui/console/ConsoleTestSupport.h"

#include <QTextBlock>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace murmex {
namespace {

using test::ColorAt;
using test::IsLinkAt;

// Writes lines through a TConsoleWriter into a console that is never shown, then reads back text,
// colours and links by character position. The fixture fixes clock, texts and style, so expected
// lines can be spelled out in full. Line breaks matter to the positions: each one counts as a
// single character in the document but as "\r\n" in the console's Text(). The later tests send
// markup, control characters and object placeholders as remote text and expect plain characters in
// return.
constexpr std::time_t kNoon = 1700000000;

// Numbers without a text come back as "#number", which makes the number itself visible in a
// finished line.
QString Texts(int number) {
    switch (number) {
    case 111:
        return QStringLiteral("Network error!");
    case 109:
        return QStringLiteral("Data send error.");
    default:
        return QStringLiteral("#%1").arg(number);
    }
}

class ConsoleWriterTest : public ::testing::Test {
protected:
    // Trimming starts above 1024 lines and takes 50 at a time. The colours, as 0x00BBGGRR, belong
    // to the stamp, notices, the welcome line and errors, in that order.
    ConsoleWriterTest() : Writer(Texts, [] { return kNoon; }) {
        Writer.SetConsoleStyle(1024, 50, 0x808080, 0x008000, 0xFF00FF, 0x0000FF);
    }
    // Built from LongTimeText directly and not from the writer, so that the stamp is checked
    // against something independent.
    QString Stamp() const { return QStringLiteral("[") + QString::fromLocal8Bit(LongTimeText(kNoon)) + "] "; }

    TRichConsole Console;
    TConsoleWriter Writer;
};

TEST_F(ConsoleWriterTest, TimeStampIsTheLocaleLongTimeInBrackets) {
    EXPECT_EQ(Writer.TimeStamp(), Stamp());
    EXPECT_TRUE(Writer.TimeStamp().endsWith("] "));
}

// A recipient shows only in a conference line and only when it is not blank. A received private
// line leaves it out, and one's own private line names the recipient in place of the sender.
TEST_F(ConsoleWriterTest, ChatLineFormsAndColours) {
    struct TCase {
        const char* Name;
        QString Recipient;
        bool IsPrivate, IsOwn;
        QString Expected; // after the stamp
        int NickAt;       // position of the nick after the stamp, -1 without one
    };
    const TCase cases[] = {
        {"conference", "", false, false, "<Ann> hello", 1},
        {"conference to Bob", "Bob", false, false, "<Ann> Bob: hello", 1},
        {"blank recipient", "   ", false, false, "<Ann> hello", 1},
        {"private received names a recipient", "Bob", true, false, "<Ann> hello", 1},
        {"own private", "Bob", true, true, ">Bob: hello", -1},
    };
    const std::uint32_t color = 0x123456;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Console.Clear();
        Writer.AddChatLine(Console, true, false, color, "Ann", c.Recipient, "hello", c.IsPrivate, c.IsOwn);
        ASSERT_EQ(Console.LineCount(), 1);
        EXPECT_EQ(Console.Line(0), Stamp() + c.Expected);
        // The stamp's last character, a space, is at s - 1 and still has the stamp's colour; from
        // s on the message colour holds to the end.
        const int s = static_cast<int>(Stamp().size());
        EXPECT_EQ(ColorAt(Console, 0), 0x808080u);
        EXPECT_EQ(ColorAt(Console, s - 1), 0x808080u);
        for (int pos = s; pos < Console.TextLength(); ++pos)
            EXPECT_EQ(ColorAt(Console, pos), color) << "at " << pos;
        for (int pos = s; pos < Console.TextLength(); ++pos) {
            // "Ann" is three characters long. With NickAt at -1 this is false everywhere, so one's
            // own private line must hold no link at all.
            const bool inNick = c.NickAt >= 0 && pos >= s + c.NickAt && pos < s + c.NickAt + 3;
            EXPECT_EQ(IsLinkAt(Console, pos), inNick) << "at " << pos;
        }
    }
}

TEST_F(ConsoleWriterTest, WithoutTimeStampTheLineStartsWithTheNick) {
    Writer.AddChatLine(Console, false, false, 0x0000FF, "Ann", "", "hi", false, false);
    EXPECT_EQ(Console.Line(0), "<Ann> hi");
    EXPECT_EQ(ColorAt(Console, 0), 0x0000FFu);
}

TEST_F(ConsoleWriterTest, NoticeWelcomeAndErrorLines) {
    Writer.AddNoticeLine(Console, true, false, "<Bob> entering chat...");
    Writer.AddNoticeLine(Console, false, false, "New conference started...");
    Writer.AddWelcomeLine(Console, false, "Welcome!");
    // The writer puts text 111 in front by itself; 10065 has no text in Texts, so it shows as
    // "#10065".
    Writer.AddErrorLine(Console, false, Texts(109), 10065);
    ASSERT_EQ(Console.LineCount(), 4);
    EXPECT_EQ(Console.Line(0), Stamp() + "<Bob> entering chat...");
    EXPECT_EQ(Console.Line(1), "New conference started...");
    EXPECT_EQ(Console.Line(2), "Welcome!");
    EXPECT_EQ(Console.Line(3), "Network error! Data send error. #10065");
    // Document position of a line's first character; offsets into the line are added to it.
    auto lineStart = [&](int line) { return Console.document()->findBlockByNumber(line).position(); };
    EXPECT_EQ(ColorAt(Console, lineStart(0)), 0x808080u);
    EXPECT_EQ(ColorAt(Console, lineStart(0) + static_cast<int>(Stamp().size())), 0x008000u);
    EXPECT_EQ(ColorAt(Console, lineStart(1)), 0x008000u);
    EXPECT_EQ(ColorAt(Console, lineStart(2) + 3), 0xFF00FFu);
    EXPECT_EQ(ColorAt(Console, lineStart(3) + 30), 0x0000FFu);
    // Line ends stand between lines only, with none after the last.
    EXPECT_EQ(Console.Text(), Console.Line(0) + "\r\n" + Console.Line(1) + "\r\n" + Console.Line(2) + "\r\n" +
                                  Console.Line(3));
}

TEST_F(ConsoleWriterTest, FullConsoleDropsFiftyOldestLinesBeforeTheNext) {
    // The size is checked before a line is added: the 1025th line finds 1024, which is not over
    // the limit, and goes in without trimming.
    for (int i = 0; i < 1025; ++i)
        Writer.AddNoticeLine(Console, false, false, QString::number(i));
    ASSERT_EQ(Console.LineCount(), 1025);
    Writer.AddNoticeLine(Console, false, false, "next");
    // The new line finds 1025, so 50 go first: 975 are left, and the new one makes 976. Lines "0"
    // to "49" are gone.
    ASSERT_EQ(Console.LineCount(), 976);
    EXPECT_EQ(Console.Line(0), "50");
    EXPECT_EQ(Console.Line(975), "next");
    // The next trimming waits until the console is over its limit again.
    for (int i = 0; i < 49; ++i)
        Writer.AddNoticeLine(Console, false, false, "more");
    // 976 + 49 is 1025 again, reached without a trim; the line after that drops another 50, which
    // makes "100" the first.
    EXPECT_EQ(Console.LineCount(), 1025);
    Writer.AddNoticeLine(Console, false, false, "again");
    EXPECT_EQ(Console.LineCount(), 976);
    EXPECT_EQ(Console.Line(0), "100");
}

TEST_F(ConsoleWriterTest, AppendConsoleLineLeavesTheCaretAtTheNewLine) {
    Writer.AppendConsoleLine(Console, "first");
    Writer.AppendConsoleLine(Console, "second");
    // "first" takes 5 positions and the line break one, so the second line starts at 6.
    EXPECT_EQ(Console.SelStart(), 6);
    EXPECT_EQ(Console.SelLength(), 0);
    Writer.AppendConsoleLine(Console, ""); // an empty line is a line too
    EXPECT_EQ(Console.LineCount(), 3);
    // "second" and its break add 7 to that, and the empty line starts at 13.
    EXPECT_EQ(Console.SelStart(), 13);
}

TEST_F(ConsoleWriterTest, MessageWithLineBreaksBecomesSeveralColouredLines) {
    // "\r\n" must count as one break: the three kinds of line end give four lines, not five.
    Writer.AddChatLine(Console, false, false, 0x00FF00, "Ann", "", "one\r\ntwo\rthree\nfour", false, false);
    ASSERT_EQ(Console.LineCount(), 4);
    EXPECT_EQ(Console.Line(0), "<Ann> one");
    EXPECT_EQ(Console.Line(3), "four");
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(Console.IsContinuationLine(line), line > 0) << line;
    EXPECT_EQ(ColorAt(Console, Console.document()->findBlockByNumber(2).position()), 0x00FF00u);
}

// Nicks and texts from the network are shown exactly, but for control characters; none may load, open or
// format anything.
TEST_F(ConsoleWriterTest, RemoteTextIsShownLiterally) {
    // Sent and Shown differ only for control characters, each of which turns into U+FFFD, so the
    // length stays the same.
    struct TPayload {
        QString Sent, Shown;
    };
    const TPayload payloads[] = {
        {R"(<img src="/some/fifo">)", R"(<img src="/some/fifo">)"},
        {"<b>bold</b><a href=\"http://x\">x</a>", "<b>bold</b><a href=\"http://x\">x</a>"},
        {"%1 %2 %n", "%1 %2 %n"},
        {R"({\rtf1\b x}\par \\ )", R"({\rtf1\b x}\par \\ )"},
        {QString::fromUtf16(u"a\u0001b\u0007c\u001bd\u007fe"),
         QString::fromUtf16(u"a\uFFFDb\uFFFDc\uFFFDd\uFFFDe")},
        {QString::fromUtf16(u"\u041f\u0440\u0438\u0432\u0435\u0442 \U0001F600"),
         QString::fromUtf16(u"\u041f\u0440\u0438\u0432\u0435\u0442 \U0001F600")},
        {"&lt;&amp;&#65;", "&lt;&amp;&#65;"},
    };
    for (const auto& [payload, shown] : payloads) {
        SCOPED_TRACE(payload.toStdString());
        Console.Clear();
        // The same payload goes in as nick, recipient and text, so each of the three paths is
        // covered by one line.
        Writer.AddChatLine(Console, false, false, 0x000000, payload, payload, payload, false, false);
        EXPECT_EQ(Console.Line(0), "<" + shown + "> " + shown + ": " + shown);
        for (QTextBlock block = Console.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
    }
}

TEST_F(ConsoleWriterTest, ObjectReplacementCharacterNeverBecomesAnObject) {
    // Qt documents use U+FFFC as the placeholder of an embedded object, so it must be replaced
    // before it reaches the document.
    Writer.AddNoticeLine(Console, false, false, QString(QChar(QChar::ObjectReplacementCharacter)) + "x");
    EXPECT_EQ(Console.Line(0), QString(QChar(QChar::ReplacementCharacter)) + "x");
}

} // namespace
} // namespace murmex
