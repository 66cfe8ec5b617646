#pragma once
// The code page one chat session converts with. The parts made before the session has read its settings
// hold this and ask it at each conversion: it is the locale's page until the session chooses, before any
// text converts, and the session chooses again whenever its settings are applied.
#include "platform/AnsiCodec.h"

#include <atomic>
#include <string>
#include <string_view>

namespace murmex {

class TCodePageInUse {
public:
    TCodePageInUse();
    TCodePageInUse(const TCodePageInUse&) = delete;
    TCodePageInUse& operator=(const TCodePageInUse&) = delete;

    // 0, or any page not in kAnsiCodePages, is the locale's.
    void Choose(int codePage);
    const TAnsiCodec& Codec() const { return *FCodec.load(); }
    std::string ToAnsi(std::u16string_view text) const { return Codec().Encode(text); }
    std::u16string FromAnsi(std::string_view bytes) const { return Codec().Decode(bytes); }

private:
    // One of AnsiCodecOf's codecs, which live as long as the process: a reader on another thread may hold
    // the old one while the session chooses.
    std::atomic<const TAnsiCodec*> FCodec;
};

} // namespace murmex
