#pragma once
// Cutting the oldest lines of a history file without ever leaving it half-written: the kept tail goes to a
// temporary file beside it, which then replaces the old file in one rename.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace murmex {

// How much the line scans read at a time.
inline constexpr std::size_t kTrimScanChunk = 256 * 1024;

// The offset just past the first `lines` lines of the open file (a line ends at CR LF, LF or a lone CR),
// or the file's size when it has fewer lines. Reads in pieces of `chunk` bytes; nullopt on a read error.
std::optional<std::uint64_t> OffsetAfterLines(int fd, std::uint64_t size, std::uint64_t lines,
                                              std::size_t chunk = kTrimScanChunk);

// The first line start at or after `from` (0, or just past a line end), or the size when none follows.
std::optional<std::uint64_t> LineStartAtOrAfter(int fd, std::uint64_t size, std::uint64_t from,
                                                std::size_t chunk = kTrimScanChunk);

// Replaces the regular file at path (symbolic links are followed) by its bytes from `from` to its end,
// keeping its permissions. The copy goes to ".name.trim." and a random suffix, created exclusively; those
// a killed trim left are removed first. On any failure the file stays as it was and false comes back.
bool ReplaceWithTail(const std::string& path, std::uint64_t from);

// The history file's size rule: when its size in whole KB has reached limitKB, one line per 1280 bytes of
// size is cut from its start. When that would still leave twice the limit or more (the file was far
// above, say after the limit was lowered), whole lines are cut down to what one cut leaves of a file at
// the limit, 95% of it, so that the next lines are appended without a cut each. Returns false when
// nothing needed cutting or the cut failed.
bool TrimHistoryFile(const std::string& path, std::uint32_t limitKB);

} // namespace murmex
