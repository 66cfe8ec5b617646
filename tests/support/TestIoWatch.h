#pragma once
// The tests' I/O watch: nothing runs on its own; RunReady calls the handlers of the descriptors that are
// readable, as one turn of a front end's event loop would.
#include "platform/IoWatch.h"

#include <map>

namespace murmex::test {

class TTestIoWatch final : public IIoWatch {
public:
    // wakes: the test runs RunReady as a real loop would, each time something may have arrived; otherwise
    // the session looks for datagrams on its tick.
    explicit TTestIoWatch(bool wakes = false) : FWakes(wakes) {}
    void Watch(int fd, std::function<void()> onReadable) override { FWatches[fd] = std::move(onReadable); }
    void Unwatch(int fd) override { FWatches.erase(fd); }
    bool WakesOnReadable() const override { return FWakes; }

    bool Watching(int fd) const { return FWatches.count(fd) != 0; }
    std::size_t Count() const { return FWatches.size(); }
    // Waits at most waitMs for a descriptor to become readable (a datagram on its way through the
    // receive thread), then runs the handlers of those that are; returns how many ran.
    int RunReady(int waitMs = 0);

private:
    bool FWakes;
    std::map<int, std::function<void()>> FWatches;
};

} // namespace murmex::test
