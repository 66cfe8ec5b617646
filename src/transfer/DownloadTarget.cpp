/*
 * Carries one received file from a reserved partial name to its final one. Create reserves the
 * partial file, the caller writes through the descriptor it returns, and Publish flushes, renames
 * and closes it. FFile and FPartName are set together by Create and cleared together by Publish or
 * Discard, so the destructor removes only what was never published.
 */
#include "transfer/DownloadTarget.h"

#include "transfer/SafeFileName.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace murmex {
namespace {

constexpr int kMaxNumbered = 999;

bool Taken(int folder, const std::string& name) {
    struct stat status {};
    // A link counts as taken even when its target is missing, and so does a name that cannot be
    // examined.
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

} // namespace

int OpenDownloadFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && ::mkdir(path.c_str(), 0755) == 0)
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

TDownloadTarget::TDownloadTarget(int folder, std::string safeName)
    : FFolder(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), FSafeName(std::move(safeName)) {}

TDownloadTarget::~TDownloadTarget() {
    Discard();
    if (FFolder >= 0)
        ::close(FFolder);
}

int TDownloadTarget::Create() {
    if (FFolder < 0)
        return -1;
    for (int n = 1; n <= kMaxNumbered; ++n) {
        const std::string name = NumberedName(FSafeName, n);
        // Only a first choice, since the final name is not held while the file is written; Publish
        // searches again.
        if (Taken(FFolder, name))
            continue;
        const std::string part = name + ".part";
        // O_EXCL never opens what is there, a link included; O_NOFOLLOW says the same once more.
        const int fd =
            ::openat(FFolder, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            FPartName = part;
            FFile = fd;
            return fd;
        }
        // Another download may hold this partial name, so the next number is tried; other errors
        // end the search.
        if (errno != EEXIST)
            return -1;
    }
    // Set by hand, because the last call in the loop may have left a different errno or none.
    errno = EEXIST;
    return -1;
}

bool TDownloadTarget::Publish(std::string& finalName) {
    if (FFile < 0 || FPartName.empty()) {
        errno = EBADF;
        return false;
    }
    // A name must never point at bytes a crash could still lose.
    if (::fdatasync(FFile) != 0)
        return false;
    // Counts from 1 again: a file written under the third name takes the first if that has come
    // free.
    for (int n = 1; n <= kMaxNumbered; ++n) {
        const std::string name = NumberedName(FSafeName, n);
        // Testing and taking the name are one step, so nothing created in between can be
        // overwritten.
        if (::renameat2(FFolder, FPartName.c_str(), FFolder, name.c_str(), RENAME_NOREPLACE) == 0) {
            finalName = name;
            // Keeps a later Discard from deleting a new file that has taken the old partial name.
            FPartName.clear();
            ::close(FFile);
            FFile = -1;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

void TDownloadTarget::Discard() {
    if (FFile >= 0) {
        ::close(FFile);
        FFile = -1;
    }
    if (!FPartName.empty() && FFolder >= 0)
        ::unlinkat(FFolder, FPartName.c_str(), 0);
    FPartName.clear();
}

} // namespace murmex
