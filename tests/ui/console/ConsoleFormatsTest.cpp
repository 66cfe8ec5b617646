// The formats a console holds are bounded by its lines, whatever colours its lines come in: a flood of
// lines each in a colour of its own leaves the document no more formats than the kept lines need, and the
// kept lines still show their text, colours and links; writing the document anew changes nothing on the
// screen, nor the caret, the selection or the line at the top of the view.
#include "ui/QtPrint.h"
#include "ui/console/ConsoleTestSupport.h"
#include "ui/console/ConsoleWriter.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace murmex {
namespace {

using test::ColorAt;
using test::IsLinkAt;
using test::ShownConsole;

constexpr int kMaxLines = 200;
constexpr int kDropLines = 10;

// A colour of its own for every number (0x00BBGGRR), dark enough to read on white.
std::uint32_t ColourOf(int i) {
    const auto n = static_cast<std::uint32_t>(i) * 2654435761u;
    return (n >> 8) & 0x7F7F7F;
}

QPalette LightConsolePalette() {
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

qsizetype FormatCount(const TRichConsole& console) {
    return console.document()->allFormats().size();
}

TEST(ConsoleFormatsTest, FloodOfColoursKeepsTheFormatsBoundedAndTheKeptLinesAsSent) {
    const auto console = ShownConsole(400, 200);
    console->setPalette(LightConsolePalette());
    TConsoleWriter writer({}, [] { return std::time_t{1700000000}; });
    writer.SetConsoleStyle(kMaxLines, kDropLines, 0x808080, 0x008000, 0xFF00FF, 0x0000FF);
    // The most the kept lines can use (stamp, nick, link, text and an address each) and the slack the
    // rebuild rule allows past it: without giving formats back, 5,000 lines hold about 20,000.
    constexpr qsizetype kBound = 2 * 8 * (kMaxLines + kDropLines + 1);
    qsizetype most = 0;
    constexpr int kLines = 5000;
    for (int i = 0; i < kLines; ++i) {
        writer.AddChatLine(*console, false, true, ColourOf(i), QStringLiteral("Eve%1").arg(i), QString(),
                           QStringLiteral("line %1 www.example.org/%1").arg(i), false, false);
        most = std::max(most, FormatCount(*console));
        if (i % 100 == 0)
            QApplication::processEvents();
    }
    EXPECT_LE(most, kBound);

    const int lines = console->LineCount();
    ASSERT_GT(lines, kMaxLines - kDropLines);
    for (int line = 0; line < lines; ++line) {
        const int i = kLines - lines + line;
        const QString nick = QStringLiteral("Eve%1").arg(i);
        const QString text = QStringLiteral("line %1 www.example.org/%1").arg(i);
        ASSERT_EQ(console->Line(line), QStringLiteral("<") + nick + QStringLiteral("> ") + text);
        const int start = console->document()->findBlockByNumber(line).position();
        const int textStart = start + static_cast<int>(nick.size()) + 3;
        const int urlStart = textStart + static_cast<int>(text.indexOf(u'w'));
        EXPECT_EQ(ColorAt(*console, start + 1), ColourOf(i)) << "nick of line " << line;
        EXPECT_TRUE(IsLinkAt(*console, start + 1)) << "nick of line " << line;
        EXPECT_EQ(ColorAt(*console, textStart), ColourOf(i)) << "text of line " << line;
        EXPECT_FALSE(IsLinkAt(*console, textStart)) << "text of line " << line;
        EXPECT_TRUE(IsLinkAt(*console, urlStart)) << "address of line " << line;
    }
}

// Lines of many pieces, each in a colour of its own, some with a link, a continuation and a bold stretch:
// what a rebuild must write back exactly.
void WriteManyColouredLines(TRichConsole& console, int from, int to) {
    for (int i = from; i < to; ++i) {
        std::vector<TConsolePart> parts;
        for (int piece = 0; piece < 12; ++piece)
            parts.push_back(
                {QStringLiteral("p%1.%2 ").arg(i).arg(piece), ColourOf(i * 12 + piece), piece == 3});
        if (i % 7 == 0)
            parts.push_back({QStringLiteral("\nsee http://example.org/%1 too").arg(i), ColourOf(i), false});
        console.AddLine(parts);
    }
    const int boldStart = console.document()->findBlockByNumber(console.LineCount() / 2).position();
    console.SetSelection(boldStart, 20);
    console.SetSelFont(QFont(console.font().family(), console.font().pointSize() + 2, QFont::Bold));
}

TEST(ConsoleFormatsTest, GivingFormatsBackChangesNothingOnTheScreen) {
    // One console loses its first line, which takes it past its bound; the other never had that line.
    const auto rebuilt = ShownConsole(400, 200);
    const auto plain = ShownConsole(400, 200);
    rebuilt->AddLine(QStringLiteral("the line that goes"));
    WriteManyColouredLines(*rebuilt, 0, 60);
    WriteManyColouredLines(*plain, 0, 60);
    QApplication::processEvents();

    // A selection and a view in the middle, which the rebuild must keep.
    const int selectionStart = rebuilt->document()->findBlockByNumber(30).position() + 5;
    rebuilt->SetSelection(selectionStart, 40);
    QScrollBar* bar = rebuilt->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    const QString selected = rebuilt->SelText();
    const int value = bar->value();
    const qsizetype before = FormatCount(*rebuilt);

    rebuilt->DeleteFirstLines(1);
    QApplication::processEvents();

    EXPECT_LT(FormatCount(*rebuilt), before) << "the formats of the cut line came back";
    EXPECT_EQ(rebuilt->Text(), plain->Text());
    EXPECT_EQ(rebuilt->SelText(), selected);
    // Where a cut alone leaves the view: at the same scroll value, the text below moved up.
    EXPECT_EQ(bar->value(), value);

    // The console that was written anew looks as the one that never was, at the same place.
    plain->SetSelection(rebuilt->SelStart(), rebuilt->SelLength());
    plain->verticalScrollBar()->setValue(bar->value());
    QApplication::processEvents();
    EXPECT_EQ(rebuilt->viewport()->grab().toImage(), plain->viewport()->grab().toImage());
    for (int line = 0; line < plain->LineCount(); ++line)
        ASSERT_EQ(rebuilt->IsContinuationLine(line), plain->IsContinuationLine(line)) << line;
}

TEST(ConsoleFormatsTest, ClearGivesTheFormatsBack) {
    const auto console = ShownConsole(400, 200);
    WriteManyColouredLines(*console, 0, 60);
    ASSERT_GT(FormatCount(*console), 700);
    console->Clear();
    WriteManyColouredLines(*console, 0, 2);
    EXPECT_LT(FormatCount(*console), 60);
}

} // namespace
} // namespace murmex
