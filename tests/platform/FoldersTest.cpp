/*
 * Checks how the data folder is worked out from the program's folder, and that the program finds
 * its own folder.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace murmex {
namespace {

TEST(Folders, InstalledDataSitsBesideTheProgramsFolder) {
    struct TCase {
        const char* ExeFolder;
        const char* DataFolder;
    };
    // The last part of the path is replaced by share/murmex-chat, with or without a trailing
    // slash: /opt/murmex/bin becomes /opt/murmex/share/murmex-chat/. The root has no parent and
    // stays the root.
    const TCase cases[] = {
        {"/usr/bin/", "/usr/share/murmex-chat/"},
        {"/opt/murmex/bin", "/opt/murmex/share/murmex-chat/"},
        {"/home/me/build/src/ui/", "/home/me/build/src/share/murmex-chat/"},
        {"/", "/share/murmex-chat/"},
        {"", ""}, // the program's folder is unknown: no installed data
    };
    for (const TCase& c : cases)
        EXPECT_EQ(InstalledDataFolder(c.ExeFolder), c.DataFolder) << c.ExeFolder;
}

// This test program is built into <build>/tests.
TEST(Folders, ExecutableFolderIsTheRunningProgramsOwn) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // canonical resolves links in the build path, and the empty part adds the trailing slash that
    // folder has.
    EXPECT_EQ(std::filesystem::path(folder),
              std::filesystem::canonical(std::string(MURMEX_BINARY_DIR) + "/tests") / "");
    EXPECT_TRUE(std::filesystem::exists(folder + "murmex_core_tests"));
}

} // namespace
} // namespace murmex
