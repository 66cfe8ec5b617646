#pragma once
// Snapping and keeping inside for a top-level window under a desktop that reports only where a window ended
// up: once moves and resizes have been quiet for a short while (the end of a drag, as far as a client can
// tell), the settled rectangle goes through the snapping rules and the window is put where they say.
#include "platform/Timer.h"
#include "windowrules/WindowSnap.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

class QWidget;

namespace murmex {

class TWindowSnapper final : public QObject {
public:
    static constexpr int kSettleMs = 250;

    // Watches window (an event filter on it) with its debounce timer from timers.
    TWindowSnapper(QWidget* window, ITimerService& timers);
    ~TWindowSnapper() override;

    void SetOptions(const TSnapOptions& options) { FOptions = options; }
    const TSnapOptions& Options() const { return FOptions; }
    // Whether this platform tells a client its position at all (Wayland does not).
    bool IsActive() const { return FActive; }

    // After every resize and when a move or resize has settled: the window re-fits its inner layout.
    std::function<void()> OnAdjustLayout;
    // The work area the rules use; by default the available geometry of the window's screen.
    std::function<QRect()> WorkArea;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Settle();

    QWidget* FWindow;
    std::unique_ptr<ITimer> FSettle;
    TSnapOptions FOptions;
    QSize FSettledSize; // the outer size when the window last came to rest
    bool FActive;
};

} // namespace murmex
