#pragma once
// Changes of the network under a running peer, as the kernel's routing socket reports them: a link that
// comes up, an IPv4 address added or removed, a default route added or removed. The socket is only read
// here; an event loop watches Handle() and calls ReadChanges when it is readable.
#include <cstddef>

namespace murmex {

// Whether a buffer of routing messages (as one recv gives them) holds a change that can move this peer's
// address or reach: a link other than loopback that is up and running, an address not on loopback, a
// default route. A pure function of the bytes; a truncated message ends the walk.
bool HoldsNetworkChange(const void* data, std::size_t size);

class TNetlinkWatch {
public:
    TNetlinkWatch() = default;
    ~TNetlinkWatch();
    TNetlinkWatch(const TNetlinkWatch&) = delete;
    TNetlinkWatch& operator=(const TNetlinkWatch&) = delete;

    // An AF_NETLINK NETLINK_ROUTE socket in the groups of links, IPv4 addresses and IPv4 routes,
    // non-blocking; false with errno in error.
    bool Open(int& error);
    void Close();
    // -1 while closed.
    int Handle() const { return FSocket; }
    // Reads every message that waits; true when one of them was a change, or when the kernel dropped some
    // (its buffer overflowed: what was lost may have been one).
    bool ReadChanges();

private:
    int FSocket = -1;
};

} // namespace murmex
