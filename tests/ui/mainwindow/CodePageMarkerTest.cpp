// The editor's marks under characters the code page in use cannot carry.
#include "ui/mainwindow/CodePageMarker.h"

#include "platform/AnsiCodec.h"
#include "ui/QtPrint.h"
#include "ui/mainwindow/MessageEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace murmex {
namespace {

// Every marked run, as (block, start, length).
using TRuns = std::vector<std::tuple<int, int, int>>;

// Reads the formats laid over each block's layout, not the character formats stored in the
// document, and picks the red wavy underlines. Blocks are numbered from 0, and start and length
// count UTF-16 units within the block.
TRuns MarkedRuns(const QTextDocument& document) {
    TRuns runs;
    int number = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++number)
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
                range.format.underlineColor() == QColor(Qt::red))
                runs.emplace_back(number, range.start, range.length);
    return runs;
}

// Qt Test types ASCII only; a keyboard layout's other letters come as key events with their text.
void Type(QWidget* widget, const QString& text) {
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two separate key
    // events.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

struct TMarkCase {
    const char* Name;
    int CodePage;
    const char16_t* Text;
    // Expected runs in document order; an empty list means that the code page carries the whole
    // text.
    TRuns Marked;
};

class CodePageMarking : public ::testing::TestWithParam<TMarkCase> {};

TEST_P(CodePageMarking, MarksWhatThePageCannotCarryAndNothingElse) {
    const TMarkCase& row = GetParam();
    TMessageEditor editor;
    // Attached while the document is still empty, so the marks have to come from the marker
    // following the change of text.
    TCodePageMarker marker(editor.document(), AnsiCodecOf(row.CodePage));
    editor.SetText(row.Text);
    EXPECT_EQ(MarkedRuns(*editor.document()), row.Marked);
}

// In "CyrillicIn1252" the letter at 1 is one run and the three neighbouring letters from 4 are
// another. The emoji takes two units, hence length 2, and in "Lines" the second run is in block 2,
// its start counted from that line's beginning.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageMarking,
    ::testing::Values(TMarkCase{"Western", 1252, u"h\u00E9llo \u20AC", {}},
                      TMarkCase{
                          "CyrillicIn1252", 1252, u"a\u0416b \u041F\u0440\u0438", {{0, 1, 1}, {0, 4, 3}}},
                      TMarkCase{"CyrillicIn1251", 1251, u"a\u0416b \u041F\u0440\u0438 \u00E9", {{0, 8, 1}}},
                      TMarkCase{"Emoji", 1252, u"x\U0001F600y", {{0, 1, 2}}},
                      TMarkCase{"Lines", 1252, u"\u0416\r\nok\r\n\u0416\u0416", {{0, 0, 1}, {2, 0, 2}}},
                      TMarkCase{"Japanese", 932, u"\u65E5\u672C\u00E9", {{0, 2, 1}}}),
    [](const auto& row) { return std::string(row.param.Name); });

// Typing into a marked editor keeps the text, the caret and the undo history as an unmarked one has them;
// a change of page marks anew.
TEST(CodePageMarker, LeavesTextCaretAndUndoAlone) {
    TMessageEditor marked;
    // Gets the same keys but no marker, and so gives the caret, selection and undo count to
    // compare with.
    TMessageEditor plain;
    TCodePageMarker marker(marked.document(), AnsiCodecOf(1252));
    const QString typed = QString::fromStdU16String(u"ab \u0416\u0416 cd");
    for (TMessageEditor* editor : {&marked, &plain}) {
        editor->setUndoRedoEnabled(true);
        Type(editor, typed);
        QTest::keyClick(editor, Qt::Key_Left);
        // The text has 8 characters: Left puts the caret at 7, and Shift+Left selects the "c" at
        // 6, so a marker that disturbed the caret or selection would show.
        QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    }
    // The two Cyrillic letters come as separate key events, yet they must form one run of length 2
    // from position 3.
    EXPECT_EQ(MarkedRuns(*marked.document()), (TRuns{{0, 3, 2}}));
    EXPECT_EQ(marked.EditText(), typed);
    EXPECT_EQ(marked.SelStart(), plain.SelStart());
    EXPECT_EQ(marked.SelLength(), plain.SelLength());
    // An equal count shows that marking adds no undo step of its own.
    EXPECT_EQ(marked.document()->availableUndoSteps(), plain.document()->availableUndoSteps());

    // The text is not touched here, so the marks must be worked out again from the change of codec
    // alone; 1251 has the Cyrillic letters, so none is left.
    marker.SetCodec(AnsiCodecOf(1251));
    EXPECT_TRUE(MarkedRuns(*marked.document()).empty());
    EXPECT_EQ(marked.EditText(), typed);
}

} // namespace
} // namespace murmex
