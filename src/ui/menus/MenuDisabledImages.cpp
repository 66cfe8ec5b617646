/*
 * Greys an icon pixel by pixel on first request and answers later requests for the same icon and
 * ratio from FImages.
 */
#include "ui/menus/MenuDisabledImages.h"

#include <QImage>

namespace murmex {

QRgb TMenuDisabledImages::Grey(QRgb pixel) {
    // Black becomes 96 and white 192.
    const int value = 0x60 + qGray(pixel) * 0x60 / 255;
    return qRgba(value, value, value, qAlpha(pixel));
}

QPixmap TMenuDisabledImages::Image(const QIcon& icon, int size, qreal ratio) {
    const auto key = std::make_pair(icon.cacheKey(), ratio);
    if (const auto found = FImages.find(key); found != FImages.end())
        return found->second;
    // Format_ARGB32 is not premultiplied, so Grey sees the true colour of half transparent pixels
    // and can keep their alpha.
    QImage image = icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = Grey(line[x]);
    }
    QPixmap grey = QPixmap::fromImage(image);
    grey.setDevicePixelRatio(ratio);
    return FImages.emplace(key, grey).first->second;
}

} // namespace murmex
