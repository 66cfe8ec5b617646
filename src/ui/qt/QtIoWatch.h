#pragma once
// The window's I/O watch: one socket notifier a descriptor, on the Qt event loop.
#include "platform/IoWatch.h"

#include <QSocketNotifier>

#include <map>
#include <memory>
#include <vector>

namespace murmex {

class TQtIoWatch final : public IIoWatch {
public:
    // wakes: the Qt event loop runs on its own (false when it only runs as a clock of the caller's is
    // advanced, and the session must look for datagrams on its tick).
    explicit TQtIoWatch(bool wakes = true) : FWakes(wakes) {}
    void Watch(int fd, std::function<void()> onReadable) override;
    void Unwatch(int fd) override;
    bool WakesOnReadable() const override { return FWakes; }

private:
    bool FWakes;
    std::map<int, std::unique_ptr<QSocketNotifier>> FNotifiers;
    // Unwatched from inside their own signal, perhaps: kept, switched off, until the watch goes.
    std::vector<std::unique_ptr<QSocketNotifier>> FRetired;
};

} // namespace murmex
