#include "ui/qt/QtTimerService.h"

#include <QEventLoop>
#include <QTimer>

namespace murmex {

namespace {

// Interval and enabled flag are kept here, since a stopped QTimer is not "enabled" in the toolkit sense
// until started, and a zero interval must not turn into a busy loop.
class TQtTimer final : public TTimerBase {
public:
    TQtTimer() {
        FTimer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { RunHandler(); });
        Rearm();
    }

private:
    void Rearm() override {
        if (FEnabled && FInterval > 0)
            FTimer.start(FInterval);
        else
            FTimer.stop();
    }

    QTimer FTimer;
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
