/*
 * Wraps Linux calls that change the calling process for good, which is why RunInChild forks first
 * and the other steps belong in its body, with any mount made before root is given up.
 */
#include "platform/RegistryTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace murmex::test {

int RunInChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child < 0)
        return kCannotArrange;
    if (child == 0) {
        int code = body();
        // Skips the exit handlers and stream buffers copied from the parent, which would otherwise
        // run or be flushed twice.
        _exit(code);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child killed by signal 9 gives 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool BecomeUnprivileged(const std::initializer_list<std::string>& ownedPaths) {
    if (geteuid() != 0)
        return true;
    const uid_t nobody = 65534;
    for (const std::string& path : ownedPaths)
        if (lchown(path.c_str(), nobody, nobody) != 0)
            return false;
    // Groups go first, because after setresuid the process may no longer change them.
    return setgroups(0, nullptr) == 0 && setresgid(nobody, nobody, nobody) == 0 &&
           setresuid(nobody, nobody, nobody) == 0 && geteuid() == nobody;
}

bool MountSmallTmpfs(const std::string& folder, const char* size) {
    if (unshare(CLONE_NEWNS) != 0)
        return false;
    // Without this, a shared root would pass the new mount on to the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    std::string options = std::string("size=") + size;
    return mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

std::string FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const std::string& name : names)
        listing += name + ";";
    return listing;
}

} // namespace murmex::test
