// The version text the about box and the update check show.
#include "persist/Version.h"

#include <gtest/gtest.h>

namespace murmex {
namespace {

TEST(VersionTest, OwnVersionTextShowsMajorMinorAndBuildNeverTheRelease) {
    struct TRow {
        TVersionNumbers Version;
        const char* Text;
    };
    // The second row has release 7, which must not appear in the text.
    const TRow rows[] = {
        {{1, 0, 0, 211}, "1.0 (build 211)"},
        {{1, 0, 7, 1}, "1.0 (build 1)"},
        {{12, 34, 5, 0}, "12.34 (build 0)"},
    };
    for (const TRow& row : rows) {
        TProcessValues globals;
        globals.VersionMajor = row.Version.Major;
        globals.VersionMinor = row.Version.Minor;
        globals.VersionRelease = row.Version.Release;
        globals.VersionBuild = row.Version.Build;
        EXPECT_EQ(OwnVersionText(globals), row.Text);
        // The release left out of the text is still carried by the numbers.
        EXPECT_EQ(OwnVersion(globals), row.Version);
    }
}

// The text is fixed here while the numbers follow the project's version, so raising that version
// means changing this line as well.
TEST(VersionTest, ThisBuildIsOnePointZeroBuildOne) {
    TProcessValues globals;
    ReadOwnVersion(globals);
    EXPECT_EQ(OwnVersionText(globals), "1.0 (build 1)");
}

} // namespace
} // namespace murmex
