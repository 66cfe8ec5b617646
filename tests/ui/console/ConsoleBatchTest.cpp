// Lines written in a batch: one edit of the document, one trimming at the end, and the same console as
// writing them one by one would leave.
#include "ui/console/ConsoleWriter.h"

#include <QApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace murmex {
namespace {

struct TBatchCase {
    const char* Name;
    int Before; // lines in the console before the batch
    int Batch;  // lines in the batch
    bool Multi; // every fifth line carries a line break (two console lines)
};

class ConsoleBatch : public ::testing::TestWithParam<TBatchCase> {
protected:
    ConsoleBatch() : Writer({}, [] { return std::time_t{1700000000}; }) {}
    void Write(TRichConsole& console, int count, const char* tag, bool multi) {
        for (int i = 0; i < count; ++i)
            Writer.AddChatLine(
                console, true, true, 0x0000FF, "Ann", {},
                QStringLiteral("%1 %2%3").arg(tag).arg(i).arg(multi && i % 5 == 0 ? "\nmore" : ""), false,
                false);
    }
    TConsoleWriter Writer;
};

TEST_P(ConsoleBatch, LeavesWhatLineByLineWritingLeaves) {
    const TBatchCase& c = GetParam();
    TRichConsole single, batched;
    Write(single, c.Before, "old", false);
    Write(batched, c.Before, "old", false);
    batched.setTextCursor(QTextCursor(batched.document())); // no selection in either
    int edits = 0;
    QObject::connect(batched.document(), &QTextDocument::contentsChange, [&] { ++edits; });

    Write(single, c.Batch, "new", c.Multi);
    Writer.BeginBatch();
    Write(batched, c.Batch, "new", c.Multi);
    EXPECT_EQ(edits, 0) << "nothing is laid out inside the batch";
    Writer.EndBatch();

    EXPECT_EQ(batched.LineCount(), single.LineCount());
    EXPECT_EQ(batched.Text(), single.Text());
    const bool trimmed = batched.Line(0) != "" && !batched.Line(0).contains(" old 0");
    EXPECT_LE(edits, trimmed ? 2 : 1) << "the lines are one edit, the trimming one more";
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleBatch,
                         ::testing::Values(TBatchCase{"IntoAnEmptyConsole", 0, 30, false},
                                           TBatchCase{"BelowTheLimit", 900, 100, true},
                                           TBatchCase{"AcrossOneTrimming", 1000, 80, false},
                                           TBatchCase{"AcrossSeveralTrimmings", 1025, 300, true},
                                           TBatchCase{"LongerThanTheConsole", 500, 2500, false}),
                         [](const auto& entry) { return std::string(entry.param.Name); });

TEST(ConsoleBatchIdle, EndsWhenTheEventLoopGetsItsTurnAndSurvivesAClear) {
    TConsoleWriter writer({}, [] { return std::time_t{1700000000}; });
    writer.SetBatchUntilIdle(true);
    TRichConsole console;
    for (int i = 0; i < 1100; ++i)
        writer.AddNoticeLine(console, false, true, QString::number(i));
    EXPECT_EQ(console.LineCount(), 1100) << "the lines are there at once; only the trimming waits";
    QApplication::processEvents();
    EXPECT_EQ(console.LineCount(), 1000) << "trimmed twice, as line by line: 1025 -> 976, 1025 -> 976, + 24";
    EXPECT_EQ(console.Line(console.LineCount() - 1), "1099");

    // A clear command that comes between the lines and the batch's end.
    writer.AddNoticeLine(console, false, true, "before");
    console.Clear();
    writer.AddNoticeLine(console, false, true, "after");
    QApplication::processEvents();
    EXPECT_EQ(console.Text(), "after");
}

} // namespace
} // namespace murmex
