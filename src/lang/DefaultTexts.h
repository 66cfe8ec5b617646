#pragma once
// The built-in English texts of the user interface, by number; shown whenever no language file gives one.
#include <array>
#include <string_view>

namespace murmex {

inline constexpr int kLangTextCount = 271;

// 8-bit texts (plain ASCII). Texts 120, 121, 128, 130, 144-149, 151, 169, 172, 177, 179, 181, 183-185,
// 188-191, 206, 209-211, 214, 251, 253, 254, 261, 265-267 and 270 hold one "%s", filled by FormatLangText.
extern const std::array<std::string_view, kLangTextCount> DefaultTexts;

} // namespace murmex
