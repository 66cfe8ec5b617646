/*
 * Sweeps one folder for abandoned temporary files: the name picks the candidates, then type, owner
 * and age decide what is deleted. Checks and deletions go through one open directory descriptor,
 * so they stay in the same folder even if its path is renamed meanwhile. Failures are not
 * reported: an unopenable folder gives 0, and a file that can't be removed is just not counted.
 */
#include "platform/StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kTemporarySuffixLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int RemoveStaleTemporaries(const std::string& folder, const std::string& prefix, std::time_t now,
                           int minAgeSeconds) {
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = fdopendir(dirFd);
    if (dir == nullptr) {
        // fdopendir takes over the descriptor only when it succeeds, after which closedir closes
        // it too; on failure it is still ours to close.
        close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!IsTemporaryName(name, prefix))
            continue;
        struct stat info {};
        // Without following links, a symbolic link is seen as itself and fails the regular-file
        // test.
        if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != geteuid() || now - info.st_mtime < minAgeSeconds)
            continue;
        if (unlinkat(dirFd, name.c_str(), 0) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

} // namespace murmex
