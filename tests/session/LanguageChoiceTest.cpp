/*
 * Checks how the language file in use is compared with the file name kept in the settings, and how
 * that name is then brought up to date. Each case prepares a language folder and a settings store
 * in a temporary directory, loads a file or stays with the built-in texts, and looks at the answer
 * before and after recording.
 */
#include "session/LanguageChoice.h"

#include "platform/CodePageInUse.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace murmex {
namespace {

struct TChoiceCase {
    const char* Name;
    const char* Load;     // a fixture copied into the language folder and loaded; nullptr: built-in texts
    const char16_t* Kept; // language_file_name before
    bool OnWindows;
    const char16_t* Recorded; // language_file_name after RecordLanguage
};

class LanguageChoiceTest : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(LanguageChoiceTest, SkipsOnlyWhenTheRecordNamesTheLoadedFile) {
    const TChoiceCase& row = GetParam();
    test::TTempDir base;
    std::filesystem::create_directories(base.File("Language"));
    TCodePageInUse codePage;
    TLangControl language(base.Path(), codePage.Codec());
    language.SetSubFolder(kLanguageSubFolder);
    // Without a file nothing is loaded, and the control stays on its built-in texts.
    if (row.Load != nullptr) {
        std::filesystem::copy_file(std::string(MURMEX_TEST_DATA) + "/lng/" + row.Load,
                                   base.File(std::string("Language/") + row.Load));
        ASSERT_TRUE(language.LoadLanguage(row.Load));
    }
    TConfigStore store(base.File("settings.reg"), codePage);
    TSettings settings(store);
    settings.LanguageFileName.Set(row.Kept);

    // Asked before RecordLanguage, which rewrites the name being compared. With russian.lng loaded
    // and an empty record the answer is false, and only afterwards does the record read
    // russian.lng.
    EXPECT_EQ(LanguageOnWindows(language, settings), row.OnWindows);
    RecordLanguage(language, settings);
    EXPECT_EQ(settings.LanguageFileName(), row.Recorded);
}

// The comparison is exact: Russian.lng does not match russian.lng and is overwritten with the
// loaded spelling. With built-in texts a stale name is emptied.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    ::testing::Values(
        TChoiceCase{"BuiltInWithEmptyRecord", nullptr, u"", false, u""},
        TChoiceCase{"BuiltInWithAStaleRecord", nullptr, u"russian.lng", false, u""},
        TChoiceCase{"FileRecorded", "russian.lng", u"russian.lng", true, u"russian.lng"},
        TChoiceCase{"FileAfterTheStartEmptiedTheRecord", "russian.lng", u"", false, u"russian.lng"},
        TChoiceCase{"RecordDiffersInCase", "russian.lng", u"Russian.lng", false, u"russian.lng"},
        // Such a file holds no texts and keeps no path: it counts as the built-in texts on the windows.
        TChoiceCase{"FileWithoutTheMark", "no_mark.lng", u"", true, u""}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
