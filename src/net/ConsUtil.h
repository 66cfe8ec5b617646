#pragma once
// Pacing of outgoing messages (TFloodControl), the recipient prefix of an editor text ("nick: message"),
// and the cutting of long texts into datagram-sized pieces.
#include "platform/CodePage.h"
#include "platform/Timer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// Characters 0..32 removed at both ends.
std::u16string TrimText(std::u16string_view text);
std::string TrimAnsi(std::string_view text);

// The recipient prefix: everything before the first ":", trimmed; the body starts after the colon and one
// blank that may follow it. Without a colon the recipient is empty and the body is the whole text.
struct TRecipientSplit {
    std::u16string Recipient;
    std::size_t BodyStart = 0; // 0-based index of the body's first character
};
TRecipientSplit SplitRecipient(std::u16string_view text);
std::u16string RecipientOf(std::u16string_view text);
// The body, trimmed.
std::u16string BodyOf(std::u16string_view text);

// The longest text that one datagram carries, and the number of characters a conference piece holds.
inline constexpr std::size_t kPieceChars = 450;
inline constexpr std::size_t kPieceBytes = 450;

// A conference text in pieces of at most 450 UTF-16 characters that each encode to at most 450 bytes:
// a piece whose encoding would not fit is made shorter, never split inside a surrogate pair, so nothing
// of the text is lost. An empty text gives no pieces.
std::vector<std::string> SplitConferenceText(std::u16string_view text, const TAnsiCodec& codec);
// An encoded private text in pieces of at most 450 bytes, never ending in the first half of a double-byte
// character.
std::vector<std::string> SplitPrivateText(std::string_view ansi, const TAnsiCodec& codec);

} // namespace murmex
