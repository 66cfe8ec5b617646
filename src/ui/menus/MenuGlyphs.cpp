/*
 * Paints two small glyphs from lists of pixel coordinates and hands out references to the finished
 * images.
 */
#include "ui/menus/MenuGlyphs.h"

#include <array>
#include <span>
#include <utility>

namespace murmex {

namespace {

using TPixel = std::pair<int, int>; // x, y

// The array size must match the number of pairs: missing ones would be filled with (0, 0) and
// blacken the corner pixel. Coordinates have to lie between 0 and 11, inside the glyph.
constexpr std::array<TPixel, 18> kCheckPixels = {{{2, 6},
                                                  {3, 7},
                                                  {4, 8},
                                                  {5, 9},
                                                  {6, 8},
                                                  {7, 7},
                                                  {3, 6},
                                                  {4, 7},
                                                  {5, 8},
                                                  {6, 7},
                                                  {7, 6},
                                                  {8, 5},
                                                  {9, 4},
                                                  {10, 3},
                                                  {11, 2},
                                                  {3, 5},
                                                  {4, 6},
                                                  {5, 7}}};

// The first 12 pairs form the outer ring, the next 8 the ring inside it and the last 4 the centre,
// symmetrical about the middle of the 12 x 12 grid.
constexpr std::array<TPixel, 24> kRadioPixels = {
    {{3, 5}, {3, 6}, {4, 7}, {5, 8}, {6, 8}, {7, 7}, {8, 6}, {8, 5}, {7, 4}, {6, 3}, {5, 3}, {4, 4},
     {4, 5}, {4, 6}, {5, 7}, {6, 7}, {7, 6}, {7, 5}, {6, 4}, {5, 4}, {5, 5}, {5, 6}, {6, 6}, {6, 5}}};

QImage MakeGlyph(std::span<const TPixel> pixels) {
    QImage glyph(kGlyphSize, kGlyphSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is cleared first.
    glyph.fill(Qt::transparent);
    for (const auto& [x, y] : pixels)
        glyph.setPixelColor(x, y, Qt::black);
    return glyph;
}

} // namespace

const QImage& CheckGlyph() {
    // A local static is built at the first call, and the reference stays good until the program
    // ends.
    static const QImage glyph = MakeGlyph(kCheckPixels);
    return glyph;
}

const QImage& RadioGlyph() {
    static const QImage glyph = MakeGlyph(kRadioPixels);
    return glyph;
}

} // namespace murmex
