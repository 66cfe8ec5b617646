// Where a saved main window rectangle comes back on this run's screens.
#include "windowrules/WindowPlacement.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace murmex {

// GoogleTest finds this through the type of its argument, so it stands outside the unnamed
// namespace below. A failed comparison then shows rectangles as, for example, (0,30 580x470).
void PrintTo(const TPlaceRect& r, std::ostream* out) {
    *out << "(" << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height << ")";
}

namespace {

// One row of the table below. The name becomes the last part of the test's name, so it must be
// unique in the table and hold only letters, digits and underscores.
struct TRestoreCase {
    std::string Name;
    TPlaceRect Saved;
    TPlaceRect Primary;
    std::vector<TPlaceRect> Areas; // empty: the primary work area alone
    TPlaceRect Expected;
};

class RestoredNormalRectTest : public ::testing::TestWithParam<TRestoreCase> {};

// The minimum size and the frame size are left at the function's defaults here; the frame test
// further down passes them itself.
TEST_P(RestoredNormalRectTest, PlacesTheSavedRectangle) {
    const TRestoreCase& c = GetParam();
    const std::vector<TPlaceRect> areas = c.Areas.empty() ? std::vector<TPlaceRect>{c.Primary} : c.Areas;
    EXPECT_EQ(RestoredNormalRect(c.Saved, c.Primary, areas), c.Expected);
}

const TPlaceRect kScreen{0, 0, 1920, 1080};
// Its bottom is still 1080 (30 + 1050), so only the top edge differs from the full screen.
const TPlaceRect kTopBarArea{0, 30, 1920, 1050}; // a panel along the top of the screen
// Its right edge is still 1920 (48 + 1872), so only the left edge differs from the full screen.
const TPlaceRect kLeftBarArea{48, 0, 1872, 1080};

// Saved positions count from the primary work area's corner: with the left panel, 10 comes back as
// 10 + 48 = 58. Sizes are held between 320 x 240 and the area, and then the position is moved
// inside: a left of 1700 with width 600 ends at 1920 - 600 = 1320. With two screens the one
// sharing most of the rectangle is used: top 900 and height 400 put 180 rows on the upper screen
// and 220 on the lower, so the top becomes 1080.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoredNormalRectTest,
    ::testing::Values(
        TRestoreCase{"FirstRunDefaults", TWindowPlacement{}.Normal, kScreen, {}, {0, 0, 580, 470}},
        TRestoreCase{"TopPanelShiftsDown", {0, 0, 580, 470}, kTopBarArea, {}, {0, 30, 580, 470}},
        TRestoreCase{"LeftPanelShiftsRight", {10, 20, 600, 400}, kLeftBarArea, {}, {58, 20, 600, 400}},
        TRestoreCase{
            "FittingRectangleStaysExactly", {1300, 640, 600, 400}, kScreen, {}, {1300, 640, 600, 400}},
        TRestoreCase{"PartlyOffTheRightMovesIn", {1700, 100, 600, 400}, kScreen, {}, {1320, 100, 600, 400}},
        TRestoreCase{"PartlyOffTheLeftMovesIn", {-250, 100, 600, 400}, kLeftBarArea, {}, {48, 100, 600, 400}},
        TRestoreCase{"PartlyOffTheTopMovesIn", {100, -20, 600, 400}, kTopBarArea, {}, {100, 30, 600, 400}},
        TRestoreCase{"PartlyOffTheBottomMovesIn", {100, 900, 600, 400}, kScreen, {}, {100, 680, 600, 400}},
        TRestoreCase{"PartlyOffACornerMovesIn", {1700, 900, 600, 400}, kScreen, {}, {1320, 680, 600, 400}},
        TRestoreCase{
            "WhollyOffToTheRightComesBack", {5000, 100, 600, 400}, kScreen, {}, {1320, 100, 600, 400}},
        TRestoreCase{"WhollyAboveComesBack", {100, -900, 600, 400}, kTopBarArea, {}, {100, 30, 600, 400}},
        TRestoreCase{
            "LargerThanTheAreaShrinksToIt", {-9000, -9000, 4000, 3000}, kScreen, {}, {0, 0, 1920, 1080}},
        TRestoreCase{"TallerThanTheAreaShrinksOnlyInHeight",
                     {200, 100, 600, 1500},
                     kTopBarArea,
                     {},
                     {200, 30, 600, 1050}},
        // 1920 x 1080 at scale factor 2: a window saved at full size comes back inside the 960 x 540 area.
        TRestoreCase{"SavedAtFullScaleOnAHalfScaleScreen",
                     {700, 300, 580, 470},
                     {0, 0, 960, 540},
                     {},
                     {380, 70, 580, 470}},
        TRestoreCase{"TinySizeGrowsToTheMinimum", {10, 10, 5, 2}, kScreen, {}, {10, 10, 320, 240}},
        TRestoreCase{"NegativeSizeGrowsToTheMinimum", {10, 10, -600, -1}, kScreen, {}, {10, 10, 320, 240}},
        TRestoreCase{"OnTheSecondScreenStays",
                     {2000, 100, 600, 400},
                     kScreen,
                     {kScreen, {1920, 0, 1280, 1024}},
                     {2000, 100, 600, 400}},
        TRestoreCase{"UnpluggedScreenGoesToTheNearest",
                     {4000, 2000, 600, 400},
                     kScreen,
                     {kScreen, {1920, 0, 1280, 1024}},
                     {2600, 624, 600, 400}},
        TRestoreCase{
            "SecondScreenGoneComesToThePrimary", {2000, 100, 600, 400}, kScreen, {}, {1320, 100, 600, 400}},
        TRestoreCase{"AcrossTwoScreensGoesToTheOneHoldingMostOfIt",
                     {1000, 900, 600, 400},
                     kScreen,
                     {kScreen, {0, 1080, 1920, 1080}},
                     {1000, 1080, 600, 400}},
        TRestoreCase{"ExtremeValuesDoNotOverflow",
                     {INT_MAX, INT_MIN, INT_MAX, INT_MAX},
                     kScreen,
                     {},
                     {0, 0, 1920, 1080}}),
    [](const auto& row) { return row.param.Name; });

// The stored position is the frame's and the size the inside's: the frame's own size must fit as well.
TEST(WindowPlacementTest, TheFrameIsKeptInsideToo) {
    struct TRow {
        TPlaceRect Saved;
        TPlaceRect Expected;
    };
    // With a frame height of 26 the second row needs 426 rows, so its top can be at most 1080 -
    // 426 = 654. The third can keep 1080 - 26 = 1054 for its inside.
    const TRow rows[] = {
        {{100, 100, 600, 400}, {100, 100, 600, 400}}, // fits, frame and all
        {{100, 700, 600, 400}, {100, 654, 600, 400}}, // the title bar would push the bottom off
        {{100, 0, 600, 1500}, {100, 0, 600, 1054}},   // shrinks by the frame's height
    };
    // The last two arguments are the frame's width and height. The minimum sizes are spelled out
    // only because they come before them. The width of 8 changes no row, as 100 + 608 is well
    // short of 1920.
    for (const TRow& row : rows)
        EXPECT_EQ(RestoredNormalRect(row.Saved, kScreen, {kScreen}, kMainMinWidth, kMainMinHeight, 8, 26),
                  row.Expected);
}

// Saving must take off what restoring adds: 10 becomes 58 on screen and 10 again when stored.
// Otherwise the window would creep 48 pixels to the right with each save and restore.
TEST(WindowPlacementTest, WorkAreaCoordinatesUndoTheRestoreOffset) {
    const TPlaceRect saved{10, 20, 600, 400};
    // The rectangle fits with room to spare, so nothing is clamped. A clamped one could not be
    // turned back into its saved values.
    const TPlaceRect onScreen = RestoredNormalRect(saved, kLeftBarArea, {kLeftBarArea});
    EXPECT_EQ(ToWorkAreaCoordinates(onScreen, kLeftBarArea), saved);
}

TEST(WindowPlacementTest, FirstRunLayout) {
    const TWindowPlacement first;
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(first.Normal, (TPlaceRect{0, 0, 580, 470}));
    EXPECT_FALSE(first.Maximized);
    EXPECT_EQ(first.ActivePage, 0);
    EXPECT_EQ(first.EditorHeight, 120);
    EXPECT_FALSE(first.ContactListHidden);
    EXPECT_EQ(first.ContactListWidth, 120);
}

} // namespace
} // namespace murmex
