/*
 * Pure arithmetic on window rectangles: each function takes a rectangle by reference and returns
 * an adjusted copy, keeping no state between calls. Snapping and keeping inside are separate steps
 * switched by the options, and both work by overwriting one coordinate after another, so the order
 * of the tests decides the result. SettledRect chains the moving rule and the fit for a finished
 * move or resize.
 */
#include "windowrules/WindowSnap.h"

#include <cstdlib>

namespace murmex {
namespace {

// The threshold is inclusive and works on both sides of the border: with 5, an edge at -5 or 5
// snaps to 0, one at 6 does not.
bool Near(int a, int b, int threshold) {
    return std::abs(a - b) <= threshold;
}

} // namespace

TPlaceRect SnapMovingRect(const TPlaceRect& proposed, int currentWidth, int currentHeight,
                          const TPlaceRect& workArea, const TSnapOptions& options) {
    TPlaceRect r = proposed;
    const int t = options.SnapThreshold;
    if (options.SnapEnabled && r.Width == currentWidth && r.Height == currentHeight) {
        if (Near(r.Left, workArea.Left, t))
            r.Left = workArea.Left;
        if (Near(r.Right(), workArea.Right(), t))
            r.Left = workArea.Right() - r.Width;
        if (Near(r.Top, workArea.Top, t))
            r.Top = workArea.Top;
        if (Near(r.Bottom(), workArea.Bottom(), t))
            r.Top = workArea.Bottom() - r.Height;
    }
    if (options.MoveInsideDesktop) {
        if (r.Left < workArea.Left)
            r.Left = workArea.Left;
        // A window wider than the work area fails this test even after the left edge was aligned,
        // so it ends flush right with its left part outside.
        if (r.Right() > workArea.Right())
            r.Left = workArea.Right() - r.Width;
        if (r.Top < workArea.Top)
            r.Top = workArea.Top;
        if (r.Bottom() > workArea.Bottom())
            r.Top = workArea.Bottom() - r.Height;
    }
    return r;
}

TPlaceRect KeepMinimumWhileSizing(const TPlaceRect& proposed, int edgeCode, int minWidth, int minHeight) {
    using enum TSizingEdge;
    const auto edge = static_cast<TSizingEdge>(edgeCode);
    bool leftMoves = false;
    bool topMoves = false;
    switch (edge) {
    case seLeft:
    case seTop:
    case seTopLeft:
        leftMoves = topMoves = true;
        break;
    case seTopRight:
        topMoves = true;
        break;
    case seBottomLeft:
        leftMoves = true;
        break;
    case seRight:
    case seBottom:
    case seBottomRight:
        break;
    default:
        return proposed;
    }
    TPlaceRect r = proposed;
    if (minWidth >= r.Width) {
        // The right edge stays put: Left 300 and Width 200 with a minimum of 320 give Left 180,
        // and Right() is still 500.
        if (leftMoves)
            r.Left = proposed.Right() - minWidth;
        r.Width = minWidth;
    }
    if (minHeight >= r.Height) {
        if (topMoves)
            r.Top = proposed.Bottom() - minHeight;
        r.Height = minHeight;
    }
    return r;
}

TPlaceRect FitToWorkArea(const TPlaceRect& rect, bool maximized, const TPlaceRect& workArea,
                         const TSnapOptions& options) {
    if (maximized)
        return rect;
    TPlaceRect r = rect;
    if (options.MoveInsideDesktop) {
        if (r.Width > workArea.Width)
            r.Width = workArea.Width;
        if (r.Height > workArea.Height)
            r.Height = workArea.Height;
    }
    if (options.SnapEnabled) {
        const int t = options.SnapThreshold;
        // Size goes before position, because the right and bottom tests below derive Left and Top
        // from the final Width and Height.
        if (Near(r.Width, workArea.Width, t))
            r.Width = workArea.Width;
        if (Near(r.Height, workArea.Height, t))
            r.Height = workArea.Height;
        if (Near(r.Left, workArea.Left, t))
            r.Left = workArea.Left;
        if (Near(r.Top, workArea.Top, t))
            r.Top = workArea.Top;
        if (Near(r.Right(), workArea.Right(), t))
            r.Left = workArea.Right() - r.Width;
        if (Near(r.Bottom(), workArea.Bottom(), t))
            r.Top = workArea.Bottom() - r.Height;
    }
    return r;
}

TPlaceRect SettledRect(const TPlaceRect& rect, int previousWidth, int previousHeight, bool maximized,
                       const TPlaceRect& workArea, const TSnapOptions& options) {
    if (maximized)
        return rect;
    const TPlaceRect moved = SnapMovingRect(rect, previousWidth, previousHeight, workArea, options);
    const TPlaceRect fitted = FitToWorkArea(moved, false, workArea, options);
    // Passing moved's size means a fit that resized the window skips snapping here and only
    // keeping inside acts. With that option on and a work area from 0 to 1000, Left 100 and Width
    // 1200 become Left -200, then Width 1000, and finally Left 0.
    return SnapMovingRect(fitted, moved.Width, moved.Height, workArea, options);
}

} // namespace murmex
