#pragma once
// The per-user folders that stand in for the registry and for the folder beside the Windows program file.
#include <string>

namespace murmex {

// $XDG_CONFIG_HOME or ~/.config, without a trailing slash.
std::string ConfigHome();
// $XDG_DATA_HOME or ~/.local/share, without a trailing slash.
std::string DataHome();
// $XDG_CACHE_HOME or ~/.cache, without a trailing slash.
std::string CacheHome();

// ~/.config/Quorvane Software/Murmex Chat.reg: the settings file.
std::string SettingsFilePath();
// ~/.local/share/Quorvane Software/Murmex Chat/ with its trailing slash: history and language files live
// here.
std::string AppDataFolder();

// The folder of the running program file (from /proc/self/exe), with its trailing slash; empty if unknown.
std::string ExecutableFolder();
// <prefix>/share/murmex-chat/ for a program in <prefix>/bin/, with its trailing slash: the data we ship.
// Relative to the program, so an installed copy under any prefix and a build tree find theirs alike.
// Empty when exeFolder is.
std::string InstalledDataFolder(const std::string& exeFolder = ExecutableFolder());

// Creates the folder and its parents (mode 0700 for new ones); true when it exists afterwards.
bool EnsureFolder(const std::string& path);
bool FolderExists(const std::string& path);
bool FileExists(const std::string& path);

} // namespace murmex
