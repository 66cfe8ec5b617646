#include "platform/ManualClock.h"

#include <algorithm>

namespace murmex {

class TManualClock::TManualTimer final : public ITimer {
public:
    explicit TManualTimer(TManualClock& clock) : FClock(&clock) { clock.FTimers.push_back(this); }
    ~TManualTimer() override {
        if (FClock != nullptr)
            std::erase(FClock->FTimers, this);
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

    bool Armed() const { return FClock != nullptr && FEnabled && FInterval > 0; }
    void Rearm() {
        if (FClock == nullptr)
            return;
        FDue = FClock->FNow + FInterval;
        FSequence = ++FClock->FSequence;
    }
    void Fire() {
        Rearm();
        auto handler = FHandler; // the handler may destroy this timer
        if (handler)
            handler();
    }

    TManualClock* FClock;
    int FInterval = 1000; // the toolkit's default
    bool FEnabled = true;
    long long FDue = 0;
    unsigned long long FSequence = 0;
    std::function<void()> FHandler;
};

TManualClock::~TManualClock() {
    for (auto* timer : FTimers)
        timer->FClock = nullptr;
}

std::unique_ptr<ITimer> TManualClock::CreateTimer() {
    auto timer = std::make_unique<TManualTimer>(*this);
    timer->Rearm();
    return timer;
}

void TManualClock::Advance(long long ms) {
    const long long target = FNow + ms;
    for (;;) {
        TManualTimer* next = nullptr;
        for (auto* timer : FTimers) {
            if (!timer->Armed() || timer->FDue > target)
                continue;
            if (next == nullptr || timer->FDue < next->FDue ||
                (timer->FDue == next->FDue && timer->FSequence < next->FSequence))
                next = timer;
        }
        if (next == nullptr)
            break;
        FNow = std::max(FNow, next->FDue);
        next->Fire();
    }
    FNow = std::max(FNow, target);
}

} // namespace murmex
