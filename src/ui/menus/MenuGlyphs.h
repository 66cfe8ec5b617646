#pragma once
// The 12 x 12 check mark and radio dot of checked menu items without an image: black pixels, the rest
// transparent. Made once, on first use.
#include <QImage>

namespace murmex {

inline constexpr int kGlyphSize = 12;

const QImage& CheckGlyph();
const QImage& RadioGlyph();

} // namespace murmex
