/*
 * Checks the values a process works out at its start: its data folder, its button size and its
 * version. The folder tests point XDG_DATA_HOME into a temporary folder before the set-up runs,
 * and the version test compares with the number in the project's CMakeLists.txt.
 */
#include "persist/ProcessValues.h"

#include "platform/Folders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace murmex {
namespace {

// Sets an environment variable for one test and puts the old value back.
class TScopedEnv {
public:
    // The name is kept as a pointer and read again in the destructor, so it must outlive the
    // object; the literals used here do. The old value is copied because setenv may invalidate
    // what getenv returned.
    TScopedEnv(const char* name, const std::string& value) : FName(name) {
        if (const char* old = std::getenv(name)) {
            FOld = old;
            FHadOld = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv() {
        // A variable that was not set is removed again, not left behind as an empty one.
        if (FHadOld)
            setenv(FName, FOld.c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    const char* FName;
    std::string FOld;
    bool FHadOld = false;
};

TEST(ProcessValues, ExeFolderIsTheDataFolderCreatedAtStart) {
    test::TTempDir dir;
    TScopedEnv data("XDG_DATA_HOME", dir.File("data"));
    TProcessValues globals;
    ASSERT_TRUE(SetUpExeFolder(globals));
    EXPECT_EQ(globals.ExeFolder, dir.File("data") + "/Quorvane Software/Murmex Chat/");
    EXPECT_TRUE(FolderExists(globals.ExeFolder));
    ClearExeFolder(globals);
    EXPECT_EQ(globals.ExeFolder, "");
}

// A regular file stands where the data folder would be, so nothing can be created below it. The
// path is filled in even though the call reports failure.
TEST(ProcessValues, ExeFolderThatCannotBeCreatedIsReported) {
    test::TTempDir dir;
    test::WriteWholeFile(dir.File("file"), "x");
    TScopedEnv data("XDG_DATA_HOME", dir.File("file"));
    TProcessValues globals;
    EXPECT_FALSE(SetUpExeFolder(globals));
    EXPECT_EQ(globals.ExeFolder, dir.File("file") + "/Quorvane Software/Murmex Chat/");
}

// Only 96 dpi gives the small button; the other densities, lower or higher, all give 116 x 30.
TEST(ProcessValues, ButtonSizeFollowsTheScreenDensity) {
    const struct {
        int dpi;
        int width;
        int height;
    } rows[] = {{96, 92, 24}, {120, 116, 30}, {72, 116, 30}, {192, 116, 30}};
    for (const auto& row : rows) {
        TProcessValues globals;
        SetButtonSize(globals, row.dpi);
        EXPECT_EQ(globals.ButtonWidth, row.width) << row.dpi;
        EXPECT_EQ(globals.ButtonHeight, row.height) << row.dpi;
    }
}

TEST(ProcessValues, OwnVersionIsTheProjectVersion) {
    std::string lists = test::ReadWholeFile(std::string(MURMEX_TEST_DATA) + "/../../CMakeLists.txt");
    std::smatch match;
    // Stops the test when the pattern is not found, before the four groups are read.
    ASSERT_TRUE(
        std::regex_search(lists, match, std::regex(R"(project\(\w+ VERSION (\d+)\.(\d+)\.(\d+)\.(\d+))")));
    TProcessValues globals;
    ReadOwnVersion(globals);
    EXPECT_EQ(globals.VersionMajor, std::stoi(match[1]));
    EXPECT_EQ(globals.VersionMinor, std::stoi(match[2]));
    EXPECT_EQ(globals.VersionRelease, std::stoi(match[3]));
    EXPECT_EQ(globals.VersionBuild, std::stoi(match[4]));
}

} // namespace
} // namespace murmex
