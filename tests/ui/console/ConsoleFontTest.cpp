// Restyling a rich edit's font: the whole text and new text take it, line colours and links stay.
#include "ui/console/ConsoleActions.h"
#include "ui/console/ConsoleTestSupport.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace murmex {
namespace {

// The font of the character at pos. A cursor's charFormat describes the character before it, hence
// pos + 1: for character 0 the cursor stands at 1. Whatever the format leaves unset is filled in
// from the document's default font.
QFont CharFont(const TRichConsole& console, int pos) {
    QTextCursor cursor(console.document());
    cursor.setPosition(pos + 1);
    return cursor.charFormat().font().resolve(console.document()->defaultFont());
}

// Sixty chat lines from "Ann" in a shown console, giving each test a stamp, a linked nick and
// plain text to inspect.
class ConsoleFontTest : public ::testing::Test {
protected:
    ConsoleFontTest() : Console(test::ShownConsole()), Writer({}, [] { return std::time_t{0}; }) {
        for (int i = 0; i < 60; ++i)
            Writer.AddChatLine(*Console, true, true, 0x0000FF, "Ann", "", QStringLiteral("line %1").arg(i),
                               false, false);
    }
    std::unique_ptr<TRichConsole> Console;
    TConsoleWriter Writer;
};

TEST_F(ConsoleFontTest, FontReachesAllTextButNotItsColours) {
    QFont font(QStringLiteral("DejaVu Serif"), 15);
    font.setBold(true);
    const int stamp = 0;
    // One character separates stamp and nick: a stamp of 8 characters would fill 0 to 7, the
    // separator 8, and the nick would start at 9.
    const int nick = static_cast<int>(Writer.TimeStamp().size()) + 1;
    ApplyFontToRichEdit(*Console, font, QColor(0, 128, 0));
    // Delivers events still posted after the restyle before the checks read the console.
    QCoreApplication::sendPostedEvents();
    for (int pos : {stamp, nick, Console->TextLength() - 1}) {
        const QFont f = CharFont(*Console, pos);
        EXPECT_EQ(f.family(), "DejaVu Serif") << pos;
        EXPECT_EQ(f.pointSize(), 15) << pos;
        EXPECT_TRUE(f.bold()) << pos;
    }
    // The green passed above must not replace colours the lines were written with: the stamp stays
    // grey and the nick keeps its own.
    EXPECT_EQ(test::ColorAt(*Console, stamp), 0x808080u);
    EXPECT_EQ(test::ColorAt(*Console, nick), 0x0000FFu);
    EXPECT_TRUE(test::IsLinkAt(*Console, nick));
    EXPECT_TRUE(CharFont(*Console, nick).underline()); // the link effect survives a font without underline
    EXPECT_EQ(Console->SelStart(), 0);
    EXPECT_EQ(Console->SelLength(), 0);
    // The larger font makes the text taller, so the view has to follow to the new end.
    EXPECT_EQ(Console->verticalScrollBar()->value(), Console->verticalScrollBar()->maximum());
    // New lines start with the new font.
    Writer.AddNoticeLine(*Console, false, true, "after");
    EXPECT_EQ(CharFont(*Console, Console->TextLength() - 1).family(), "DejaVu Serif");
    EXPECT_EQ(CharFont(*Console, Console->TextLength() - 1).pointSize(), 15);
}

// Family, colour and scroll position are set to known values first, so a change of size that
// disturbs one of them shows up.
TEST_F(ConsoleFontTest, SizeAloneChangesNothingElse) {
    ApplyFontToRichEdit(*Console, QFont(QStringLiteral("DejaVu Sans Mono"), 9), QColor());
    // A place other than the top, so that a jump to 0 would be noticed.
    Console->verticalScrollBar()->setValue(10);
    ApplyFontSizeToRichEdit(*Console, 18);
    const int nick = static_cast<int>(Writer.TimeStamp().size()) + 1;
    for (int pos : {0, nick, Console->TextLength() - 1}) {
        EXPECT_EQ(CharFont(*Console, pos).pointSize(), 18) << pos;
        EXPECT_EQ(CharFont(*Console, pos).family(), "DejaVu Sans Mono") << pos;
    }
    EXPECT_EQ(test::ColorAt(*Console, nick), 0x0000FFu);
    EXPECT_EQ(Console->verticalScrollBar()->value(), 10); // the view does not jump to the top
    // Text written after the change has to take the new size as well, not just the text already
    // there.
    Writer.AddNoticeLine(*Console, false, false, "after");
    EXPECT_EQ(CharFont(*Console, Console->TextLength() - 1).pointSize(), 18);
}

} // namespace
} // namespace murmex
