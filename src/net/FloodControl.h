#pragma once
// Pacing of outgoing messages: a repeated text is held back.
#include "platform/Timer.h"

#include <functional>
#include <memory>
#include <string>

namespace murmex {

// A text that differs from the last one passes at once; the same text again is held back, 100 ms the first
// time and twice as long with each further repetition, until a different text comes.
class TFloodControl {
public:
    static constexpr int kFirstDelayMs = 100;

    explicit TFloodControl(ITimerService& timers);
    TFloodControl(const TFloodControl&) = delete;
    TFloodControl& operator=(const TFloodControl&) = delete;

    void Send(const std::u16string& text);
    // A repeated text is being held back; the send paths refuse new texts meanwhile.
    bool IsWaiting() const { return FTimer->Enabled(); }
    // The hold-back the next repetition would wait, in ms. It saturates at the largest timer interval.
    int CurrentDelayMs() const { return FTimer->Interval(); }
    const std::u16string& LastText() const { return FLastText; }

    // Called with each text that is to go out now.
    std::function<void(TFloodControl& sender, const std::u16string& text)> OnSend;

private:
    void TimerTick();

    std::unique_ptr<ITimer> FTimer;
    std::u16string FLastText;
};

} // namespace murmex
