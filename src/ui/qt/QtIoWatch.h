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
    void Watch(int fd, std::function<void()> onReadable) override;
    void Unwatch(int fd) override;

private:
    std::map<int, std::unique_ptr<QSocketNotifier>> FNotifiers;
    // Unwatched from inside their own signal, perhaps: kept, switched off, until the watch goes.
    std::vector<std::unique_ptr<QSocketNotifier>> FRetired;
};

} // namespace murmex
