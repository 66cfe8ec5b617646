/*
 * Works out the default folder for received files, reading the user's folder list with a small
 * line parser instead of running a shell. The home folder is settled first, because the parser
 * needs it to expand and to compare values, and the fallback is built on it.
 */
#include "transfer/DownloadFolder.h"

#include "platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace murmex {
namespace {

std::string HomeFolder() {
    // A relative or empty HOME is passed over for the account's entry, with the root folder as the
    // last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return "/";
}

std::string WithoutTrailingSlashes(std::string path) {
    // The size test keeps "/" itself from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string XdgDownloadDir(std::string_view text, const std::string& home) {
    std::string found;
    // The last line that sets it wins, as the shell that sources the file would have it.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still parsed; the empty rest then ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        constexpr std::string_view key = "XDG_DOWNLOAD_DIR=";
        if (!line.starts_with(key))
            continue;
        line.remove_prefix(key.size());
        if (line.size() < 2 || line.front() != '"')
            continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // A backslash makes the next character literal, so an escaped quote joins the value
            // instead of closing it.
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            value += line[i];
        }
        // An unclosed value is dropped whole, and one found on an earlier line stays in force.
        if (!closed)
            continue;
        if (value.starts_with("$HOME"))
            value = home + value.substr(5);
        found = value;
    }
    found = WithoutTrailingSlashes(found);
    // Both sides are trimmed before comparing: with home /home/a, "$HOME/" becomes /home/a/, then
    // /home/a, and counts as naming none.
    if (found.empty() || found.front() != '/' || found == WithoutTrailingSlashes(home))
        return {};
    return found;
}

std::string DefaultDownloadFolder() {
    const std::string home = WithoutTrailingSlashes(HomeFolder());
    std::ifstream file(ConfigHome() + "/user-dirs.dirs");
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        if (std::string named = XdgDownloadDir(text.str(), home); !named.empty())
            return named;
    }
    // A home of "/" is dropped here, giving /Downloads and not //Downloads.
    return (home == "/" ? std::string() : home) + "/Downloads";
}

} // namespace murmex
