// The snapping glue on a real top-level widget (offscreen platform) with the manual clock standing in for
// the pause that ends a drag.
#include "ui/desktop/WindowSnapper.h"
#include "platform/ManualClock.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace murmex {
namespace {

const QRect kWorkArea(0, 0, 1000, 800);

class WindowSnapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window.setMinimumSize(320, 240);
        Window.setGeometry(100, 100, 400, 300);
        Window.show();
        Flush();
        Snapper.WorkArea = [] { return kWorkArea; };
        Snapper.OnAdjustLayout = [this] { ++Adjusted; };
        Clock.Advance(TWindowSnapper::kSettleMs); // the first placement settles
        Flush();
        Adjusted = 0;
    }
    static void Flush() { QCoreApplication::processEvents(); }
    // Where a drag leaves the window's outer frame; the desktop's frame keeps its margins.
    void DragTo(const QRect& frame) {
        const QSize margins = Window.frameGeometry().size() - Window.geometry().size();
        Window.move(frame.topLeft());
        Window.resize(frame.size() - margins);
        Flush();
    }
    void Settle() {
        Clock.Advance(TWindowSnapper::kSettleMs);
        Flush();
        Clock.Advance(TWindowSnapper::kSettleMs); // the window's own move settles too
        Flush();
    }

    TManualClock Clock;
    QWidget Window;
    TWindowSnapper Snapper{&Window, Clock};
    int Adjusted = 0;
};

struct TDropCase {
    const char* Label;
    TSnapOptions Options;
    QRect DroppedAt;
    QRect Expected;
};
void PrintTo(const TDropCase& c, std::ostream* out) {
    *out << c.Label;
}

const TDropCase kDrops[] = {
    {"SnapsToLeftWithinThreshold", {true, false, 5}, {4, 100, 400, 300}, {0, 100, 400, 300}},
    {"StaysBeyondThreshold", {true, false, 5}, {6, 100, 400, 300}, {6, 100, 400, 300}},
    {"SnapsToBottomRight", {true, false, 5}, {597, 503, 400, 300}, {600, 500, 400, 300}},
    {"NearlyFullWidthNearLeftFillsIt", {true, false, 5}, {2, 100, 997, 300}, {0, 100, 1000, 300}},
    {"KeptInsidePastRight", {false, true, 5}, {800, 100, 400, 300}, {600, 100, 400, 300}},
    {"TooWideNarrowedAndKeptInside", {false, true, 5}, {5, 100, 1100, 300}, {0, 100, 1000, 300}},
    {"NeitherOptionLeavesIt", {false, false, 5}, {3, 700, 400, 300}, {3, 700, 400, 300}},
};

class WindowSnapperDrop : public WindowSnapperTest, public ::testing::WithParamInterface<TDropCase> {};

TEST_P(WindowSnapperDrop, EndsWhereTheRulesSay) {
    const TDropCase& c = GetParam();
    Snapper.SetOptions(c.Options);
    DragTo(c.DroppedAt);
    ASSERT_EQ(Window.frameGeometry(), c.DroppedAt) << "nothing moves before the drag has settled";
    Settle();
    EXPECT_EQ(Window.frameGeometry(), c.Expected);
    EXPECT_GE(Adjusted, 1) << "the layout re-fits when the move ends";
}

INSTANTIATE_TEST_SUITE_P(Drops, WindowSnapperDrop, ::testing::ValuesIn(kDrops),
                         [](const auto& row) { return std::string(row.param.Label); });

TEST_F(WindowSnapperTest, WaitsUntilTheDragIsQuiet) {
    DragTo({20, 100, 400, 300});
    Clock.Advance(TWindowSnapper::kSettleMs - 50);
    DragTo({4, 100, 400, 300}); // still moving: the count starts again
    Clock.Advance(TWindowSnapper::kSettleMs - 50);
    Flush();
    EXPECT_EQ(Window.frameGeometry().topLeft(), QPoint(4, 100));
    Clock.Advance(50);
    Flush();
    EXPECT_EQ(Window.frameGeometry().topLeft(), QPoint(0, 100));
}

TEST_F(WindowSnapperTest, AMaximizedWindowIsLeftAlone) {
    Window.setWindowState(Qt::WindowMaximized);
    Flush();
    const QRect maximized = Window.frameGeometry();
    // A work area a few pixels inside: a normal window here would be snapped onto it.
    Snapper.WorkArea = [maximized] { return maximized.adjusted(3, 3, -3, -3); };
    Settle();
    EXPECT_EQ(Window.frameGeometry(), maximized);
}

TEST_F(WindowSnapperTest, EveryResizeReFitsTheLayout) {
    Window.resize(500, 400);
    Flush();
    EXPECT_EQ(Adjusted, 1);
}

} // namespace
} // namespace murmex
