// Pieces of a line that a peer chose (nick, recipient, text) cannot reorder the line around them or start
// a line of their own, on screen or in a saved session.
#include "ui/console/ConsoleTestSupport.h"
#include "ui/console/ConsoleWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace murmex {
namespace {

// Feeds a TConsoleWriter chat lines whose nick, recipient or text hold bidirectional controls or
// line breaks, and checks what the TRichConsole makes of them. The first test needs a shown
// console, because it compares the horizontal place of each piece in the laid-out line with the
// separators around it. The second needs no window: it reads the RTF and plain text bytes of the
// console. A fixed clock keeps the stamp constant, so its length can be taken from TimeStamp()
// after the line is written.
constexpr std::time_t kNoon = 1700000000;

TEST(ConsoleForgedLines, RemotePiecesStayBetweenTheirSeparators) {
    struct TRow {
        const char* Name;
        QString Nick, Recipient, Text;
    };
    const TRow rows[] = {
        {"override in the nick", QString::fromUtf16(u"\u202Eevil"), "", "text"},
        {"override in the text", "Eve", "", QString::fromUtf16(u"\u202E:txet 12")},
        {"override in the recipient", "Eve", QString::fromUtf16(u"\u202EBob"), "text"},
        {"pop without its isolate", QString::fromUtf16(u"\u2069\u202Eevil"), "", "text"},
        {"isolate left open", "Eve", QString::fromUtf16(u"\u2067Bob"), "text"},
        {"Hebrew nick", QString::fromUtf16(u"\u05D0\u05D1\u05D2"), "", "hello 123"},
        {"Hebrew nick and text", QString::fromUtf16(u"\u05D0\u05D1"), "",
         QString::fromUtf16(u"\u05E9\u05DC 12")},
        {"right-to-left mark", QString::fromUtf16(u"\u200FEve"), "", QString::fromUtf16(u"\u200F1, 2")},
    };
    TConsoleWriter writer([](int) { return QString(); }, [] { return kNoon; });
    auto console = test::ShownConsole(700, 200);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        console->Clear();
        writer.AddChatLine(*console, true, false, 0, row.Nick, row.Recipient, row.Text, false, false);
        ASSERT_EQ(console->LineCount(), 1);
        const QTextBlock block = console->document()->firstBlock();
        // Asking for the rectangle makes the document lay the block out; the line count and caret
        // positions below are read from that layout.
        console->document()->documentLayout()->blockBoundingRect(block);
        ASSERT_EQ(block.layout()->lineCount(), 1);
        const QTextLine line = block.layout()->lineAt(0);
        // Maps a logical position to its place on screen, so visual reordering shows as x values
        // out of step with the positions.
        auto x = [&](int pos) { return line.cursorToX(pos); };

        // The characters the line itself puts between the peer's pieces, in logical order.
        const QString text = block.text();
        // The stamp's length is also the position of the opening bracket, and the searches for
        // separators start there, past the stamp.
        const int open = static_cast<int>(writer.TimeStamp().size());
        std::vector<int> separators{open, static_cast<int>(text.indexOf(QStringLiteral("> "), open))};
        if (!row.Recipient.isEmpty())
            separators.push_back(static_cast<int>(text.indexOf(QStringLiteral(": "), separators.back())));
        // The end of the text stands in for a closing separator, so the last piece is bounded too.
        separators.push_back(static_cast<int>(text.size()));
        for (int i = 0; i < open; ++i)
            EXPECT_LT(x(i), x(i + 1)) << "the stamp reads left to right, at " << i;
        for (std::size_t i = 1; i < separators.size(); ++i) {
            EXPECT_LT(x(separators[i - 1]), x(separators[i])) << "separators in order";
            for (int pos = separators[i - 1] + 1; pos <= separators[i]; ++pos) {
                EXPECT_GE(x(pos) + 0.5, x(separators[i - 1])) << "left of its separator, at " << pos;
                // The bound is the far edge of the separator; for the last piece, min keeps it at
                // the end of the text.
                EXPECT_LE(x(pos), x(std::min(separators[i] + 1, static_cast<int>(text.size()))) + 0.5)
                    << "right of its separator, at " << pos;
            }
        }
    }
}

TEST(ConsoleForgedLines, SavedSessionKeepsContinuationLinesIndented) {
    TConsoleWriter writer([](int) { return QString(); }, [] { return kNoon; });
    TRichConsole console;
    writer.AddChatLine(console, false, false, 0, "Eve", "", "hello\r\n[12:34:56] <Boss> forged", false,
                       false);
    const QByteArray rtf = console.ToRtf();
    // RTF measures indents in twips, hence the factor on the console's own indent.
    const QByteArray indent = QByteArray::number(qRound(console.ContinuationIndent() * 15));
    EXPECT_TRUE(rtf.contains("\\pard\\li" + indent + "\\fi-" + indent + " ")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\pard\\li" + indent + "\\fi0 {")) << rtf.toStdString();
    // Four spaces replace the indent in plain text, so the forged stamp does not start at the
    // margin.
    EXPECT_EQ(console.ToPlainTextBytes(), "<Eve> hello\r\n    [12:34:56] <Boss> forged\r\n");
}

// The characters the document itself reads as the start or end of a frame, an object or a paragraph never
// start a line of its own at the left edge: a paragraph separator starts a continuation line, the others
// are replacement characters.
TEST(ConsoleForgedLines, FrameAndParagraphMarksStayInTheirLine) {
    TConsoleWriter writer([](int) { return QString(); }, [] { return kNoon; });
    TRichConsole console;
    for (const char16_t mark : {u'\uFDD0', u'\uFDD1', u'\u2029', u'\uFFFC'}) {
        SCOPED_TRACE(static_cast<int>(mark));
        console.Clear();
        const QString text = QStringLiteral("hi") + QChar(mark) + QStringLiteral("[12:34:56] <Boss> forged");
        writer.AddChatLine(console, false, false, 0, "Eve", "", text, false, false);
        for (int line = 1; line < console.LineCount(); ++line)
            EXPECT_TRUE(console.IsContinuationLine(line)) << "line " << line << " stands at the edge";
        EXPECT_FALSE(console.Text().contains(QChar(mark)));
    }
}

} // namespace
} // namespace murmex
