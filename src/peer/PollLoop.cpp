/*
 * Runs timers and descriptor handlers on the calling thread, one poll round at a time. RunOnce
 * does a round; PauseWithEvents and RunUntil repeat it, and handlers may call them again from
 * inside a round.
 */
#include "peer/PollLoop.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>

namespace murmex {

std::unique_ptr<ITimer> TPollLoop::CreateTimer() {
    return FTimers.CreateTimer();
}

long long TPollLoop::NowMs() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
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

void TPollLoop::RunOnce(int maxWaitMs) {
    long long wait = maxWaitMs;
    // A timer due in 300 ms shortens a wait of 1000 to 300; an overdue one makes it 0. maxWaitMs
    // must not be negative, as clamp needs ordered bounds.
    if (auto due = FTimers.NextDue())
        wait = std::clamp(*due - NowMs(), 0LL, wait);
    if (FBeforeWait)
        FBeforeWait();
    std::vector<pollfd> fds;
    for (const auto& watch : FWatches)
        fds.push_back({watch.fd, POLLIN, 0});
    int ready = ::poll(fds.data(), fds.size(), static_cast<int>(wait));
    if (ready > 0) {
        for (const auto& entry : fds) {
            if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            // Looked up again because an earlier handler in this round may have removed the watch.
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
    // RunOnce returns early on an event, so the rest is measured again.
    for (long long now = NowMs(); now < until; now = NowMs())
        RunOnce(static_cast<int>(until - now));
}

void TPollLoop::RunUntil(const std::function<bool()>& done) {
    while (!done())
        RunOnce(1000);
}

} // namespace murmex
