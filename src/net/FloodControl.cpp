#include "net/FloodControl.h"

#include <limits>

namespace murmex {

TFloodControl::TFloodControl(ITimerService& timers) : FTimer(timers.CreateTimer()) {
    FTimer->SetEnabled(false);
    FTimer->SetInterval(kFirstDelayMs);
    FTimer->SetOnTimer([this] { TimerTick(); });
}

void TFloodControl::Send(const std::u16string& text) {
    if (text != FLastText) {
        FTimer->SetInterval(kFirstDelayMs);
        if (OnSend)
            OnSend(*this, text);
        // Only after OnSend: a send started while a long message is still going out (the pauses between its
        // pieces run events) is compared with the text before this one.
        FLastText = text;
    } else {
        FTimer->SetEnabled(true);
    }
}

void TFloodControl::TimerTick() {
    FTimer->SetEnabled(false);
    if (OnSend)
        OnSend(*this, FLastText);
    // After some twenty-five repetitions the doubling would overflow a 32-bit count: stay at the largest.
    const int current = FTimer->Interval();
    const int limit = std::numeric_limits<int>::max();
    FTimer->SetInterval(current > limit / 2 ? limit : current * 2);
}

} // namespace murmex
