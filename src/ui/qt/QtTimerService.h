#pragma once
// The window's timer service: each core timer is a QTimer, pauses pump the Qt event loop.
#include "platform/Timer.h"

#include <QElapsedTimer>

namespace murmex {

class TQtTimerService final : public ITimerService {
public:
    TQtTimerService();
    std::unique_ptr<ITimer> CreateTimer() override;
    // Runs a nested event loop, so timers and window events keep going while a sender waits.
    void PauseWithEvents(int ms) override;
    long long NowMs() const override { return FClock.elapsed(); }

private:
    QElapsedTimer FClock;
};

} // namespace murmex
