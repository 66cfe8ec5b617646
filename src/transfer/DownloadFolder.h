#pragma once
// Where received files go by default: the user's download folder of the XDG user folders
// ($XDG_CONFIG_HOME/user-dirs.dirs, XDG_DOWNLOAD_DIR), else ~/Downloads.
#include <string>
#include <string_view>

namespace murmex {

// The folder user-dirs.dirs text names as XDG_DOWNLOAD_DIR ("$HOME/..." or an absolute path, in double
// quotes, as xdg-user-dirs writes it), with home put in for $HOME; empty when it names none, names the home
// folder itself (xdg-user-dirs' way of saying "disabled") or is not absolute.
std::string XdgDownloadDir(std::string_view userDirsText, const std::string& home);
// From the files and the environment of this user: XdgDownloadDir of ConfigHome()/user-dirs.dirs, else
// home + "/Downloads". Without a trailing "/".
std::string DefaultDownloadFolder();

} // namespace murmex
