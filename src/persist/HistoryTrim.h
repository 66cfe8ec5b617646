#pragma once
// Cutting the oldest lines of a history file without ever leaving it half-written: the kept tail goes to a
// temporary file beside it, which then replaces the old file in one rename.
#include <cstdint>
#include <optional>
#include <string>

namespace murmex {

// The offset just past the first `lines` lines of the open file (a line ends at CR LF, LF or a lone CR),
// or the file's size when it has fewer lines. Reads in small pieces; nullopt on a read error.
std::optional<std::uint64_t> OffsetAfterLines(int fd, std::uint64_t size, std::uint64_t lines);

// Replaces the regular file at path (symbolic links are followed) by its bytes from `from` to its end,
// keeping its permissions. On any failure the file stays as it was and false comes back.
bool ReplaceWithTail(const std::string& path, std::uint64_t from);

// The history file's size rule: when its size in whole KB has reached limitKB, one line per 1280 bytes of
// size is cut from its start. Returns false when nothing needed cutting or the cut failed.
bool TrimHistoryFile(const std::string& path, std::uint32_t limitKB);

} // namespace murmex
