#pragma once
// What the main window's placement keeps between runs, and the rules for putting a saved rectangle back on
// the screens of this run. The Qt side (ui/mainwindow/Placement.h) reads and applies these values.
#include <vector>

namespace murmex {

// A rectangle as left, top, width and height (screen or work-area coordinates, as the field says).
struct TPlaceRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TPlaceRect&) const = default;
};

// The saved layout of the main window; the defaults are those of a first run.
struct TWindowPlacement {
    // The normal (neither maximized nor minimized) rectangle, relative to the primary work area.
    TPlaceRect Normal{0, 0, 580, 470};
    bool Maximized = false;
    int ActivePage = 0;     // 0 Conference, 1 Private
    int EditorHeight = 120; // the editor area with its toolbar
    bool ContactListHidden = false;
    int ContactListWidth = 120; // not used while the list is collapsed

    bool operator==(const TWindowPlacement&) const = default;
};

// The smallest main window; a saved size below it (or negative) comes back at this size.
inline constexpr int kMainMinWidth = 320;
inline constexpr int kMainMinHeight = 240;

// The normal rectangle of a window on screen, in the work-area coordinates that are stored.
TPlaceRect ToWorkAreaCoordinates(const TPlaceRect& onScreen, const TPlaceRect& primaryWorkArea);

// Where a saved normal rectangle goes in this run, in screen coordinates: relative to the primary work
// area and at least the window's minimum size. A window lying wholly inside one work area stays exactly
// where it was put. Any other goes to the work area holding most of it (the nearest one when it is off
// every screen, a monitor unplugged since), shrinks to that area where it is larger, and moves the least
// that puts all of it inside. frameWidth and frameHeight: what the window's frame adds to the saved inside
// size (the saved position is the frame's).
TPlaceRect RestoredNormalRect(const TPlaceRect& saved, const TPlaceRect& primaryWorkArea,
                              const std::vector<TPlaceRect>& workAreas, int minWidth = kMainMinWidth,
                              int minHeight = kMainMinHeight, int frameWidth = 0, int frameHeight = 0);

} // namespace murmex
