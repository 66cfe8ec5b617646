#include "ui/qt/QtTimerService.h"

#include <QEventLoop>
#include <QTimer>

namespace murmex {

namespace {

// Interval and enabled flag are kept here, since a stopped QTimer is not "enabled" in the toolkit sense
// until started, and a zero interval must not turn into a busy loop.
class TQtTimer final : public ITimer {
public:
    TQtTimer() {
        FTimer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto handler = FHandler; // the handler may destroy this timer
            if (handler)
                handler();
        });
        Rearm();
    }
    void SetInterval(int ms) override {
        FInterval = ms;
        Rearm();
    }
    int Interval() const override { return FInterval; }
    void SetEnabled(bool enabled) override {
        FEnabled = enabled;
        Rearm();
    }
    bool Enabled() const override { return FEnabled; }
    void SetOnTimer(std::function<void()> handler) override { FHandler = std::move(handler); }

private:
    void Rearm() {
        if (FEnabled && FInterval > 0)
            FTimer.start(FInterval);
        else
            FTimer.stop();
    }

    QTimer FTimer;
    int FInterval = 1000; // the toolkit's default
    bool FEnabled = true;
    std::function<void()> FHandler;
};

} // namespace

TQtTimerService::TQtTimerService() {
    FClock.start();
}

std::unique_ptr<ITimer> TQtTimerService::CreateTimer() {
    return std::make_unique<TQtTimer>();
}

void TQtTimerService::PauseWithEvents(int ms) {
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace murmex
