#pragma once
// The update server's reply: five lines (major, minor, release, build, download address) in at most the
// first 1024 bytes, and what they say about the program's own version. Any bytes give a result.
#include "persist/Version.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace murmex {

// Bytes of the reply that count; the rest is never read.
inline constexpr std::size_t kUpdateInfoLimit = 1024;
inline constexpr int kUpdateInfoLines = 5;

// The line from position up to, not including, the first CR, LF or 0 byte, or up to the buffer's end.
// position moves past a CR and one LF right after it, or past a lone LF; at a 0 byte or the end it stays,
// so every later line comes back empty. A position past the end reads an empty line.
std::string ReadInfoLine(std::string_view buffer, std::size_t& position);

// The five lines of a reply, read from its first kUpdateInfoLimit bytes; missing lines are empty.
std::array<std::string, kUpdateInfoLines> ReadUpdateInfo(std::string_view reply);

// A decimal integer with an optional sign that fits 32 bits; anything else (blanks, "1.0", "") is none.
std::optional<std::int32_t> ParseVersionNumber(std::string_view text);

// True when, at the first of major, minor, release, build where the two differ, the reply's is greater.
bool IsNewerVersion(const TVersionNumbers& reply, const TVersionNumbers& own);

enum TUpdateVerdict {
    uvIncomplete, // line 5 empty: no final message, no address
    uvCorrupted,  // a version line is not an integer: the address is kept all the same
    uvNewer,
    uvLatest, // not newer: no address
};

struct TUpdateResult {
    TUpdateVerdict Verdict = uvIncomplete;
    TVersionNumbers Version; // the reply's, when its lines are numbers
    std::string DownloadUrl; // what the dialog's Download button opens; empty for none
};

TUpdateResult JudgeUpdateInfo(const std::array<std::string, kUpdateInfoLines>& lines,
                              const TVersionNumbers& own);
// ReadUpdateInfo, then JudgeUpdateInfo.
TUpdateResult JudgeUpdateReply(std::string_view reply, const TVersionNumbers& own);

} // namespace murmex
