/*
 * Runs a handler from the Qt event loop whenever its descriptor is readable, with at most one
 * active notifier for each descriptor.
 */
#include "ui/qt/QtIoWatch.h"

namespace murmex {

void TQtIoWatch::Watch(int fd, std::function<void()> onReadable) {
    // Watching a descriptor again replaces its handler; the old notifier is switched off first.
    Unwatch(fd);
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [handler = std::move(onReadable)] { handler(); });
    FNotifiers[fd] = std::move(notifier);
}

void TQtIoWatch::Unwatch(int fd) {
    const auto found = FNotifiers.find(fd);
    if (found == FNotifiers.end())
        return;
    found->second->setEnabled(false);
    FRetired.push_back(std::move(found->second));
    FNotifiers.erase(found);
}

} // namespace murmex
