/*
 * Polls the watched descriptors once per call and runs the handlers of the ready ones on the
 * caller's thread.
 */
#include "support/TestIoWatch.h"

#include <poll.h>
#include <vector>

namespace murmex::test {

int TTestIoWatch::RunReady(int waitMs) {
    std::vector<pollfd> fds;
    for (const auto& [fd, handler] : FWatches)
        fds.push_back({fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), waitMs) <= 0)
        return 0;
    int ran = 0;
    for (const pollfd& entry : fds) {
        // Looked up again because an earlier handler in this round may have unwatched this
        // descriptor.
        const auto found = FWatches.find(entry.fd);
        if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0 || found == FWatches.end())
            continue;
        auto handler = found->second; // it may unwatch itself
        handler();
        ++ran;
    }
    return ran;
}

} // namespace murmex::test
