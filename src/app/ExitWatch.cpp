#include "app/ExitWatch.h"

#include <cstdlib>
#include <utility>

namespace murmex {

// Shared by the watch and the C library's handler list; whichever of the two is done with it last frees it.
struct TExitWatch::TSlot {
    std::function<void()> OnExit;
    bool WatchGone = false;
    bool ExitRan = false;
};

namespace {

// The C library calls each handler once, as the process ends. A watch that outlives it (held by a static made
// before it, destroyed after the handlers) still holds the slot.
void RunSlot(int, void* data) {
    auto* slot = static_cast<TExitWatch::TSlot*>(data);
    if (auto handler = std::exchange(slot->OnExit, nullptr))
        handler();
    if (slot->WatchGone)
        delete slot;
    else
        slot->ExitRan = true;
}

} // namespace

TExitWatch::TExitWatch(std::function<void()> onExit) : FSlot(new TSlot{std::move(onExit)}) {
    // on_exit hands the slot back to us; the C library cannot forget a handler, so the slot outlives the
    // watch (a few bytes a program object) until exit.
    if (::on_exit(&RunSlot, FSlot) != 0) {
        delete FSlot;
        FSlot = nullptr;
    }
}

TExitWatch::~TExitWatch() {
    if (FSlot == nullptr)
        return;
    if (FSlot->ExitRan) {
        delete FSlot;
        return;
    }
    FSlot->OnExit = nullptr;
    FSlot->WatchGone = true;
}

} // namespace murmex
