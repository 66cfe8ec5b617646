/*
 * Checks the rules that adjust a window's rectangle against a work area, with one table of rows
 * for each function. SnapMovingRect adjusts a proposal during a move, KeepMinimumWhileSizing holds
 * the smallest size while an edge is dragged, and FitToWorkArea corrects the rectangle at the end.
 * SettledRect gives the result of the move rules and the fit together, so a change to either can
 * alter its rows as well. Each row runs as a test of its own, named after its label.
 */
#include "windowrules/WindowSnap.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace murmex {
namespace {

// A window of 400 x 300 is flush with the right border at left 600 and with the bottom one at top
// 500, which is where many of the expected values come from.
constexpr TPlaceRect kScreen{0, 0, 1000, 800};
// A taskbar of 40 pixels on the left.
constexpr TPlaceRect kLeftBar{40, 0, 960, 800};

// The fields are, in order, snapping to borders, keeping inside the work area, and the snapping
// distance in pixels.
constexpr TSnapOptions kSnap{true, false, 5};
// The distance has no effect while snapping is off: a window 4 pixels from the left border keeps
// its gap.
constexpr TSnapOptions kInside{false, true, 5};
constexpr TSnapOptions kBoth{true, true, 5};
// The distance stays at 5, so the rows using this show that the switches alone turn the rules off,
// even at -4, which is within reach.
constexpr TSnapOptions kNeither{false, false, 5};

struct TMoveCase {
    // Used as part of the test's name, so it must be unique within its table and free of spaces
    // and punctuation.
    const char* Label;
    TPlaceRect Proposed;
    TPlaceRect Current; // only its size counts: equal to the proposal's for a pure move
    TPlaceRect WorkArea;
    TSnapOptions Options;
    TPlaceRect Expected;
};
// Without this GoogleTest would print a failing row as raw bytes.
void PrintTo(const TMoveCase& c, std::ostream* out) {
    *out << c.Label;
}

// The distance is inclusive: 5 pixels away snaps, 6 does not. Borders are measured from the
// window's own edges, so left 597 with width 400 ends at 997, 3 short of 1000, and moves to 600.
// In the row where the right border wins, the left one would give 0, but 1000 - 997 = 3 stands. A
// changed size switches off snapping but not keeping inside: width 401 is still stopped at 1000 -
// 401 = 599.
const TMoveCase kMoves[] = {
    {"WithinThresholdSnapsLeft", {4, 100, 400, 300}, {0, 0, 400, 300}, kScreen, kSnap, {0, 100, 400, 300}},
    {"AtThresholdSnaps", {5, 100, 400, 300}, {0, 0, 400, 300}, kScreen, kSnap, {0, 100, 400, 300}},
    {"BeyondThresholdStays", {6, 100, 400, 300}, {0, 0, 400, 300}, kScreen, kSnap, {6, 100, 400, 300}},
    {"LeftOfBorderSnapsBack", {-3, 100, 400, 300}, {0, 0, 400, 300}, kScreen, kSnap, {0, 100, 400, 300}},
    {"RightBorder", {597, 100, 400, 300}, {0, 0, 400, 300}, kScreen, kSnap, {600, 100, 400, 300}},
    {"TopBorder", {100, -5, 400, 300}, {0, 0, 400, 300}, kScreen, kSnap, {100, 0, 400, 300}},
    {"BottomBorder", {100, 504, 400, 300}, {0, 0, 400, 300}, kScreen, kSnap, {100, 500, 400, 300}},
    // Both borders in reach: the right one is tested last and wins, likewise the bottom one.
    {"RightWinsOverLeft", {2, 100, 997, 300}, {0, 0, 997, 300}, kScreen, kSnap, {3, 100, 997, 300}},
    {"BottomWinsOverTop", {100, 1, 400, 796}, {0, 0, 400, 796}, kScreen, kSnap, {100, 4, 400, 796}},
    {"CornerSnapsBothWays", {996, 797, 4, 3}, {0, 0, 4, 3}, kScreen, kSnap, {996, 797, 4, 3}},
    {"ResizeIsNotSnapped", {4, 4, 401, 300}, {0, 0, 400, 300}, kScreen, kSnap, {4, 4, 401, 300}},
    {"WorkAreaOffsetLeft", {43, 100, 400, 300}, {0, 0, 400, 300}, kLeftBar, kSnap, {40, 100, 400, 300}},
    {"WorkAreaOffsetRight", {603, 100, 400, 300}, {0, 0, 400, 300}, kLeftBar, kSnap, {600, 100, 400, 300}},
    {"NeitherLeavesAlone", {-50, -50, 400, 300}, {0, 0, 400, 300}, kScreen, kNeither, {-50, -50, 400, 300}},
    {"ZeroThresholdOnlyExact",
     {1, 0, 400, 300},
     {0, 0, 400, 300},
     kScreen,
     {true, false, 0},
     {1, 0, 400, 300}},
    // Keeping inside: past the right edge the window stops with its right edge on the work area's.
    {"InsideStopsAtRight", {700, 100, 400, 300}, {0, 0, 400, 300}, kScreen, kInside, {600, 100, 400, 300}},
    {"InsideStopsAtLeft", {-20, 100, 400, 300}, {0, 0, 400, 300}, kLeftBar, kInside, {40, 100, 400, 300}},
    {"InsideStopsAtBottom", {100, 650, 400, 300}, {0, 0, 400, 300}, kScreen, kInside, {100, 500, 400, 300}},
    {"InsideStopsAtTop", {100, -90, 400, 300}, {0, 0, 400, 300}, kScreen, kInside, {100, 0, 400, 300}},
    // Wider than the work area: the right edge is placed last, so the left one sticks out until the fit.
    {"InsideTooWideRightEdgeWins",
     {-30, 100, 1100, 300},
     {0, 0, 1100, 300},
     kScreen,
     kInside,
     {-100, 100, 1100, 300}},
    {"InsideAppliesToResizeToo",
     {700, 100, 401, 300},
     {0, 0, 400, 300},
     kScreen,
     kInside,
     {599, 100, 401, 300}},
    {"InsideWithoutSnapKeepsGap", {4, 100, 400, 300}, {0, 0, 400, 300}, kScreen, kInside, {4, 100, 400, 300}},
    {"BothSnapThenKeepInside", {603, 100, 400, 300}, {0, 0, 400, 300}, kScreen, kBoth, {600, 100, 400, 300}},
};

class SnapMoving : public testing::TestWithParam<TMoveCase> {};

TEST_P(SnapMoving, AdjustsTheProposal) {
    const TMoveCase& c = GetParam();
    // Only the current size is passed on, since comparing it with the proposal's is what tells a
    // move from a resize. The current position in the rows has no bearing on the result.
    EXPECT_EQ(SnapMovingRect(c.Proposed, c.Current.Width, c.Current.Height, c.WorkArea, c.Options),
              c.Expected);
}

// A label may appear again in another table, as BeyondThresholdStays does, because the fixture's
// name is also part of the full test name.
INSTANTIATE_TEST_SUITE_P(Rules, SnapMoving, testing::ValuesIn(kMoves),
                         [](const auto& row) { return std::string(row.param.Label); });

struct TSizingCase {
    const char* Label;
    // The edge or corner being dragged, numbered like the WMSZ values that Windows sends with
    // WM_SIZING. Codes outside 1 to 8 leave even a rectangle that is too small as it is.
    int Edge;
    TPlaceRect Proposed;
    TPlaceRect Expected;
};
void PrintTo(const TSizingCase& c, std::ostream* out) {
    *out << c.Label;
}

// Minimum 320 x 240. A proposal 300 x 200 is below both minimums; 500 x 400 is above them.
const TSizingCase kSizing[] = {
    {"LeftKeepsRightEdge", 1, {210, 100, 300, 200}, {190, 60, 320, 240}},
    {"TopKeepsBottomEdge", 3, {210, 100, 300, 200}, {190, 60, 320, 240}},
    {"TopLeft", 4, {210, 100, 300, 200}, {190, 60, 320, 240}},
    {"TopRight", 5, {210, 100, 300, 200}, {210, 60, 320, 240}},
    {"BottomLeft", 7, {210, 100, 300, 200}, {190, 100, 320, 240}},
    {"Right", 2, {210, 100, 300, 200}, {210, 100, 320, 240}},
    {"Bottom", 6, {210, 100, 300, 200}, {210, 100, 320, 240}},
    {"BottomRight", 8, {210, 100, 300, 200}, {210, 100, 320, 240}},
    {"AtMinimumLeftEdgeDragged", 1, {250, 100, 320, 400}, {250, 100, 320, 400}},
    {"OnlyWidthBelow", 4, {210, 100, 300, 400}, {190, 100, 320, 400}},
    {"OnlyHeightBelow", 4, {210, 100, 500, 200}, {210, 60, 500, 240}},
    {"AboveMinimumUnchanged", 4, {210, 100, 500, 400}, {210, 100, 500, 400}},
    {"NegativeWidthFromLeft", 1, {600, 100, -20, 400}, {260, 100, 320, 400}},
    {"UnknownEdgeUnchanged", 9, {210, 100, 300, 200}, {210, 100, 300, 200}},
    {"MoveCodeUnchanged", 0, {210, 100, 300, 200}, {210, 100, 300, 200}},
};

class SizingMinimum : public testing::TestWithParam<TSizingCase> {};

// The proposal at 210, 100 of 300 x 200 has its right edge at 510 and its bottom at 300. Holding
// those gives left 510 - 320 = 190 and top 300 - 240 = 60. Codes 1, 3 and 4 hold both, 5 holds the
// left and bottom, 7 the right and top, and 2, 6 and 8 the left and top. A negative width still
// gives a right edge: 600 - 20 = 580, so the left becomes 260.
TEST_P(SizingMinimum, HoldsTheOppositeEdge) {
    const TSizingCase& c = GetParam();
    // No minimum is passed, so the expected values depend on the function's default of 320 x 240.
    EXPECT_EQ(KeepMinimumWhileSizing(c.Proposed, c.Edge), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, SizingMinimum, testing::ValuesIn(kSizing),
                         [](const auto& row) { return std::string(row.param.Label); });

struct TFitCase {
    const char* Label;
    TPlaceRect Rect;
    // A maximized window is left alone whatever the options say, even where it hangs over the
    // borders by a few pixels.
    bool Maximized;
    TPlaceRect WorkArea;
    TSnapOptions Options;
    TPlaceRect Expected;
};
void PrintTo(const TFitCase& c, std::ostream* out) {
    *out << c.Label;
}

// Unlike the move rules, the fit may change the size. With snapping on, a width or height within
// the distance of the work area's grows to it: 997 becomes 1000 and 795 becomes 800. Edges are
// matched against the borders as well, so left 596 with width 400 goes to 600. With keeping inside
// on, a size that is too large is cut to the area's.
const TFitCase kFits[] = {
    {"InsideNarrowsTooWide", {-100, 100, 1100, 300}, false, kScreen, kInside, {-100, 100, 1000, 300}},
    {"InsideLowersTooHigh", {10, 10, 400, 900}, false, kScreen, kInside, {10, 10, 400, 800}},
    // The fit on its own only narrows; SettledRect below puts the narrowed window back inside.
    {"InsideNarrowsWithoutMoving", {-100, 100, 1100, 300}, false, kScreen, kBoth, {-100, 100, 1000, 300}},
    {"WidthWithinThresholdWidens", {2, 100, 997, 300}, false, kScreen, kSnap, {0, 100, 1000, 300}},
    {"HeightWithinThresholdGrows", {100, 3, 400, 795}, false, kScreen, kSnap, {100, 0, 400, 800}},
    {"SnapsLeftAndTop", {5, -5, 400, 300}, false, kScreen, kSnap, {0, 0, 400, 300}},
    {"SnapsRightAndBottom", {596, 495, 400, 300}, false, kScreen, kSnap, {600, 500, 400, 300}},
    {"RightWinsAfterLeft", {3, 100, 990, 300}, false, {0, 0, 992, 800}, {true, false, 5}, {0, 100, 992, 300}},
    // Taskbar on the left: released within reach of the right border, the window ends flush with it.
    {"LeftTaskbarRightFlush", {597, 100, 400, 300}, false, kLeftBar, kSnap, {600, 100, 400, 300}},
    {"LeftTaskbarLeftFlush", {44, 100, 400, 300}, false, kLeftBar, kSnap, {40, 100, 400, 300}},
    {"BeyondThresholdStays", {6, 6, 400, 300}, false, kScreen, kSnap, {6, 6, 400, 300}},
    {"MaximizedUntouched", {-4, -4, 1008, 808}, true, kScreen, kBoth, {-4, -4, 1008, 808}},
    {"NeitherUntouched", {-4, -4, 1008, 808}, false, kScreen, kNeither, {-4, -4, 1008, 808}},
};

class FitAtEnd : public testing::TestWithParam<TFitCase> {};

TEST_P(FitAtEnd, FitsTheWorkArea) {
    const TFitCase& c = GetParam();
    EXPECT_EQ(FitToWorkArea(c.Rect, c.Maximized, c.WorkArea, c.Options), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, FitAtEnd, testing::ValuesIn(kFits),
                         [](const auto& row) { return std::string(row.param.Label); });

struct TSettleCase {
    const char* Label;
    TPlaceRect Rect;
    TPlaceRect Previous; // only its size counts
    bool Maximized;
    TSnapOptions Options;
    TPlaceRect Expected;
};
void PrintTo(const TSettleCase& c, std::ostream* out) {
    *out << c.Label;
}

// The nearly full width row goes from left 2 to 3 by the move rules, then is widened to 1000 and
// ends at 0. The row that is too high first gets its bottom placed at 800, which puts the top at
// -100; it is then lowered to a height of 800 and brought back to top 0. Its left of 10 is out of
// snapping reach and stays.
const TSettleCase kSettles[] = {
    {"MovedNearLeft", {4, 100, 400, 300}, {0, 0, 400, 300}, false, kSnap, {0, 100, 400, 300}},
    {"MovedJustOutOfReach", {6, 100, 400, 300}, {0, 0, 400, 300}, false, kSnap, {6, 100, 400, 300}},
    // Nearly as wide as the work area and dropped near the left border: flush right, then widened.
    {"NearlyFullWidthNearLeft", {2, 100, 997, 300}, {0, 0, 997, 300}, false, kSnap, {0, 100, 1000, 300}},
    {"DraggedPastRightStops", {800, 100, 400, 300}, {0, 0, 400, 300}, false, kInside, {600, 100, 400, 300}},
    {"TooWideNarrowedAndInside",
     {-30, 100, 1100, 300},
     {0, 0, 1100, 300},
     false,
     kInside,
     {0, 100, 1000, 300}},
    {"TooHighLoweredAndInside", {10, 50, 400, 900}, {0, 0, 400, 900}, false, kBoth, {10, 0, 400, 800}},
    // A resize is not snapped as a move, but the end of it snaps the edges within reach.
    {"ResizedNearEdges", {3, 4, 402, 300}, {0, 0, 400, 300}, false, kSnap, {0, 0, 402, 300}},
    {"MaximizedUntouched", {-4, -4, 1008, 808}, {0, 0, 1008, 808}, true, kBoth, {-4, -4, 1008, 808}},
};

class SettleAfterMove : public testing::TestWithParam<TSettleCase> {};

TEST_P(SettleAfterMove, EndsInPlace) {
    const TSettleCase& c = GetParam();
    // The rows carry no work area: each expected value is worked out for the 1000 x 800 screen
    // passed here.
    EXPECT_EQ(SettledRect(c.Rect, c.Previous.Width, c.Previous.Height, c.Maximized, kScreen, c.Options),
              c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, SettleAfterMove, testing::ValuesIn(kSettles),
                         [](const auto& row) { return std::string(row.param.Label); });

} // namespace
} // namespace murmex
