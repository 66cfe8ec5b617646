#include "ui/mainwindow/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace murmex {

namespace {

TPlaceRect FromQt(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

// Stored coordinates are relative to the primary screen's work area, as the Windows peers store them.
QRect PrimaryWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

std::vector<TPlaceRect> AllWorkAreas() {
    std::vector<TPlaceRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(FromQt(screen->availableGeometry()));
    return areas;
}

} // namespace

void SetPaneSize(QSplitter* splitter, QWidget* pane, int size, Qt::Orientation along) {
    if (!pane)
        return;
    const int wanted = std::max(size, 0);
    const int index = splitter ? splitter->indexOf(pane) : -1;
    if (index < 0 || splitter->count() < 2) {
        if (along == Qt::Horizontal)
            pane->resize(wanted, pane->height());
        else
            pane->resize(pane->width(), wanted);
        return;
    }
    QList<int> sizes = splitter->sizes();
    const int neighbour = index > 0 ? index - 1 : index + 1;
    sizes[neighbour] = std::max(sizes[neighbour] + sizes[index] - wanted, 0);
    sizes[index] = wanted;
    splitter->setSizes(sizes);
}

TWindowPlacement CapturePlacement(const TPlacementParts& parts) {
    TWindowPlacement placement;
    if (parts.Window) {
        // The stored position is that of the frame, so a window put at the work area's corner keeps its
        // title bar on the screen; the stored size is that of the window's inside.
        const QWidget& window = *parts.Window;
        const QPoint frameOffset = window.geometry().topLeft() - window.frameGeometry().topLeft();
        QRect normal =
            window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
        if (normal.isEmpty())
            normal = window.geometry();
        normal.moveTopLeft(normal.topLeft() - frameOffset);
        placement.Normal = ToWorkAreaCoordinates(FromQt(normal), FromQt(PrimaryWorkArea()));
        placement.Maximized = parts.Window->isMaximized();
    }
    if (parts.Pages)
        placement.ActivePage = parts.Pages->currentIndex();
    if (parts.EditorArea)
        placement.EditorHeight = parts.EditorArea->height();
    // The button's own flag, not isVisible(): the window may already be hidden while it closes.
    if (parts.UnhideButton)
        placement.ContactListHidden = !parts.UnhideButton->isHidden();
    if (parts.ContactPanel)
        placement.ContactListWidth = parts.ContactPanel->width();
    return placement;
}

void ApplyNormalRect(QWidget* window, const TWindowPlacement& placement) {
    if (!window)
        return;
    const int minWidth = window->minimumWidth() > 0 ? window->minimumWidth() : kMainMinWidth;
    const int minHeight = window->minimumHeight() > 0 ? window->minimumHeight() : kMainMinHeight;
    // Known once the window manager has framed the window; before the first showing it is nothing.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const TPlaceRect rect = RestoredNormalRect(placement.Normal, FromQt(PrimaryWorkArea()), AllWorkAreas(),
                                               minWidth, minHeight, frame.width(), frame.height());
    // move() places the frame (the window manager is told so before it has drawn one), resize() the inside.
    window->resize(rect.Width, rect.Height);
    window->move(rect.Left, rect.Top);
}

bool KeepFramedWindowInside(QWidget* window) {
    if (!window || window->frameGeometry() == window->geometry())
        return false;
    if (window->isMaximized() || window->isMinimized() || window->isFullScreen())
        return true;
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const TPlaceRect now = FromQt(QRect(window->frameGeometry().topLeft(), window->size()));
    const TPlaceRect fitted = RestoredNormalRect(
        ToWorkAreaCoordinates(now, FromQt(PrimaryWorkArea())), FromQt(PrimaryWorkArea()), AllWorkAreas(),
        window->minimumWidth(), window->minimumHeight(), frame.width(), frame.height());
    // A window that fits is not touched: the window manager is sent no request at all.
    if (!(fitted == now)) {
        window->resize(fitted.Width, fitted.Height);
        window->move(fitted.Left, fitted.Top);
    }
    return true;
}

void ApplyLayout(const TPlacementParts& parts, const TWindowPlacement& placement) {
    if (parts.Window && placement.Maximized)
        parts.Window->showMaximized();
    if (parts.Pages)
        parts.Pages->setCurrentIndex(placement.ActivePage);
    if (parts.EditorArea)
        SetPaneSize(parts.EditorSplitter, parts.EditorArea, placement.EditorHeight, Qt::Vertical);
    if (!parts.ContactPanel)
        return;
    if (placement.ContactListHidden) {
        SetPaneSize(parts.ContactSplitter, parts.ContactPanel, parts.ContactMinimum, Qt::Horizontal);
        if (parts.ContactSplitterMoved)
            parts.ContactSplitterMoved();
    } else {
        SetPaneSize(parts.ContactSplitter, parts.ContactPanel, placement.ContactListWidth, Qt::Horizontal);
    }
}

} // namespace murmex
