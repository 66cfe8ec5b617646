#include "app/ExitWatch.h"

#include <cstdlib>
#include <utility>

namespace murmex {

struct TExitWatch::TSlot {
    std::function<void()> OnExit;
};

namespace {

// The C library calls each handler once, as the process ends, and forgets it: the slot's last use.
void RunSlot(int, void* data) {
    auto* slot = static_cast<TExitWatch::TSlot*>(data);
    if (auto handler = std::exchange(slot->OnExit, nullptr))
        handler();
    delete slot;
}

} // namespace

TExitWatch::TExitWatch(std::function<void()> onExit) : FSlot(new TSlot{std::move(onExit)}) {
    // on_exit hands the slot back to us; the C library cannot forget a handler, so the slot outlives the
    // watch (a few bytes a program object) and is freed by its handler at exit.
    if (::on_exit(&RunSlot, FSlot) != 0) {
        delete FSlot;
        FSlot = nullptr;
    }
}

TExitWatch::~TExitWatch() {
    if (FSlot != nullptr)
        FSlot->OnExit = nullptr;
}

} // namespace murmex
