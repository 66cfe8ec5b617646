/*
 * Drives a real history log in a temporary folder and compares the file it leaves with one worked
 * out by plain string cutting. The usual path is old content on disk first, then the log opened
 * with a limit, then one written line that brings the size to the limit and sets off the trim. The
 * expected result is counted from the size with that new line included. Other tests look at what
 * surrounds the cut: permissions, temporary files, links, planted names and the inode. The last
 * one skips the log and asks OffsetAfterLines directly where a number of lines ends.
 */
#include "persist/HistoryLog.h"
#include "persist/HistoryTrim.h"

#include "persist/HistoryLogTestSupport.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

using test::AfterCrLfLines;
using test::NumberedLines;
using test::ReadWholeFile;
using test::TLogRig;
using test::TTempDir;
using test::WriteWholeFile;

// A missing file gives 0 just as an empty one does, so a test that needs to tell them apart has to
// write and read again.
std::uint64_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// Members are built in the order they are declared: the path and the log's folder both come from
// Dir, so Dir has to stay first. Log refers into this object's own Rig, so a copy of the struct
// would still point at the original's log.
struct TTrimRig {
    TTempDir Dir;
    std::string File = Dir.File("h.history");
    TLogRig Rig{Dir.Path() + "/"};
    THistoryLog& Log = Rig.Log;

    // The old content must be on disk before this call, and name and limit are set before the log
    // is enabled. The ASSERT ends only this helper, not the test that called it.
    void Open(std::uint32_t limitKB) {
        Log.SetFileName(File);
        Log.SetSizeLimitKB(limitKB);
        Log.SetEnabled(true);
        ASSERT_TRUE(Log.Enabled());
    }
};

// The limit counts whole KB: 511 000 + 999 = 511 999 bytes is still 499 KB and stays, while one
// byte more makes 512 000 = 500 × 1024 and is cut. A limit of 0 means no trim at all, whatever the
// size.
TEST(HistoryLogTrim, CutsOneLinePer1280BytesOnceTheWholeKBReachTheLimit) {
    const struct {
        const char* name;
        std::uint32_t limitKB;
        std::size_t before;    // bytes in the file before the line is written
        std::size_t lineBytes; // bytes the line adds, CR LF included
        bool cut;
    } rows[] = {
        {"one byte short of 500 KB", 500, 511000, 999, false},
        {"exactly 500 KB", 500, 511000, 1000, true},
        {"past 500 KB", 500, 511000, 1002, true},
        {"640 000 bytes", 500, 639936, 64, true},
        {"no limit, far above", 0, 700000, 64, false},
        {"empty file, smallest limit", 1, 0, 64, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TTrimRig t;
        const std::string old = NumberedLines(row.before);
        WriteWholeFile(t.File, old);
        t.Open(row.limitKB);
        // WriteLine adds the CR LF itself, so two bytes are left out here to make the line add
        // exactly lineBytes.
        const std::string line(row.lineBytes - 2, 'L');
        t.Log.WriteLine(line);
        const std::string written = old + line + "\r\n";
        // The count comes from the size with the new line in it: 512 000 / 1280 = 400 lines go,
        // and 640 000 / 1280 = 500.
        const std::string expected = row.cut ? AfterCrLfLines(written, written.size() / 1280) : written;
        EXPECT_EQ(ReadWholeFile(t.File), expected);
        // Holds the table to its word: a row marked as cut must really have lost bytes, and the
        // others none.
        EXPECT_EQ(ReadWholeFile(t.File).size() < written.size(), row.cut);
        EXPECT_TRUE(t.Log.IsOpen());
        // Only the tail is compared, because this line may set off a trim of its own: after the
        // first row 511 999 + 6 bytes reach 500 KB.
        t.Log.WriteLine("next");
        EXPECT_EQ(ReadWholeFile(t.File).substr(ReadWholeFile(t.File).size() - 6), "next\r\n")
            << "still appends";
    }
}

// All lines have the same length, so the cut can be checked by number: 640 000 / 1280 = 500 lines
// of 64 bytes go and 608 000 bytes stay.
TEST(HistoryLogTrim, The640000ByteFileStartsAtLine501) {
    TTrimRig t;
    std::string old;
    for (int i = 1; old.size() < 640000; ++i) {
        std::string text = "line " + std::to_string(i);
        old += text + std::string(62 - text.size(), '.') + "\r\n"; // 64 bytes a line, 10 000 lines
    }
    // The file starts with 9 999 lines and the log writes the last one, without its CR LF, so that
    // the trim sees exactly 640 000 bytes.
    WriteWholeFile(t.File, old.substr(0, old.size() - 64));
    t.Open(500);
    t.Log.WriteLine(old.substr(old.size() - 64, 62));
    const std::string now = ReadWholeFile(t.File);
    EXPECT_EQ(now.size(), 640000u - 500 * 64);
    EXPECT_EQ(now.substr(0, 9), "line 501.");
}

// Four lines of 102 402 bytes make 409 608, which asks for 320 lines to go where there are four.
// Each line is also longer than the 100 KB limit by itself, so no whole line could stay under it.
TEST(HistoryLogTrim, FewLongLinesEmptyTheFileAndTheNextLineStartsItAgain) {
    TTrimRig t;
    const std::string longLine(100 * 1024, 'w');
    WriteWholeFile(t.File, longLine + "\r\n" + longLine + "\r\n" + longLine + "\r\n");
    t.Open(100);
    t.Log.WriteLine(longLine);
    EXPECT_EQ(FileSize(t.File), 0u);
    t.Log.WriteLine("fresh");
    EXPECT_EQ(ReadWholeFile(t.File), "fresh\r\n");
}

// The names of the trim's temporary files in the folder.
std::vector<std::string> TrimTemporaries(const std::string& folder, const std::string& base) {
    std::vector<std::string> names;
    // Matching the beginning of the name catches whatever random ending follows; the history
    // itself has no leading dot and is not listed.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("." + base + ".trim"))
            names.push_back(entry.path().filename().string());
    // The folder is listed in no fixed order, which does not matter to callers that expect no name
    // or a single one.
    return names;
}

TEST(HistoryLogTrim, KeepsPermissionsAndLeavesNoTemporaryFile) {
    TTrimRig t;
    const std::string old = NumberedLines(40 * 1024);
    WriteWholeFile(t.File, old);
    // Set explicitly after the file exists, so the umask has no say in the mode the trim has to
    // carry over.
    ASSERT_EQ(chmod(t.File.c_str(), 0640), 0);
    t.Open(40);
    t.Log.WriteLine("x");
    const std::string written = old + "x\r\n";
    EXPECT_EQ(ReadWholeFile(t.File), AfterCrLfLines(written, written.size() / 1280));
    struct stat info {};
    ASSERT_EQ(stat(t.File.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(TrimTemporaries(t.Dir.Path(), "h.history").empty());
    // A log still holding the replaced file's descriptor would write this line where the name no
    // longer leads, so it is read back through the name.
    t.Log.WriteLine("y");
    EXPECT_EQ(ReadWholeFile(t.File).substr(ReadWholeFile(t.File).size() - 3), "y\r\n")
        << "appends to the new file";
}

// A link under the history name could carry private lines to any file the user may write: it is refused as
// a file that cannot be opened is, and the file it points to stays as it was.
TEST(HistoryLogTrim, ALinkUnderTheHistoryNameIsRefused) {
    // The second target does not exist: an open that followed the link with leave to create would
    // make it, which the exists check would show.
    const struct {
        const char* what;
        const char* target;
    } rows[] = {
        {"link to a history", "real.history"},
        {"link to a missing file", "missing.history"},
    };
    for (const auto& row : rows) {
        TTrimRig t;
        const std::string real = t.Dir.File("real.history");
        WriteWholeFile(real, "kept\r\n");
        ASSERT_EQ(symlink(row.target, t.File.c_str()), 0) << row.what;
        // The steps of Open are repeated here because Open asserts that the log is enabled, and
        // here it must not be.
        t.Log.SetFileName(t.File);
        t.Log.SetSizeLimitKB(1);
        t.Log.SetEnabled(true);
        EXPECT_FALSE(t.Log.Enabled()) << row.what;
        t.Log.WriteLine("private line");
        EXPECT_EQ(ReadWholeFile(real), "kept\r\n") << row.what;
        EXPECT_FALSE(std::filesystem::exists(t.Dir.File("missing.history"))) << row.what;
    }
}

// Whatever sits beside the history under the names a trim might use, the trim goes on and touches none of
// it: the temporary name is random and made exclusively.
TEST(HistoryLogTrim, NothingPlantedBesideTheHistoryBlocksOrRedirectsTheTrim) {
    const struct {
        const char* what;
        const char* name;
        bool folder;
    } rows[] = {
        {"link under the old fixed name", ".h.history.trim", false},
        {"folder under the old fixed name", ".h.history.trim", true},
        {"folder under a name of the pattern", ".h.history.trim.AAAAAA", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TTrimRig t;
        const std::string victim = t.Dir.File("victim");
        WriteWholeFile(victim, "not yours");
        const std::string planted = t.Dir.File(row.name);
        // The link's target is relative and so resolves beside the link, to the victim file. A
        // trim writing through it would change "not yours".
        ASSERT_EQ(row.folder ? mkdir(planted.c_str(), 0700) : symlink("victim", planted.c_str()), 0);
        const std::string old = NumberedLines(10 * 1024);
        WriteWholeFile(t.File, old);
        t.Open(10);
        t.Log.WriteLine("x");
        const std::string written = old + "x\r\n";
        EXPECT_EQ(ReadWholeFile(t.File), AfterCrLfLines(written, written.size() / 1280));
        EXPECT_EQ(ReadWholeFile(victim), "not yours");
        // Exactly the planted name is left: the trim neither removed it nor left a temporary file
        // of its own.
        EXPECT_EQ(TrimTemporaries(t.Dir.Path(), "h.history"), std::vector<std::string>{row.name});
    }
}

// A history far above its limit (the limit was lowered) is cut once to below the limit; the lines after
// that are appended to the same file without a cut each, until the limit is reached again. Nearer the
// limit the ordinary cut holds (the 640 000-byte case above).
TEST(HistoryLogTrim, FarAboveTheLimitOneCutThenPlainAppends) {
    // In each row the block is as long as the limit, so what is kept always lies within the last
    // block and the new line.
    const struct {
        const char* what;
        std::size_t blockBytes; // the file is this block of numbered lines, again and again
        std::size_t blocks;
        std::uint32_t limitKB;
    } rows[] = {
        {"100 MB under 1 MB", 1024 * 1024, 100, 1024},
        {"40 times the limit", 100 * 1024, 40, 100},
        {"three times the limit", 64 * 1024, 3, 64},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TTrimRig t;
        const std::string block = NumberedLines(row.blockBytes);
        {
            int fd = open(t.File.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            // Written block by block, so the 100 MB case needs only one block in memory.
            for (std::size_t i = 0; i < row.blocks; ++i)
                ASSERT_EQ(write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
            close(fd);
        }
        t.Open(row.limitKB);
        const std::string line(62, 'n');
        t.Log.WriteLine(line);
        const std::string lastBlock = block + line + "\r\n";
        const std::string after = ReadWholeFile(t.File);
        const std::uint64_t limit = std::uint64_t{row.limitKB} * 1024;
        // The cut aims a twentieth below the limit: for 100 KB that is 102 400 - 5 120 = 97 280
        // bytes. Keeping whole lines may lose part of one more line, and the numbered lines are
        // all under 100 bytes, well within the 200 allowed.
        EXPECT_LE(after.size(), limit - limit / 20);
        EXPECT_GT(after.size(), limit - limit / 20 - 200) << "whole lines only, not more";
        ASSERT_TRUE(lastBlock.ends_with(after));
        EXPECT_EQ(lastBlock[lastBlock.size() - after.size() - 1], '\n') << "it starts at a line start";

        // The inode is taken after the cut, since the cut itself puts a new file in place.
        struct stat trimmed {};
        ASSERT_EQ(stat(t.File.c_str(), &trimmed), 0);
        std::string expected = after;
        // Each line adds 62 + 2 = 64 bytes, and the strict comparison stops before the size
        // reaches the limit, where a trim would be due again.
        while (expected.size() + 64 < limit) {
            t.Log.WriteLine(line);
            expected += line + "\r\n";
        }
        struct stat appended {};
        ASSERT_EQ(stat(t.File.c_str(), &appended), 0);
        EXPECT_EQ(appended.st_ino, trimmed.st_ino) << "no copy was made";
        // Compared as a truth value, so a failure does not print up to a megabyte of text.
        EXPECT_TRUE(ReadWholeFile(t.File) == expected);
    }
}

TEST(HistoryLogTrim, BinaryGarbageIsCutAfterTheCountedLineEnds) {
    TTrimRig t;
    // The fixed seed gives the same bytes on every run.
    std::mt19937 random(7);
    std::string old(300 * 1024, '\0');
    for (char& c : old)
        c = static_cast<char>(random() % 256);
    WriteWholeFile(t.File, old);
    t.Open(200);
    t.Log.WriteLine("tail");
    const std::string written = old + "tail\r\n";
    const std::string now = ReadWholeFile(t.File);
    ASSERT_LT(now.size(), written.size());
    ASSERT_EQ(written.substr(written.size() - now.size()), now)
        << "what is kept is the file's end, unchanged";
    // AfterCrLfLines knows only CR LF, so the removed part is rebuilt from the sizes and its line
    // ends are counted here: 307 206 / 1280 = 240.
    const std::string cut = written.substr(0, written.size() - now.size());
    std::size_t ends = 0;
    // A CR LF pair counts once, at its LF; a CR counts by itself only when no LF follows.
    for (std::size_t i = 0; i < cut.size(); ++i)
        if (cut[i] == '\n' || (cut[i] == '\r' && (i + 1 == cut.size() || cut[i + 1] != '\n')))
            ++ends;
    EXPECT_EQ(ends, written.size() / 1280);
    // The cut may end on a lone CR but must not split a pair and leave its LF at the front of the
    // kept part.
    EXPECT_TRUE(cut.back() == '\n' || (cut.back() == '\r' && now.front() != '\n'));
}

TEST(HistoryLogTrim, LineEndsOfEveryKindAndAtPieceBorders) {
    TTempDir dir;
    const std::size_t border = 256 * 1024; // the reader's piece size
    // In the long rows the CR is the last byte of the first piece. When an LF opens the next piece
    // the two are one line end; when another CR does, the first ended a line by itself and the
    // offset is two bytes past the border.
    const struct {
        std::string content;
        std::uint64_t lines;
        std::uint64_t offset;
    } rows[] = {
        {"a\r\nb\r\n", 1, 3},
        {"a\nb\n", 1, 2},
        {"a\rb\r", 1, 2},
        {"a\r\n\r\nb", 2, 5},
        {"a\r\n", 5, 3}, // fewer lines: all of it
        {"abc", 1, 3},   // a last line without its end
        {"abc", 0, 0},
        {std::string(border - 1, 'q') + "\r\nz\r\n", 1, border + 1}, // CR and LF in two pieces
        {std::string(border - 1, 'q') + "\r\r\n", 2, border + 2},
    };
    for (const auto& row : rows) {
        WriteWholeFile(dir.File("f"), row.content);
        int fd = open(dir.File("f").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(OffsetAfterLines(fd, row.content.size(), row.lines), row.offset) << row.content.size();
        close(fd);
    }
}

} // namespace
} // namespace murmex
