/*
 * Checks how problems with the settings file are put into words and reported. The first test
 * writes small language files into a temporary folder and compares the sentence built for each
 * kind of problem, in the built-in English and in a loaded language. The second lets a real store
 * fail on a broken file and follows the problem through ReportSettingsProblems to the returned
 * lines and the error stream, then reports again to see that nothing is left.
 */
#include "session/SettingsReport.h"

#include "platform/CodePageInUse.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

namespace murmex {
namespace {

// Writes the byte order mark FF FE and then each UTF-16 unit low byte first, so u"K" (0x004B)
// becomes FF FE 4B 00.
std::string LngBytes(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A language file without the newer texts falls back to English; one that has them is used.
TEST(SettingsReport, EveryProblemSaysWhatAndWhereInTheCurrentLanguage) {
    test::TTempDir dir;
    test::WriteWholeFile(dir.File("old.lng"), LngBytes(u"0000=Old\r\n0001=none of the new texts\r\n"));
    test::WriteWholeFile(dir.File("new.lng"),
                         LngBytes(u"0000=New\r\n0001=x\r\n0144=Kaputt, als %s behalten\r\n"));
    // The skipped-value rows cover how type and size are printed: type 11 comes out as REG_QWORD,
    // 0x4711 has no name and comes out as hex(4711), and a size of 1 takes the singular "byte".
    const struct {
        const char* language;
        TSettingsProblem problem;
        std::u16string line;
    } rows[] = {
        {"",
         {spBadMovedAside, "/h/a.reg.bad", 0},
         u"Settings could not be read: kept as /h/a.reg.bad; defaults in use"},
        {"old.lng",
         {spBadMovedAside, "/h/a.reg.bad.1", 0},
         u"Settings could not be read: kept as /h/a.reg.bad.1; defaults in use"},
        {"new.lng", {spBadMovedAside, "/h/a.reg.bad", 0}, u"Kaputt, als /h/a.reg.bad behalten"},
        {"",
         {spBadKeptInPlace, "/h/a.reg", 0},
         u"Settings could not be read and stay in place, not written: /h/a.reg; defaults in use"},
        {"", {spReadOnly, "/h/a.reg", 0}, u"Settings file is read-only and was not written: /h/a.reg"},
        {"",
         {spWriteFailed, "/h/a.reg", ENOSPC},
         u"Settings could not be written: /h/a.reg (No space left on device)"},
        {"",
         {spValueSkipped, "/h/a.reg", 0, "udp_port", kRegSz, 10},
         u"Setting udp_port (REG_SZ, 10 bytes) in the settings file is of the wrong type or size and was "
         u"skipped; "
         u"the default is in use"},
        {"",
         {spValueSkipped, "/h/a.reg", 0, "first_run", 11, 8},
         u"Setting first_run (REG_QWORD, 8 bytes) in the settings file is of the wrong type or size and was "
         u"skipped; the default is in use"},
        {"",
         {spValueSkipped, "/h/a.reg", 0, "hot_key", 0x4711, 1},
         u"Setting hot_key (hex(4711), 1 byte) in the settings file is of the wrong type or size and was "
         u"skipped; the default is in use"},
    };
    for (const auto& row : rows) {
        // Each row gets its own control, so a language loaded for one row cannot supply texts to
        // the next.
        TLangControl language(dir.Path(), AnsiCodecOf(1252));
        language.SetSubFolder("");
        // A failed load ends the whole test, since the comparison below would then say nothing
        // about the language; a wrong sentence is only recorded and the remaining rows still run.
        ASSERT_TRUE(language.LoadLanguage(row.language)) << row.language;
        EXPECT_EQ(SettingsProblemText(row.problem, language), row.line) << row.language;
    }
}

TEST(SettingsReport, ProblemsOfTheStoreGoToStandardErrorOnce) {
    test::TTempDir dir;
    const std::string path = dir.File("Murmex Chat.reg");
    test::WriteWholeFile(path, "not a registry file");
    TCodePageInUse codePage;
    TConfigStore store(path, codePage);
    ASSERT_TRUE(store.OpenKey(kSettingsKeyPath));
    ASSERT_TRUE(store.LoadAll());
    TLangControl language("/nonexistent/", codePage.Codec());
    std::ostringstream err;
    const std::vector<std::u16string> lines = ReportSettingsProblems(store, language, err);
    // The folder is new, so the name with plain .bad is still free and no number follows it.
    const std::u16string expected =
        u"Settings could not be read: kept as " + Utf8ToUtf16(path) + u".bad; defaults in use";
    EXPECT_EQ(lines, std::vector<std::u16string>{expected});
    EXPECT_EQ(err.str(), Utf16ToUtf8(expected) + "\n");
    // The first report used up the store's problems, so a second one must return no lines and
    // write nothing.
    std::ostringstream again;
    EXPECT_TRUE(ReportSettingsProblems(store, language, again).empty());
    EXPECT_EQ(again.str(), "");
}

} // namespace
} // namespace murmex
