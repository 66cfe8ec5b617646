#include "persist/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace murmex {

namespace {

// Far beyond any desktop, yet small enough that edges and gaps never overflow.
constexpr int kFarthest = 1 << 28;
constexpr int kLargest = (1 << 24) - 1; // Qt's largest widget size

bool Overlaps(const TPlaceRect& a, const TPlaceRect& b) {
    return a.Left < b.Right() && b.Left < a.Right() && a.Top < b.Bottom() && b.Top < a.Bottom();
}

// Squared gap between two rectangles, 0 when they touch or overlap.
std::int64_t Gap(const TPlaceRect& a, const TPlaceRect& b) {
    const std::int64_t dx =
        std::max<std::int64_t>({0, std::int64_t{a.Left} - b.Right(), std::int64_t{b.Left} - a.Right()});
    const std::int64_t dy =
        std::max<std::int64_t>({0, std::int64_t{a.Top} - b.Bottom(), std::int64_t{b.Top} - a.Bottom()});
    return dx * dx + dy * dy;
}

// Moves one edge into [low, high - size]; a window larger than the area keeps its near edge on the area.
int PullInto(int pos, int size, int low, int length) {
    const int highest = low + length - size;
    if (pos > highest)
        pos = highest;
    return std::max(pos, low);
}

// Saved values are not checked when stored, so offsets far out of range must not overflow here.
int SaturatedSum(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, -kFarthest, kFarthest));
}

int SizeAtLeast(int size, int minimum) {
    return std::clamp(size, minimum, std::max(minimum, kLargest));
}

} // namespace

TPlaceRect ToWorkAreaCoordinates(const TPlaceRect& onScreen, const TPlaceRect& primaryWorkArea) {
    return {onScreen.Left - primaryWorkArea.Left, onScreen.Top - primaryWorkArea.Top, onScreen.Width,
            onScreen.Height};
}

TPlaceRect RestoredNormalRect(const TPlaceRect& saved, const TPlaceRect& primaryWorkArea,
                              const std::vector<TPlaceRect>& workAreas, int minWidth, int minHeight) {
    TPlaceRect rect{SaturatedSum(saved.Left, primaryWorkArea.Left),
                    SaturatedSum(saved.Top, primaryWorkArea.Top), SizeAtLeast(saved.Width, minWidth),
                    SizeAtLeast(saved.Height, minHeight)};

    std::vector<TPlaceRect> areas = workAreas;
    if (areas.empty())
        areas.push_back(primaryWorkArea);
    for (const TPlaceRect& area : areas)
        if (Overlaps(rect, area))
            return rect;

    const TPlaceRect* nearest = &areas.front();
    for (const TPlaceRect& area : areas)
        if (Gap(rect, area) < Gap(rect, *nearest))
            nearest = &area;
    rect.Left = PullInto(rect.Left, rect.Width, nearest->Left, nearest->Width);
    rect.Top = PullInto(rect.Top, rect.Height, nearest->Top, nearest->Height);
    return rect;
}

} // namespace murmex
