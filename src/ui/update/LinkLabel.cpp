/*
 * A label that acts as a link: entering and leaving the mouse switch its look through SetHot, and
 * a left click hands the stored address to the desktop to open.
 */
#include "ui/update/LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace murmex {

TLinkLabel::TLinkLabel(const QString& caption, const QString& address, QWidget* parent)
    : QLabel(parent), FAddress(address) {
    setTextFormat(Qt::PlainText);
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    SetHot(false);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
    SetHot(true);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
    SetHot(false);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The release point is checked so that dragging off the label before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QDesktopServices::openUrl(QUrl(FAddress));
}

void TLinkLabel::SetHot(bool hot) {
    // Starts from the current font, so a size set by the owner after construction survives
    // hovering.
    QFont underlined = font();
    underlined.setUnderline(hot);
    setFont(underlined);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, hot ? QColor(Qt::red) : QColor(Qt::blue));
    setPalette(colours);
}

} // namespace murmex
