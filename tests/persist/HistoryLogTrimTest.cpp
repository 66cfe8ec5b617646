#include "persist/HistoryLog.h"
#include "persist/HistoryTrim.h"

#include "persist/HistoryLogTestSupport.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

using test::AfterCrLfLines;
using test::NumberedLines;
using test::ReadWholeFile;
using test::TLogRig;
using test::TTempDir;
using test::WriteWholeFile;

std::uint64_t FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

struct TTrimRig {
    TTempDir Dir;
    std::string File = Dir.File("h.history");
    TLogRig Rig{Dir.Path() + "/"};
    THistoryLog& Log = Rig.Log;

    void Open(std::uint32_t limitKB) {
        Log.SetFileName(File);
        Log.SetSizeLimitKB(limitKB);
        Log.SetEnabled(true);
        ASSERT_TRUE(Log.Enabled());
    }
};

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
        const std::string line(row.lineBytes - 2, 'L');
        t.Log.WriteLine(line);
        const std::string written = old + line + "\r\n";
        const std::string expected = row.cut ? AfterCrLfLines(written, written.size() / 1280) : written;
        EXPECT_EQ(ReadWholeFile(t.File), expected);
        EXPECT_EQ(ReadWholeFile(t.File).size() < written.size(), row.cut);
        EXPECT_TRUE(t.Log.IsOpen());
        t.Log.WriteLine("next");
        EXPECT_EQ(ReadWholeFile(t.File).substr(ReadWholeFile(t.File).size() - 6), "next\r\n")
            << "still appends";
    }
}

TEST(HistoryLogTrim, The640000ByteFileStartsAtLine501) {
    TTrimRig t;
    std::string old;
    for (int i = 1; old.size() < 640000; ++i) {
        std::string text = "line " + std::to_string(i);
        old += text + std::string(62 - text.size(), '.') + "\r\n"; // 64 bytes a line, 10 000 lines
    }
    WriteWholeFile(t.File, old.substr(0, old.size() - 64));
    t.Open(500);
    t.Log.WriteLine(old.substr(old.size() - 64, 62));
    const std::string now = ReadWholeFile(t.File);
    EXPECT_EQ(now.size(), 640000u - 500 * 64);
    EXPECT_EQ(now.substr(0, 9), "line 501.");
}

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

TEST(HistoryLogTrim, KeepsPermissionsFollowsLinksAndLeavesNoTemporaryFile) {
    TTrimRig t;
    const std::string real = t.Dir.File("real.history");
    const std::string old = NumberedLines(40 * 1024);
    WriteWholeFile(real, old);
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.history", t.File.c_str()), 0);
    t.Open(40);
    t.Log.WriteLine("x");
    const std::string written = old + "x\r\n";
    EXPECT_EQ(ReadWholeFile(real), AfterCrLfLines(written, written.size() / 1280));
    struct stat info {};
    ASSERT_EQ(lstat(t.File.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link is kept, its target is trimmed";
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_NE(access(t.Dir.File(".real.history.trim").c_str(), F_OK), 0);
    t.Log.WriteLine("y");
    EXPECT_EQ(ReadWholeFile(real).substr(ReadWholeFile(real).size() - 3), "y\r\n")
        << "appends to the new file";
}

TEST(HistoryLogTrim, AStaleTemporaryFromAKilledTrimIsReplaced) {
    TTrimRig t;
    const std::string victim = t.Dir.File("victim");
    WriteWholeFile(victim, "not yours");
    ASSERT_EQ(symlink("victim", t.Dir.File(".h.history.trim").c_str()), 0); // or a leftover half copy
    const std::string old = NumberedLines(10 * 1024);
    WriteWholeFile(t.File, old);
    t.Open(10);
    t.Log.WriteLine("x");
    const std::string written = old + "x\r\n";
    EXPECT_EQ(ReadWholeFile(t.File), AfterCrLfLines(written, written.size() / 1280));
    EXPECT_EQ(ReadWholeFile(victim), "not yours");
}

TEST(HistoryLogTrim, BinaryGarbageIsCutAfterTheCountedLineEnds) {
    TTrimRig t;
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
    const std::string cut = written.substr(0, written.size() - now.size());
    std::size_t ends = 0;
    for (std::size_t i = 0; i < cut.size(); ++i)
        if (cut[i] == '\n' || (cut[i] == '\r' && (i + 1 == cut.size() || cut[i + 1] != '\n')))
            ++ends;
    EXPECT_EQ(ends, written.size() / 1280);
    EXPECT_TRUE(cut.back() == '\n' || (cut.back() == '\r' && now.front() != '\n'));
}

TEST(HistoryLogTrim, LineEndsOfEveryKindAndAtPieceBorders) {
    TTempDir dir;
    const std::size_t border = 256 * 1024; // the reader's piece size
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

TEST(HistoryLogTrim, AHundredMegabyteFileShrinksStepByStep) {
    TTrimRig t;
    const std::size_t total = 100u * 1024 * 1024;
    {
        const std::string block = NumberedLines(1024 * 1024); // 100 copies of one numbered megabyte
        int fd = open(t.File.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        for (std::size_t i = 0; i < total / block.size(); ++i)
            ASSERT_EQ(write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        close(fd);
    }
    t.Open(1024);
    std::uint64_t size = total;
    for (int step = 0; step < 3; ++step) {
        t.Log.WriteLine("step");
        std::uint64_t now = FileSize(t.File);
        EXPECT_LT(now, size + 6);
        EXPECT_GT(now, (size + 6) * 9 / 10) << "one pass cuts about a twentieth, not everything";
        size = now;
    }
    const std::string tail = ReadWholeFile(t.File).substr(size - 18);
    EXPECT_EQ(tail, "step\r\nstep\r\nstep\r\n");
}

} // namespace
} // namespace murmex
