#pragma once
// The eleven named colours of the colour menu, by menu item tag 100 to 110; the colour menu builds its
// items from it and the menu painter writes each entry in its own colour.
#include "lang/TextIds.h"

#include <QColor>

#include <array>
#include <cstdint>

namespace murmex {

inline constexpr int kColorTagFirst = 100; // Black
inline constexpr int kColorTagLast = 110;  // Teal
inline constexpr int kColorTagMore = 111;  // opens the colour dialog
inline constexpr int kColorCount = kColorTagLast - kColorTagFirst + 1;

// 0x00BBGGRR, indexed by tag - 100.
inline constexpr std::array<std::uint32_t, kColorCount> ColorTable = {
    0x000000, // Black
    0xFF0000, // Blue
    0x808080, // DkGray
    0xFF00FF, // Fuchsia
    0x008000, // Green
    0x000080, // Maroon
    0x800000, // Navy
    0x008080, // Olive
    0x800080, // Purple
    0x0000FF, // Red
    0x808000, // Teal
};

// The caption text numbers: the eleven colours, then "<more...>".
inline constexpr std::array<int, kColorCount + 1> ColorCaptionTexts = {
    kTextColorBlack,  kTextColorBlue,   kTextColorDarkGray, kTextColorFuchsia,
    kTextColorGreen,  kTextColorMaroon, kTextColorNavy,     kTextColorOlive,
    kTextColorPurple, kTextColorRed,    kTextColorTeal,     kTextColorMore};

inline constexpr bool IsColorTag(int tag) {
    return tag >= kColorTagFirst && tag <= kColorTagLast;
}

// The colour of a tag from 100 to 110.
QColor ColorOfTag(int tag);

} // namespace murmex
