// What the user sees of a console through a resize: the end stays the end, a view scrolled up keeps its
// first line.
#include "ui/console/ConsoleTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace murmex {
namespace {

struct TResizeCase {
    const char* Name;
    QSize To;
};

class ConsoleResizeTest : public ::testing::TestWithParam<TResizeCase> {
protected:
    void SetUp() override {
        Console = test::ShownConsole(400, 200);
        // Long lines, so a change of width changes how many screen rows each takes.
        for (int i = 0; i < 120; ++i)
            Console->AddLine(QStringLiteral("line %1: the quick brown fox jumps over the lazy dog and runs "
                                            "on through the meadow past the mill")
                                 .arg(i));
        Console->ScrollToEnd();
        Console->FlushScroll();
        QApplication::processEvents();
    }

    // The line under the top of the view (a few pixels in, clear of the boundary with the line above).
    int FirstVisibleLine() const { return Console->cursorForPosition(QPoint(5, 3)).block().blockNumber(); }
    QScrollBar* Bar() const { return Console->verticalScrollBar(); }

    void ResizeTo(QSize size) {
        Console->resize(size);
        QApplication::processEvents();
    }

    std::unique_ptr<TRichConsole> Console;
};

TEST_P(ConsoleResizeTest, AConsoleAtItsEndStaysThere) {
    ASSERT_EQ(Bar()->value(), Bar()->maximum());
    ResizeTo(GetParam().To);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
    EXPECT_GT(Bar()->maximum(), 0);
}

TEST_P(ConsoleResizeTest, AConsoleScrolledUpKeepsItsFirstLine) {
    const QTextBlock line = Console->document()->findBlockByNumber(40);
    Bar()->setValue(static_cast<int>(Console->document()->documentLayout()->blockBoundingRect(line).top()));
    ASSERT_EQ(FirstVisibleLine(), 40);
    ResizeTo(GetParam().To);
    EXPECT_EQ(FirstVisibleLine(), 40);
    EXPECT_LT(Bar()->value(), Bar()->maximum());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleResizeTest,
                         ::testing::Values(TResizeCase{"Narrower", {250, 200}},
                                           TResizeCase{"Wider", {700, 200}}, TResizeCase{"Lower", {400, 120}},
                                           TResizeCase{"Higher", {400, 320}},
                                           TResizeCase{"NarrowerAndHigher", {260, 330}}),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
