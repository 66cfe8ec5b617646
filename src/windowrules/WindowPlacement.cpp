#include "windowrules/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace murmex {

namespace {

// Far beyond any desktop, yet small enough that edges and gaps never overflow.
constexpr int kFarthest = 1 << 28;
constexpr int kLargest = (1 << 24) - 1; // Qt's largest widget size

std::int64_t OverlapArea(const TPlaceRect& a, const TPlaceRect& b) {
    const std::int64_t w = std::int64_t{std::min(a.Right(), b.Right())} - std::max(a.Left, b.Left);
    const std::int64_t h = std::int64_t{std::min(a.Bottom(), b.Bottom())} - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const TPlaceRect& inner, const TPlaceRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

// Squared gap between two rectangles, 0 when they touch or overlap.
std::int64_t Gap(const TPlaceRect& a, const TPlaceRect& b) {
    const std::int64_t dx =
        std::max<std::int64_t>({0, std::int64_t{a.Left} - b.Right(), std::int64_t{b.Left} - a.Right()});
    const std::int64_t dy =
        std::max<std::int64_t>({0, std::int64_t{a.Top} - b.Bottom(), std::int64_t{b.Top} - a.Bottom()});
    return dx * dx + dy * dy;
}

// The area a window belongs to: the one holding most of it, else (a monitor unplugged since) the nearest.
const TPlaceRect& HomeArea(const TPlaceRect& outer, const std::vector<TPlaceRect>& areas) {
    const TPlaceRect* home = &areas.front();
    for (const TPlaceRect& area : areas) {
        const std::int64_t overlap = OverlapArea(outer, area);
        const std::int64_t best = OverlapArea(outer, *home);
        if (overlap > best || (overlap == best && best == 0 && Gap(outer, area) < Gap(outer, *home)))
            home = &area;
    }
    return *home;
}

// Moves one edge into [low, low + length - size]; a window larger than the area keeps its near edge on it.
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
                              const std::vector<TPlaceRect>& workAreas, int minWidth, int minHeight,
                              int frameWidth, int frameHeight) {
    TPlaceRect rect{SaturatedSum(saved.Left, primaryWorkArea.Left),
                    SaturatedSum(saved.Top, primaryWorkArea.Top), SizeAtLeast(saved.Width, minWidth),
                    SizeAtLeast(saved.Height, minHeight)};
    frameWidth = std::clamp(frameWidth, 0, kLargest);
    frameHeight = std::clamp(frameHeight, 0, kLargest);
    const auto outer = [&] {
        return TPlaceRect{rect.Left, rect.Top, rect.Width + frameWidth, rect.Height + frameHeight};
    };

    std::vector<TPlaceRect> areas = workAreas;
    if (areas.empty())
        areas.push_back(primaryWorkArea);
    for (const TPlaceRect& area : areas)
        if (Inside(outer(), area))
            return rect;

    const TPlaceRect& home = HomeArea(outer(), areas);
    rect.Width = std::max(std::min(rect.Width, home.Width - frameWidth), minWidth);
    rect.Height = std::max(std::min(rect.Height, home.Height - frameHeight), minHeight);
    rect.Left = PullInto(rect.Left, rect.Width + frameWidth, home.Left, home.Width);
    rect.Top = PullInto(rect.Top, rect.Height + frameHeight, home.Top, home.Height);
    return rect;
}

} // namespace murmex
