#pragma once
// The grey forms of our menu pictures, for disabled items: each made once from the same artwork as the
// picture itself and kept for the rest of the run.
#include <QIcon>
#include <QPixmap>

#include <map>

namespace murmex {

class TMenuDisabledImages {
public:
    // The grey form of icon at size x size pixels (device pixels: size times ratio).
    QPixmap Image(const QIcon& icon, int size, qreal ratio = 1.0);

    // The grey of one pixel: its brightness squeezed into mid greys, so that the picture reads as "off"
    // on the light image column as on a dark one; alpha stays.
    static QRgb Grey(QRgb pixel);

private:
    std::map<std::pair<qint64, qreal>, QPixmap> FImages;
};

} // namespace murmex
