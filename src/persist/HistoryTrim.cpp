#include "persist/HistoryTrim.h"

#include "platform/StaleTemporaries.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

constexpr std::size_t kChunk = kTrimScanChunk;

class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    void Reset() {
        if (FFd >= 0)
            close(FFd);
        FFd = -1;
    }
    // Close reports a failed write-back on some file systems (NFS), so its result matters before a rename.
    bool Close() {
        int fd = FFd;
        FFd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int FFd;
};

// Opens an existing regular file for reading; never blocks on a FIFO and never hands back a device.
int OpenRegularForReading(const std::string& path, struct stat& info) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t written = write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// One read of at most the buffer's size, and never past end; an interrupted read is tried again. The count
// read (0 at the end of the file), or -1 on an error.
ssize_t ReadAt(int fd, std::vector<char>& buffer, std::uint64_t offset, std::uint64_t end) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - offset));
    for (;;) {
        const ssize_t got = pread(fd, buffer.data(), want, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// Hands the bytes from offset to end to visit, a chunk at a time, until visit returns true; At is then the
// position of the byte it stopped at, else how far the file could be read.
struct TScan {
    bool Failed = false;
    bool Stopped = false;
    std::uint64_t At = 0;
};

template <class Visit>
TScan ScanBytes(int fd, std::uint64_t offset, std::uint64_t end, std::size_t chunk, Visit visit) {
    std::vector<char> buffer(std::max<std::size_t>(chunk, 1));
    while (offset < end) {
        const ssize_t got = ReadAt(fd, buffer, offset, end);
        if (got < 0)
            return {true, false, offset};
        if (got == 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            if (visit(buffer[static_cast<std::size_t>(i)]))
                return {false, true, offset + static_cast<std::uint64_t>(i)};
        offset += static_cast<std::uint64_t>(got);
    }
    return {false, false, offset};
}

bool CopyRange(int from, int to, std::uint64_t offset, std::uint64_t end) {
    std::vector<char> buffer(kChunk);
    while (offset < end) {
        const ssize_t got = ReadAt(from, buffer, offset, end);
        if (got <= 0) // a file that shrank under us: better keep the old history than write a short one
            return false;
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return false;
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

void SplitPath(const std::string& path, std::string& folder, std::string& base) {
    std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

} // namespace

std::optional<std::uint64_t> OffsetAfterLines(int fd, std::uint64_t size, std::uint64_t lines,
                                              std::size_t chunk) {
    if (lines == 0)
        return 0;
    std::uint64_t counted = 0;
    bool afterCr = false;
    const TScan scan = ScanBytes(fd, 0, size, chunk, [&](char c) {
        if (afterCr) {
            afterCr = false;
            if (c == '\n')
                return false; // the LF of a CR LF belongs to the line the CR ended
        }
        if (counted == lines)
            return true;
        if (c == '\n') {
            ++counted;
        } else if (c == '\r') {
            ++counted;
            afterCr = true;
        }
        return false;
    });
    if (scan.Failed)
        return std::nullopt;
    return scan.Stopped ? scan.At : std::min(scan.At, size);
}

std::optional<std::uint64_t> LineStartAtOrAfter(int fd, std::uint64_t size, std::uint64_t from,
                                                std::size_t chunk) {
    if (from == 0 || from >= size)
        return std::min(from, size);
    // A line starts after an LF, and after a CR that no LF follows; so the scan starts one byte early.
    bool havePrevious = false;
    char previous = 0;
    const TScan scan = ScanBytes(fd, from - 1, size, chunk, [&](char c) {
        if (havePrevious && (previous == '\n' || (previous == '\r' && c != '\n')))
            return true;
        havePrevious = true;
        previous = c;
        return false;
    });
    if (scan.Failed)
        return std::nullopt;
    return scan.Stopped ? scan.At : size;
}

bool ReplaceWithTail(const std::string& path, std::uint64_t from) {
    std::string target = ResolvedPath(path);
    if (target.empty())
        return false;
    struct stat info {};
    TFd source(OpenRegularForReading(target, info));
    if (!source.Valid())
        return false;
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (from > size)
        return false;

    std::string folder, base;
    SplitPath(target, folder, base);
    // A fresh random name, made exclusively: nothing planted beside the history can block or redirect the
    // copy. Only this process appends to the history, so any earlier copy is a killed trim's and goes.
    const std::string prefix = "." + base + ".trim.";
    RemoveStaleTemporaries(folder, prefix, std::time(nullptr), 0);
    std::string temporary = folder + "/" + prefix + "XXXXXX";
    TFd output(mkostemp(temporary.data(), O_CLOEXEC));
    if (!output.Valid())
        return false;
    bool ok = true;
    struct stat made {};
    ok = fstat(output.Get(), &made) == 0 && S_ISREG(made.st_mode);
    if (ok && geteuid() == 0 && (made.st_uid != info.st_uid || made.st_gid != info.st_gid))
        ok = fchown(output.Get(), info.st_uid, info.st_gid) == 0;
    ok = ok && fchmod(output.Get(), info.st_mode & 07777) == 0;
    ok = ok && CopyRange(source.Get(), output.Get(), from, size);
    ok = ok && fsync(output.Get()) == 0;
    ok = output.Close() && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a power cut could bring the old file back.
    TFd directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Valid())
        fsync(directory.Get());
    return true;
}

bool TrimHistoryFile(const std::string& path, std::uint32_t limitKB) {
    if (limitKB == 0)
        return false;
    struct stat info {};
    TFd file(OpenRegularForReading(path, info));
    if (!file.Valid())
        return false;
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (size / 1024 < limitKB)
        return false;
    std::optional<std::uint64_t> cut = OffsetAfterLines(file.Get(), size, size / 1280);
    const std::uint64_t limit = std::uint64_t{limitKB} * 1024;
    // Far above the limit the rule alone would copy the whole file again for every line written.
    if (cut && size - *cut >= 2 * limit)
        cut = LineStartAtOrAfter(file.Get(), size, size - (limit - limit / 20));
    file.Reset();
    if (!cut || *cut == 0)
        return false;
    return ReplaceWithTail(path, *cut);
}

} // namespace murmex
