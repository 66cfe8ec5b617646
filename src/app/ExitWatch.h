#pragma once
// Runs a handler when the process ends through exit() while the watch lives. Qt's X11 platform calls exit()
// when the display goes away (the X server ended or crashed without the desktop's logout): the chat still
// says goodbye and keeps its settings then.
#include <functional>

namespace murmex {

class TExitWatch {
public:
    explicit TExitWatch(std::function<void()> onExit);
    // From now on an exit() runs nothing of this watch.
    ~TExitWatch();
    TExitWatch(const TExitWatch&) = delete;
    TExitWatch& operator=(const TExitWatch&) = delete;

    struct TSlot;

private:
    // Registered with the C library until exit; emptied here. Null: not registered.
    TSlot* FSlot;
};

} // namespace murmex
