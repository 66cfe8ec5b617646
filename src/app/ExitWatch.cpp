#include "app/ExitWatch.h"

#include <cstdlib>
#include <utility>

namespace murmex {

struct TExitWatch::TSlot {
    std::function<void()> OnExit;
};

namespace {

void RunSlot(int, void* slot) {
    if (auto handler = std::exchange(static_cast<TExitWatch::TSlot*>(slot)->OnExit, nullptr))
        handler();
}

} // namespace

TExitWatch::TExitWatch(std::function<void()> onExit) : FSlot(new TSlot{std::move(onExit)}) {
    // on_exit hands the slot back to us; the C library cannot forget a handler, so the slot outlives the
    // watch (a few bytes a program object).
    if (::on_exit(&RunSlot, FSlot) != 0)
        FSlot->OnExit = nullptr;
}

TExitWatch::~TExitWatch() {
    FSlot->OnExit = nullptr;
}

} // namespace murmex
