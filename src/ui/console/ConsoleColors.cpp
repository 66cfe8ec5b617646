/*
 * Gives console text a foreground readable on the view's base colour while its format also keeps
 * the colour it was written in. Apply stores that colour as a property and paints what Shown
 * returns; PaletteChanged computes anew from the property, not from the painted colour, so
 * repeated palette changes don't drift.
 */
#include "ui/console/ConsoleColors.h"

#include "ui/console/ConsoleLines.h"
#include "ui/console/FormatRange.h"
#include "ui/qt/ReadableColor.h"

#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace murmex {
namespace {

// The colour a piece of text was written in, beside the one it is shown in.
constexpr int kWrittenColorProperty = QTextFormat::UserProperty + 2;

// A console meets a few colours, one for each writer; a flood of made-up ones must not grow the cache.
constexpr std::size_t kCacheSize = 64;

} // namespace

TConsoleColors::TConsoleColors(const QWidget& view) : FView(view) {}

QColor TConsoleColors::Background() const {
    return FView.palette().color(QPalette::Active, QPalette::Base);
}

std::optional<QColor> TConsoleColors::Written(const QTextCharFormat& format) {
    // The property goes first: beside it, the foreground may hold an adjusted colour instead of
    // the written one.
    if (format.hasProperty(kWrittenColorProperty))
        return format.colorProperty(kWrittenColorProperty);
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        return format.foreground().color();
    return std::nullopt;
}

QColor TConsoleColors::Shown(const QColor& written) {
    const QColor background = Background();
    // Cached results hold for one background only. rgb() has alpha 0xFF, so the initial 0 matches
    // no background.
    if (background.rgb() != FCacheBackground) {
        FCacheBackground = background.rgb();
        FCache.clear();
    }
    const QRgb key = written.rgb();
    const auto known =
        std::find_if(FCache.begin(), FCache.end(), [key](const auto& entry) { return entry.first == key; });
    if (known != FCache.end())
        return known->second;
    const QColor shown = MessageColorOn(background, written);
    // With 64 entries held, the next new colour empties the cache; dropped ones are just computed
    // again.
    if (FCache.size() >= kCacheSize)
        FCache.clear();
    FCache.emplace_back(key, shown);
    return shown;
}

void TConsoleColors::Apply(QTextCharFormat& format, std::uint32_t color) {
    bool automatic = false;
    const QColor written = ConsoleColor(color, &automatic);
    if (automatic) {
        format.clearForeground();
        // A property left behind would make Written report the old colour and PaletteChanged paint
        // it again.
        format.clearProperty(kWrittenColorProperty);
        return;
    }
    format.setProperty(kWrittenColorProperty, written);
    format.setForeground(Shown(written));
}

void TConsoleColors::PaletteChanged(QTextDocument& document) {
    ChangeFormatsOfRange(document, 0, document.characterCount(), [this](QTextCharFormat& format) {
        // Automatic text carries no property and follows the palette by itself.
        if (!format.hasProperty(kWrittenColorProperty))
            return false;
        const QColor shown = Shown(format.colorProperty(kWrittenColorProperty));
        if (format.foreground().color() == shown)
            return false;
        format.setForeground(shown);
        return true;
    });
}

} // namespace murmex
