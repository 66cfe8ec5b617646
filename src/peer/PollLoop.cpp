#include "peer/PollLoop.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>

namespace murmex {

namespace {

long long MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace

TPollLoop::TPollLoop(std::function<long long()> now) : FNow(now ? std::move(now) : MonotonicMs) {}

std::unique_ptr<ITimer> TPollLoop::CreateTimer() {
    return FTimers.CreateTimer();
}

long long TPollLoop::NowMs() const {
    return FNow();
}

void TPollLoop::Watch(int fd, std::function<void()> onReadable) {
    // Replaces an earlier watch, so a descriptor has at most one handler.
    Unwatch(fd);
    FWatches.push_back({fd, std::move(onReadable)});
}

void TPollLoop::Unwatch(int fd) {
    std::erase_if(FWatches, [fd](const TWatch& watch) { return watch.fd == fd; });
}

void TPollLoop::FireDueTimers() {
    // Only timers due now fire; one that re-arms itself waits for the next round.
    const long long now = NowMs();
    while (FTimers.FireNextDue(now)) {
    }
}

long long TPollLoop::WaitMs(int maxWaitMs) const {
    const std::optional<long long> due = FTimers.NextDue();
    if (!due)
        return maxWaitMs < 0 ? -1 : maxWaitMs;
    const long long wait = std::max(*due - NowMs(), 0LL);
    return maxWaitMs < 0 ? wait : std::min<long long>(wait, maxWaitMs);
}

void TPollLoop::RunOnce(int maxWaitMs) {
    if (FBeforeWait)
        FBeforeWait();
    const long long wait = WaitMs(maxWaitMs);
    // One list of descriptors a nesting depth (a handler may pause, which runs the loop inside it), kept
    // from round to round.
    const std::size_t depth = FDepth;
    if (FReady.size() <= depth)
        FReady.resize(depth + 1);
    FReady[depth].clear();
    for (const auto& watch : FWatches)
        FReady[depth].push_back({watch.fd, POLLIN, 0});
    const int ready = ::poll(FReady[depth].data(), FReady[depth].size(),
                             static_cast<int>(std::min<long long>(wait, 1 << 30)));
    if (ready > 0) {
        ++FDepth;
        for (std::size_t i = 0; i < FReady[depth].size(); ++i) {
            const pollfd entry = FReady[depth][i];
            if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            auto found = std::find_if(FWatches.begin(), FWatches.end(),
                                      [&](const TWatch& watch) { return watch.fd == entry.fd; });
            if (found != FWatches.end()) {
                auto handler = found->onReadable; // the handler may unwatch itself
                handler();
            }
        }
        --FDepth;
    }
    FireDueTimers();
}

void TPollLoop::PauseWithEvents(int ms) {
    const long long until = NowMs() + ms;
    // RunOnce returns early on an event, so the rest is measured again.
    for (long long now = NowMs(); now < until; now = NowMs())
        RunOnce(static_cast<int>(until - now));
}

void TPollLoop::RunUntil(const std::function<bool()>& done) {
    // Whatever can make done() true runs in a handler or a timer, and each ends a wait.
    while (!done())
        RunOnce();
}

} // namespace murmex
