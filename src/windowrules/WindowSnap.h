#pragma once
// The window's manners on the desktop: snapping to the work area's borders, staying inside it, keeping its
// minimum size while an edge is dragged. Pure rules over rectangles, so the window glue only measures and
// applies; all rectangles are outer (frame) rectangles in screen coordinates.
#include "windowrules/WindowPlacement.h"

namespace murmex {

struct TSnapOptions {
    bool SnapEnabled = true;        // snap_enabled
    bool MoveInsideDesktop = false; // move_inside_desktop
    int SnapThreshold = 5;          // snap_threshold, pixels
};

// A proposed position while the window moves. Only a pure move (the proposed size equals the current one)
// snaps; keeping inside applies to every proposal. Each border's test sees the result of the one before,
// so the right border wins over the left and the bottom over the top.
TPlaceRect SnapMovingRect(const TPlaceRect& proposed, int currentWidth, int currentHeight,
                          const TPlaceRect& workArea, const TSnapOptions& options);

// The edge being dragged, with the codes a Windows sizing message carries.
enum class TSizingEdge {
    seLeft = 1,
    seRight = 2,
    seTop = 3,
    seTopLeft = 4,
    seTopRight = 5,
    seBottom = 6,
    seBottomLeft = 7,
    seBottomRight = 8,
};

// A rectangle proposed while sizing, held at the minimum size: a dimension at or below its minimum is set
// to it, with the edge opposite the dragged one left where it is. Other edge codes change nothing.
TPlaceRect KeepMinimumWhileSizing(const TPlaceRect& proposed, int edgeCode, int minWidth = kMainMinWidth,
                                  int minHeight = kMainMinHeight);

// The fit when a move or resize ends: a window wider or higher than the work area shrinks to it (keeping
// inside), then size and position snap to the work area, each test with the values of the steps before.
// A maximized window is left alone.
TPlaceRect FitToWorkArea(const TPlaceRect& rect, bool maximized, const TPlaceRect& workArea,
                         const TSnapOptions& options);

// Where a window ends once a move or resize has settled, for a desktop that reports only the result: the
// moving rule on the new rectangle (previousWidth x previousHeight is the size before the move), the fit,
// and the moving rule again on the fit's own change, so a window narrowed by the fit is also put back
// inside the work area.
TPlaceRect SettledRect(const TPlaceRect& rect, int previousWidth, int previousHeight, bool maximized,
                       const TPlaceRect& workArea, const TSnapOptions& options);

} // namespace murmex
