/*
 * Checks the history log against real files in a temporary folder: the layout of its lines, when
 * it opens and closes its file, and which file names it proposes or accepts. Most tests wire a log
 * through TLogRig, whose clock, nick and code page they can change, then name a file, switch the
 * log on, write, and compare the bytes on disk. The name has to be set before SetEnabled(true),
 * because that call does the opening. The two time-stamp tests change process-wide environment
 * variables and skip themselves when the locale was fixed earlier.
 */
#include "persist/HistoryLog.h"

#include "persist/HistoryLogTestSupport.h"
#include "platform/AnsiCodec.h"
#include "platform/LocaleTime.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace murmex {
namespace {

using test::ReadWholeFile;
using test::TLogRig;
using test::TTempDir;
using test::WriteWholeFile;

constexpr std::time_t kSessionStart = 1797861807; // 21 Dec 2026 14:03:27 UTC

// The golden file is in the C locale and UTC; under ctest each test runs in its own process, so both can
// be chosen before the first time text is made.
bool UseCLocaleAndUtc() {
    // Both variables must be set before the first ShortDateText or LongTimeText call, which fixes
    // the locale for the process. The return line makes those calls and reports whether the C
    // forms came out, so a caller can skip instead of failing.
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("LC_ALL", "C", 1);
    return ShortDateText(0) == "01/01/70" && LongTimeText(0) == "00:00:00";
}

// Moves the rig's clock by hand so the stamps are known: 14:03:27 for the start, then 14:03:30,
// 14:04:02 and 14:05:00 for the messages, and 18:00:00 for the end (3 h 56 min 33 s after the
// start). The golden file holds these times, so a change here needs a change there. The third
// message carries a CR LF inside its text.
void WriteSession(TLogRig& rig) {
    rig.Now = kSessionStart;
    rig.Log.LogEvent("New session started", false);
    rig.Now += 3;
    rig.Log.LogMessage("1alpha", "Hello everybody");
    rig.Now += 32;
    rig.Log.LogMessage("2beta", "(private) see you later");
    rig.Now += 58;
    rig.Log.LogMessage("1alpha", "two lines\r\nin one message");
    rig.Now = kSessionStart + 3 * 3600 + 56 * 60 + 33;
    rig.Log.LogEvent("Session finished", true);
}

TEST(HistoryLogFormat, SessionLinesMatchTheGoldenFileAndAppendAcrossRuns) {
    if (!UseCLocaleAndUtc())
        GTEST_SKIP() << "the time texts were fixed to another locale earlier in this process";
    TTempDir dir;
    const std::string golden = ReadWholeFile(std::string(MURMEX_TEST_DATA) + "/history/session_c_locale.txt");
    ASSERT_FALSE(golden.empty());
    const std::string file = dir.File("1alpha.history");
    // The second run opens the file the first one left, so it shows that a new log appends instead
    // of truncating.
    for (int run = 1; run <= 2; ++run) {
        TLogRig rig(dir.Path() + "/");
        int firstWrites = 0;
        rig.Log.OnFirstWrite = [&] {
            ++firstWrites;
            // The first line is 39 bytes: an 8-character date, a space, an 8-character time, a
            // space, the 19 characters of "New session started" and CR LF. In run 2 the golden
            // text of run 1 stands before it. Reading the file inside the callback also proves
            // that the line has already left any buffer of the log.
            EXPECT_EQ(ReadWholeFile(file).size(), golden.size() * (run - 1) + 39)
                << "fires right after line one";
        };
        rig.Log.SetFileName(file);
        rig.Log.SetEnabled(true);
        ASSERT_TRUE(rig.Log.Enabled());
        WriteSession(rig);
        // Five records were written, yet the callback ran once for this log object, even in run 2
        // where the file was not empty.
        EXPECT_EQ(firstWrites, 1);
        EXPECT_FALSE(rig.Log.FirstWrite());
    }
    EXPECT_EQ(ReadWholeFile(file), golden + golden);
}

// A locale whose date and time formats hold letters: the stamps must reach the file in the user's code
// page like the rest of the line, not in the locale's UTF-8.
// Environment variables set for one test, put back as they were when it ends: the tests after it in the same
// process choose their code page from the locale variables.
class TEnvironmentGuard {
public:
    explicit TEnvironmentGuard(std::vector<std::string> names) {
        for (auto& name : names) {
            const char* value = std::getenv(name.c_str());
            // An empty optional means the variable was unset, which differs from one set to an
            // empty string. The value is copied because the pointer from getenv may go stale at
            // the next setenv.
            FSaved.emplace_back(std::move(name), value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~TEnvironmentGuard() {
        for (const auto& [name, value] : FSaved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Putting TZ back does not by itself change the zone the C library uses; tzset makes it
        // read the variable again.
        tzset();
    }
    // A copy would restore the same variables a second time, perhaps over values set in between.
    TEnvironmentGuard(const TEnvironmentGuard&) = delete;
    TEnvironmentGuard& operator=(const TEnvironmentGuard&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST(HistoryLogFormat, TimeStampsAreInTheUserCodePage) {
    // Declared first, so it is destroyed last, and it restores the variables on the early returns
    // of GTEST_SKIP too.
    const TEnvironmentGuard environment({"LOCPATH", "LC_ALL", "TZ"});
    TTempDir dir;
    // The locale is built inside the temporary folder under its own name, so pointing LOCPATH at
    // that folder is enough for the C library to find it without installing anything.
    const std::string command =
        "localedef -i ja_JP -f UTF-8 '" + dir.File("ja_JP.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "no Japanese locale can be built here";
    setenv("LOCPATH", dir.Path().c_str(), 1);
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    const std::u16string date = Utf8ToUtf16(ShortDateText(kSessionStart));
    const std::u16string time = Utf8ToUtf16(LongTimeText(kSessionStart));
    // U+5E74 is the Japanese character for "year". Its absence from the date means the texts still
    // follow another locale, and the test would prove nothing.
    if (date.find(u'\u5E74') == std::u16string::npos)
        GTEST_SKIP() << "the locale was fixed earlier in this process";
    TLogRig rig(dir.Path() + "/");
    // Chosen before the first write, because the stamps are to be encoded in this page: the whole
    // file must decode as 932.
    rig.CodePage.Choose(932);
    rig.Now = kSessionStart;
    rig.Log.SetFileName(dir.File("x.history"));
    rig.Log.SetEnabled(true);
    rig.Log.LogEvent("New session started", false);
    rig.Log.LogMessage("1alpha", "hi");
    const TAnsiCodec japanese(932);
    // An event carries date and time without brackets, a message only the time in brackets.
    EXPECT_EQ(japanese.Decode(ReadWholeFile(dir.File("x.history"))),
              date + u" " + time + u" New session started\r\n[" + time + u"] <1alpha> hi\r\n");
}

TEST(HistoryLogFormat, TextBytesAreWrittenAsGiven) {
    TTempDir dir;
    TLogRig rig(dir.Path() + "/");
    rig.Log.SetFileName(dir.File("x.history"));
    rig.Log.SetEnabled(true);
    rig.Log.WriteLine("\xCF\xF0\xE8\xE2\xE5\xF2 \x01\x7F"); // code-page bytes pass untouched
    // An empty line still gets its CR LF, hence the two line ends in a row below.
    rig.Log.WriteLine("");
    EXPECT_EQ(ReadWholeFile(dir.File("x.history")), "\xCF\xF0\xE8\xE2\xE5\xF2 \x01\x7F\r\n\r\n");
}

TEST(HistoryLogLifecycle, NothingIsWrittenWhileSwitchedOff) {
    TTempDir dir;
    TLogRig rig(dir.Path() + "/");
    const std::string file = dir.File("a.history");
    rig.Log.SetFileName(file);
    bool fired = false;
    rig.Log.OnFirstWrite = [&] { fired = true; };
    rig.Log.LogEvent("before", false);
    rig.Log.LogMessage("n", "before");
    rig.Log.WriteLine("before");
    EXPECT_FALSE(access(file.c_str(), F_OK) == 0) << "a log never switched on creates no file";
    EXPECT_FALSE(fired);

    rig.Log.SetEnabled(true);
    rig.Log.WriteLine("on");
    rig.Log.SetEnabled(false);
    // Switching off closes the file, and switching on again appends, so "on" survives and "off" is
    // dropped, not kept for later.
    EXPECT_FALSE(rig.Log.IsOpen());
    rig.Log.WriteLine("off");
    rig.Log.SetEnabled(true);
    rig.Log.WriteLine("on again");
    EXPECT_EQ(ReadWholeFile(file), "on\r\non again\r\n");
    EXPECT_TRUE(fired);
}

TEST(HistoryLogLifecycle, ANewNameTakesEffectOnlyAtTheNextOpening) {
    TTempDir dir;
    TLogRig rig(dir.Path() + "/");
    rig.Log.SetFileName(dir.File("old.history"));
    rig.Log.SetEnabled(true);
    rig.Log.SetFileName(dir.File("new.history"));
    // The log is already open, so this call must not reopen it under the new name; "one" still
    // goes to the old file.
    rig.Log.SetEnabled(true); // as ApplySettings does on an open log
    rig.Log.WriteLine("one");
    EXPECT_EQ(rig.Log.OpenFileName(), dir.File("old.history"));
    rig.Log.SetEnabled(false);
    rig.Log.SetEnabled(true);
    rig.Log.WriteLine("two");
    EXPECT_EQ(ReadWholeFile(dir.File("old.history")), "one\r\n");
    EXPECT_EQ(ReadWholeFile(dir.File("new.history")), "two\r\n");
}

TEST(HistoryLogLifecycle, NamesThatCannotBeOpenedLeaveTheLogOff) {
    TTempDir dir;
    ASSERT_EQ(mkdir(dir.File("folder.history").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(dir.File("fifo.history").c_str(), 0600), 0);
    const std::string names[] = {
        "",                            // first run: no name stored yet
        dir.File("missing/x.history"), // folder does not exist
        dir.File("folder.history"),    // a folder
        dir.File("fifo.history"),      // would block until a reader came
        "/dev/null",                   // not a regular file
        std::string("a\0b", 3),        // the system would see only "a"
    };
    for (const std::string& name : names) {
        // A fresh log for each name, so no state from an earlier refusal can hide a wrong result.
        TLogRig rig(dir.Path() + "/");
        rig.Log.SetFileName(name);
        rig.Log.SetEnabled(true);
        EXPECT_FALSE(rig.Log.Enabled()) << name;
        rig.Log.LogEvent("x", true);
        EXPECT_FALSE(rig.Log.IsOpen()) << name;
        // A record that reached no file does not count as the first write.
        EXPECT_TRUE(rig.Log.FirstWrite()) << name;
    }
    // A refused name must leave no trace: neither the missing folder nor a file "a" in the working
    // directory, which a name cut at its NUL would create.
    EXPECT_NE(access(dir.File("missing").c_str(), F_OK), 0);
    EXPECT_NE(access("a", F_OK), 0);
}

TEST(HistoryLogLifecycle, CreatesAMissingFileReadableByItsOwnerOnly) {
    TTempDir dir;
    TLogRig rig(dir.Path() + "/");
    rig.Log.SetFileName(dir.File("p.history"));
    rig.Log.SetEnabled(true);
    ASSERT_TRUE(rig.Log.Enabled());
    struct stat info {};
    ASSERT_EQ(stat(dir.File("p.history").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0) << "opening alone writes nothing";
    // The mask drops the file-type bits of st_mode and leaves the nine permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "private messages stay private";
}

TEST(HistoryLogFileNames, DefaultNameUsesTheHistoryFolderOnlyWhenItExists) {
    TTempDir dir;
    const std::string exe = dir.Path() + "/";
    TLogRig rig(exe, u"Миша");
    EXPECT_EQ(rig.Log.HistoryFileForNick(u"bob"), exe + "bob.history");
    // The nick is UTF-16, while the file name holds its UTF-8 bytes, two for each of these four
    // Cyrillic letters.
    EXPECT_EQ(rig.Log.DefaultHistoryFile(), exe + "\xD0\x9C\xD0\xB8\xD1\x88\xD0\xB0.history");
    EXPECT_EQ(rig.Log.InitialFolder(), exe);
    EXPECT_NE(access((exe + "History").c_str(), F_OK), 0) << "the folder is never created";

    // The folder appears after the log was built, so the log has to look for it at each call, not
    // once at construction. The nick changed below is likewise read anew.
    ASSERT_EQ(mkdir((exe + "History").c_str(), 0700), 0);
    EXPECT_EQ(rig.Log.HistoryFileForNick(u"bob"), exe + "History/bob.history");
    EXPECT_EQ(rig.Log.InitialFolder(), exe + "History/");
    rig.Nick = u"2beta";
    EXPECT_EQ(rig.Log.DefaultHistoryFile(), exe + "History/2beta.history");
}

TEST(HistoryLogFileNames, UsableNamesAndTheProbeLeavesNothingBehind) {
    TTempDir dir;
    WriteWholeFile(dir.File("there.history"), "keep\r\n");
    ASSERT_EQ(chmod(dir.File("there.history").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
    // The link itself exists but its target does not, so a plain existence check that follows
    // links would take the name for a new file.
    ASSERT_EQ(symlink("nowhere/x", dir.File("dangling").c_str()), 0);
    const struct {
        std::string name;
        bool usable;
    } rows[] = {
        {dir.File("there.history"), true}, // exists, read-only or not
        {dir.File("new.history"), true},   // can be created
        {dir.File("no/such/x.history"), false},
        {dir.File("folder"), false},
        {dir.File("dangling"), false},    // creating through it would land somewhere else
        {dir.File("a/b.history"), false}, // a nick holding "/" names a missing folder
        {"", false},
        {std::string("x\0y", 3), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(THistoryLog::IsUsableFileName(row.name), row.usable) << row.name;
    // Testing "new.history" may create it for a moment; afterwards it must be gone, while a file
    // that was there before keeps its content.
    EXPECT_NE(access(dir.File("new.history").c_str(), F_OK), 0) << "the probe is removed";
    EXPECT_EQ(ReadWholeFile(dir.File("there.history")), "keep\r\n");
}

} // namespace
} // namespace murmex
