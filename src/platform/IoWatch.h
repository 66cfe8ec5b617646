#pragma once
// Readable descriptors as the core sees them, beside the timers: a front end's event loop tells the session
// when its socket has something to read, so that datagrams are taken as they arrive, not on the next tick.
#include <functional>

namespace murmex {

class IIoWatch {
public:
    virtual ~IIoWatch() = default;
    // onReadable runs whenever fd is readable (or at end of file), until Unwatch; watching a descriptor
    // again replaces its handler.
    virtual void Watch(int fd, std::function<void()> onReadable) = 0;
    // Safe from inside the descriptor's own handler.
    virtual void Unwatch(int fd) = 0;
    // Whether handlers run by themselves as soon as a descriptor is readable (a real event loop). A watch
    // that runs them only when asked leaves the session looking for datagrams on a tick.
    virtual bool WakesOnReadable() const { return true; }
};

} // namespace murmex
