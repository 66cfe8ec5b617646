/*
 * Lays out its child panels by hand, without a QLayout: AddPanel and each resize both end in
 * PlacePanels, which works from the widths kept in FPanels.
 */
#include "ui/mainwindow/StatusPanelStrip.h"

#include <algorithm>

namespace murmex {

TStatusPanelStrip::TStatusPanelStrip(QWidget* parent) : QWidget(parent) {
    // Ignored, together with the zero minimum width below, keeps the panel widths from holding the
    // window wide.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TStatusPanelStrip::AddPanel(QWidget* panel, int width) {
    panel->setParent(this);
    FPanels.push_back({panel, width});
    PlacePanels();
    updateGeometry();
}

QSize TStatusPanelStrip::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const TPanel& panel : FPanels) {
        width += panel.Width;
        height = std::max(height, panel.Widget->sizeHint().height());
    }
    return {width, height};
}

QSize TStatusPanelStrip::minimumSizeHint() const {
    return {0, sizeHint().height()};
}

void TStatusPanelStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlacePanels();
}

void TStatusPanelStrip::PlacePanels() {
    int left = 0;
    for (size_t i = 0; i < FPanels.size(); ++i) {
        const bool last = i + 1 == FPanels.size();
        // With widths 100 and 50, a strip of 400 gives the last panel max(50, 300) = 300; a strip
        // of 120 leaves it at 50, cut at the edge.
        const int width = last ? std::max(FPanels[i].Width, this->width() - left) : FPanels[i].Width;
        FPanels[i].Widget->setGeometry(left, 0, width, height());
        left += width;
    }
}

} // namespace murmex
