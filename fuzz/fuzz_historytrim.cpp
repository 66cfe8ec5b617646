// The history trim's line scans on any bytes and any read size: the offset after n lines and the first line
// start at or after an offset must be what a plain walk over the bytes in memory gives.
#include "persist/HistoryTrim.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A line ends at CR LF, LF or a lone CR.
bool IsLineStart(std::string_view bytes, std::size_t at) {
    if (at == 0 || at >= bytes.size())
        return true;
    char before = bytes[at - 1];
    return before == '\n' || (before == '\r' && bytes[at] != '\n');
}

std::uint64_t OffsetAfterLinesByWalk(std::string_view bytes, std::uint64_t lines) {
    std::uint64_t counted = 0;
    for (std::size_t at = 1; at <= bytes.size(); ++at)
        if (IsLineStart(bytes, at) && ++counted == lines)
            return at;
    return bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const std::uint64_t lines = data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::uint64_t from = (data[2] | (data[3] << 8)) % (bytes.size() + 2);
    static const int fd = memfd_create("history", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();

    std::optional<std::uint64_t> after = murmex::OffsetAfterLines(fd, bytes.size(), lines, chunk);
    if (!after || *after != (lines == 0 ? 0 : OffsetAfterLinesByWalk(bytes, lines)))
        __builtin_trap();

    std::optional<std::uint64_t> start = murmex::LineStartAtOrAfter(fd, bytes.size(), from, chunk);
    std::uint64_t expected = std::min<std::uint64_t>(from, bytes.size());
    while (!IsLineStart(bytes, static_cast<std::size_t>(expected)))
        ++expected;
    if (!start || *start != expected)
        __builtin_trap();
    return 0;
}
