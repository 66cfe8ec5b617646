/*
 * Watches a top-level window through an event filter and corrects its place once it has stopped
 * moving. Each move or resize starts the settle timer again; when it runs out, Settle compares the
 * frame with what the snapping rules return and moves or resizes the window if they differ. The
 * last settled size is kept between runs, because the rules take it as the previous size.
 */
#include "ui/desktop/WindowSnapper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace murmex {
namespace {

TPlaceRect ToPlace(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

// The filter lives as long as the window, which owns this object as its QObject parent. The
// default WorkArea asks for the screen at each call, so a window dragged to another monitor is
// measured against that one.
TWindowSnapper::TWindowSnapper(QWidget* window, ITimerService& timers)
    : QObject(window), FWindow(window), FSettle(timers.CreateTimer()),
      FActive(!QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
    FSettledSize = window->frameGeometry().size();
    FSettle->SetInterval(kSettleMs);
    FSettle->SetOnTimer([this] { Settle(); });
    WorkArea = [this] {
        const QScreen* screen = FWindow->screen();
        return screen != nullptr ? screen->availableGeometry() : QRect();
    };
    window->installEventFilter(this);
}

TWindowSnapper::~TWindowSnapper() = default;

bool TWindowSnapper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FWindow) {
        if (event->type() == QEvent::Resize && OnAdjustLayout)
            OnAdjustLayout();
        if (FActive && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            FSettle->SetEnabled(true); // restarts the count: the drag goes on
    }
    return QObject::eventFilter(watched, event);
}

void TWindowSnapper::Settle() {
    // The timer is stopped first: a correction below raises move and resize events, which may
    // start it again for another pass.
    FSettle->SetEnabled(false);
    const QRect frame = FWindow->frameGeometry();
    const QSize previous = FSettledSize;
    FSettledSize = frame.size();
    // A window the desktop has taken over (maximized, full screen, minimized) is where the desktop wants it.
    const bool placedByDesktop =
        FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
    const QRect work = WorkArea ? WorkArea() : QRect();
    if (!placedByDesktop && FWindow->isVisible() && !work.isEmpty() &&
        (FOptions.SnapEnabled || FOptions.MoveInsideDesktop)) {
        const TPlaceRect to =
            SettledRect(ToPlace(frame), previous.width(), previous.height(), false, ToPlace(work), FOptions);
        // With a frame of 816 x 639 around an inner size of 800 x 600 the margins are 16 x 39, so
        // a target width of 900 becomes resize(884, ...).
        if (to != ToPlace(frame)) {
            // move() places the outer frame, resize() sets the inner size: the frame's margins stay as they
            // are.
            const QSize margins = frame.size() - FWindow->geometry().size();
            FWindow->move(to.Left, to.Top);
            if (to.Width != frame.width() || to.Height != frame.height())
                FWindow->resize(to.Width - margins.width(), to.Height - margins.height());
            FSettledSize = QSize(to.Width, to.Height);
        }
    }
    if (OnAdjustLayout)
        OnAdjustLayout();
}

} // namespace murmex
