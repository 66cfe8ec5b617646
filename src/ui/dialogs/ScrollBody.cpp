#include "ui/dialogs/ScrollBody.h"

#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace murmex {

TScrollBody::TScrollBody(QWidget* parent, const char* name, const char* content) : QScrollArea(parent) {
    setObjectName(QLatin1String(name));
    setFrameShape(QFrame::NoFrame);
    // The controls take the focus; the area scrolls to each as it gets it.
    setFocusPolicy(Qt::NoFocus);
    auto* holder = new QWidget;
    holder->setObjectName(QLatin1String(content));
    setWidget(holder);
    // What lies behind (the dialog, a tab page's frame) shows through, as it does around plain controls.
    holder->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QSize TScrollBody::Fit(QSize natural, QSize room) {
    Content()->resize(natural);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A scroll bar along one side takes room from the other, which may then need one too.
    bool across = natural.width() > room.width();
    bool down = natural.height() > room.height();
    for (int pass = 0; pass < 2; ++pass) {
        across = across || (down && natural.width() + bar > room.width());
        down = down || (across && natural.height() + bar > room.height());
    }
    const QSize size(std::max(std::min(natural.width() + (down ? bar : 0), room.width()), 2 * bar),
                     std::max(std::min(natural.height() + (across ? bar : 0), room.height()), 2 * bar));
    setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    resize(size);
    return size;
}

void TScrollBody::ScrollHome() {
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

} // namespace murmex
