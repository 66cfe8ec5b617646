/*
 * Checks which folder XdgDownloadDir finds in the text of a user-dirs file, given the home folder
 * /home/u. Each table row becomes a test of its own, and no real file is read.
 */
#include "transfer/DownloadFolder.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

struct TUserDirsCase {
    const char* Name;
    const char* Text;
    const char* Folder; // "" : none named
};

// $HOME stands for /home/u and a trailing slash is dropped, so "/data/in/" gives /data/in. A value
// that is the home folder itself, relative, unquoted or unterminated counts as none.
const TUserDirsCase kUserDirsCases[] = {
    {"as_xdg_user_dirs_writes_it",
     "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
     "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n",
     "/home/u/Downloads"},
    {"translated", "XDG_DOWNLOAD_DIR=\"$HOME/Загрузки\"\n", "/home/u/Загрузки"},
    {"absolute", "XDG_DOWNLOAD_DIR=\"/data/in/\"\n", "/data/in"},
    {"escaped_quote", "XDG_DOWNLOAD_DIR=\"$HOME/a\\\"b\"\n", "/home/u/a\"b"},
    {"the_last_wins", "XDG_DOWNLOAD_DIR=\"$HOME/one\"\nXDG_DOWNLOAD_DIR=\"$HOME/two\"\n", "/home/u/two"},
    {"home_itself_means_disabled", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", ""},
    {"relative", "XDG_DOWNLOAD_DIR=\"Downloads\"\n", ""},
    {"commented", "# XDG_DOWNLOAD_DIR=\"$HOME/x\"\n", ""},
    {"unquoted", "XDG_DOWNLOAD_DIR=$HOME/x\n", ""},
    {"unterminated", "XDG_DOWNLOAD_DIR=\"$HOME/x\n", ""},
    {"empty", "", ""},
};

class UserDirs : public ::testing::TestWithParam<TUserDirsCase> {};

TEST_P(UserDirs, NameTheDownloadFolder) {
    EXPECT_EQ(XdgDownloadDir(GetParam().Text, "/home/u"), GetParam().Folder);
}

// The row's Name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, UserDirs, ::testing::ValuesIn(kUserDirsCases),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
