#include "net/ConsUtil.h"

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

namespace {

template <typename TChar> bool IsTrimmed(TChar c) {
    return static_cast<unsigned>(c) <= 32;
}

template <typename TView> TView TrimView(TView text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsTrimmed(text[first]))
        ++first;
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

std::u16string TrimText(std::u16string_view text) {
    return std::u16string(TrimView(text));
}

std::string TrimAnsi(std::string_view text) {
    // Bytes, not chars: a byte above 127 is not a blank.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return std::string(text.substr(first, last - first));
}

TRecipientSplit SplitRecipient(std::u16string_view text) {
    TRecipientSplit split;
    const std::size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos)
        return split;
    split.Recipient = TrimText(text.substr(0, colon));
    split.BodyStart = colon + 1;
    if (split.BodyStart < text.size() && text[split.BodyStart] == u' ')
        ++split.BodyStart;
    return split;
}

std::u16string RecipientOf(std::u16string_view text) {
    return SplitRecipient(text).Recipient;
}

std::u16string BodyOf(std::u16string_view text) {
    return TrimText(text.substr(SplitRecipient(text).BodyStart));
}

std::vector<std::string> SplitConferenceText(std::u16string_view text, const TAnsiCodec& codec) {
    std::vector<std::string> pieces;
    while (!text.empty()) {
        std::size_t count = std::min(text.size(), kPieceChars);
        if (count < text.size() && IsHighSurrogate(text[count - 1]))
            --count;
        std::string encoded = codec.Encode(text.substr(0, count));
        while (encoded.size() > kPieceBytes && count > 1) {
            // Each character takes at most two bytes in the Windows code pages: drop enough at once.
            const std::size_t excess = encoded.size() - kPieceBytes;
            count -= std::min(count - 1, std::max<std::size_t>(1, excess / 2));
            if (IsHighSurrogate(text[count - 1]) && count > 1)
                --count;
            encoded = codec.Encode(text.substr(0, count));
        }
        pieces.push_back(std::move(encoded));
        text.remove_prefix(count);
    }
    return pieces;
}

std::vector<std::string> SplitPrivateText(std::string_view ansi, const TAnsiCodec& codec) {
    std::vector<std::string> pieces;
    while (!ansi.empty()) {
        std::string_view piece = codec.CutToBytes(ansi, kPieceBytes);
        if (piece.empty())
            piece = ansi.substr(0, 1); // cannot happen with a 450-byte room; never loop forever
        pieces.emplace_back(piece);
        ansi.remove_prefix(piece.size());
    }
    return pieces;
}

} // namespace murmex
