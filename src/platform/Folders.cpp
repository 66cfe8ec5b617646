/*
 * Builds the per-user paths from environment variables with home-based fallbacks, finds the
 * shipped data from the running program's own link, and tests or creates folders. The path
 * functions only build strings: nothing is created until EnsureFolder is called. When the
 * program's folder is unknown, its empty string passes through InstalledDataFolder unchanged.
 */
#include "platform/Folders.h"

#include "platform/Host.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

const char kVendor[] = "Quorvane Software";
const char kProduct[] = "Murmex Chat";
const char kInstalledDataBelowExe[] = "../share/murmex-chat/";

std::string HomeFolder() {
    // An empty HOME counts as unset, and the password database is asked next.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/tmp";
}

// XDG says a relative value is invalid and must be ignored.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    return HomeFolder() + fallbackUnderHome;
}

} // namespace

std::string ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}
std::string DataHome() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string CacheHome() {
    return XdgFolder("XDG_CACHE_HOME", "/.cache");
}

std::string SettingsFilePath() {
    return ConfigHome() + "/" + kVendor + "/" + kProduct + ".reg";
}
std::string AppDataFolder() {
    return DataHome() + "/" + kVendor + "/" + kProduct + "/";
}

std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // The error_code overload reports an unreadable link here instead of throwing.
    if (error || !exe.has_parent_path())
        return {};
    std::string folder = exe.parent_path().string();
    // A program in the root folder already gives "/", so the slash is added only where it is
    // missing.
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

std::string InstalledDataFolder(const std::string& exeFolder) {
    if (exeFolder.empty())
        return {};
    // Lexical is enough: /proc/self/exe has resolved every link, so ".." leaves the real program folder.
    std::string folder =
        (std::filesystem::path(exeFolder) / kInstalledDataBelowExe).lexically_normal().string();
    // From "/opt/bin/" the join is "/opt/bin/../share/murmex-chat/", which normalizes to
    // "/opt/share/murmex-chat/".
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EnsureFolder(const std::string& path) {
    if (path.empty())
        return false;
    // Tries each prefix, parents first: "/a/b" makes "/a", then "/a/b". Starting at 1 keeps a
    // leading slash from giving an empty name.
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir also gives EEXIST when a plain file is in the way, so this check decides.
    return FolderExists(path);
}

} // namespace murmex
