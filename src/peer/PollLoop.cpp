#include "peer/PollLoop.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>

namespace murmex {

class TPollLoop::TLoopTimer final : public ITimer {
public:
    explicit TLoopTimer(TPollLoop& loop) : FLoop(&loop) {
        loop.FTimers.push_back(this);
        Rearm();
    }
    ~TLoopTimer() override {
        if (FLoop != nullptr)
            std::erase(FLoop->FTimers, this);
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

    bool Armed() const { return FLoop != nullptr && FEnabled && FInterval > 0; }
    void Rearm() {
        if (FLoop == nullptr)
            return;
        FDue = FLoop->NowMs() + FInterval;
        FSequence = ++FLoop->FSequence;
    }
    void Fire() {
        Rearm();
        auto handler = FHandler; // the handler may destroy this timer
        if (handler)
            handler();
    }

    TPollLoop* FLoop;
    int FInterval = 1000;
    bool FEnabled = true;
    long long FDue = 0;
    unsigned long long FSequence = 0;
    std::function<void()> FHandler;
};

TPollLoop::~TPollLoop() {
    for (auto* timer : FTimers)
        timer->FLoop = nullptr;
}

std::unique_ptr<ITimer> TPollLoop::CreateTimer() { return std::make_unique<TLoopTimer>(*this); }

long long TPollLoop::NowMs() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

void TPollLoop::Watch(int fd, std::function<void()> onReadable) {
    Unwatch(fd);
    FWatches.push_back({fd, std::move(onReadable)});
}

void TPollLoop::Unwatch(int fd) {
    std::erase_if(FWatches, [fd](const TWatch& watch) { return watch.fd == fd; });
}

void TPollLoop::FireDueTimers() {
    // Only timers due now fire; one that re-arms itself waits for the next round.
    const long long now = NowMs();
    for (;;) {
        TLoopTimer* next = nullptr;
        for (auto* timer : FTimers)
            if (timer->Armed() && timer->FDue <= now &&
                (next == nullptr || timer->FDue < next->FDue ||
                 (timer->FDue == next->FDue && timer->FSequence < next->FSequence)))
                next = timer;
        if (next == nullptr)
            return;
        next->Fire();
    }
}

void TPollLoop::RunOnce(int maxWaitMs) {
    long long wait = maxWaitMs;
    const long long now = NowMs();
    for (auto* timer : FTimers)
        if (timer->Armed())
            wait = std::min(wait, std::max(0LL, timer->FDue - now));
    std::vector<pollfd> fds;
    for (const auto& watch : FWatches)
        fds.push_back({watch.fd, POLLIN, 0});
    int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait));
    if (ready > 0) {
        for (const auto& entry : fds) {
            if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            auto found = std::find_if(FWatches.begin(), FWatches.end(),
                                      [&](const TWatch& watch) { return watch.fd == entry.fd; });
            if (found != FWatches.end()) {
                auto handler = found->onReadable; // the handler may unwatch itself
                handler();
            }
        }
    }
    FireDueTimers();
}

void TPollLoop::PauseWithEvents(int ms) {
    const long long until = NowMs() + ms;
    for (long long now = NowMs(); now < until; now = NowMs())
        RunOnce(static_cast<int>(until - now));
}

void TPollLoop::RunUntil(const std::function<bool()>& done) {
    while (!done())
        RunOnce(1000);
}

} // namespace murmex
