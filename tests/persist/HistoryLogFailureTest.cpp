// Files the log cannot read or write, read-only and full file systems: no history, nothing else lost.
#include "persist/HistoryLog.h"

#include "persist/HistoryLogTestSupport.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace murmex {
namespace {

using test::AfterCrLfLines;
using test::NumberedLines;
using test::ReadWholeFile;
using test::TLogRig;
using test::TTempDir;
using test::WriteWholeFile;

// Asks for existence alone, so a file with no permissions at all still counts. It follows symbolic
// links, so a dangling one does not.
bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Root reads and writes any file, so as root the test runs itself again as an unprivileged user.
// True when the caller is that unprivileged run and should go on with the body.
bool RunUnprivileged() {
    // Also ends the recursion: the copy started below has another user id and returns here.
    if (geteuid() != 0)
        return true;
    if (access("/usr/bin/setpriv", X_OK) != 0) {
        ADD_FAILURE() << "needs setpriv to drop root";
        return false;
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    char exe[4096] = {};
    // readlink adds no terminating zero, so the returned length marks the end of the path.
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) {
        ADD_FAILURE() << "cannot find the test program";
        return false;
    }
    // The filter narrows the copy to the calling test. TMPDIR is set because the inherited one may
    // be a folder that the unprivileged user cannot enter, and the error stream joins the output
    // so that a failure message can show both.
    const std::string command = "TMPDIR=/tmp setpriv --reuid=65534 --regid=65534 --clear-groups '" +
                                std::string(exe, static_cast<std::size_t>(length)) +
                                "' --gtest_filter=" + info->test_suite_name() + "." + info->name() + " 2>&1";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        ADD_FAILURE() << "cannot start " << command;
        return false;
    }
    std::string output;
    char buffer[4096];
    // Reads to the end of the output before closing the pipe; otherwise the child could block on a
    // full pipe or be killed while still writing.
    while (std::size_t got = fread(buffer, 1, sizeof buffer, child))
        output.append(buffer, got);
    int status = pclose(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // Exit code 0 is not enough, as a filter that matches nothing and a skipped test also exit
    // with 0. This line of output proves that one test really ran and passed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    // False even after success: the body has already run in the child, and running it again as
    // root would fail, since root passes the permission checks.
    return false;
}

TEST(HistoryLogAccess, FilesTheUserMayNotReadOrWrite) {
    if (!RunUnprivileged())
        return;
    TTempDir dir;
    // 3000 bytes against the limit of 1 KB set below, so a trim is due as soon as a line is
    // written.
    const std::string old = NumberedLines(3000);
    const struct {
        const char* name;
        mode_t mode;
        bool enabled;
    } rows[] = {
        {"read-only.history", 0444, false},
        {"no-access.history", 0000, false},
        {"write-only.history", 0200, true}, // appending works, the trim cannot read it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = dir.File(row.name);
        WriteWholeFile(file, old);
        // The mode is changed after the content is written, as it would stop the unprivileged user
        // from creating that content.
        ASSERT_EQ(chmod(file.c_str(), row.mode), 0);
        // The name check accepts an existing file whatever its mode. Whether it can be written
        // shows up later, when SetEnabled tries to open it and the log stays off.
        EXPECT_TRUE(THistoryLog::IsUsableFileName(file)) << "it exists";
        TLogRig rig(dir.Path() + "/");
        rig.Log.SetFileName(file);
        rig.Log.SetSizeLimitKB(1);
        rig.Log.SetEnabled(true);
        EXPECT_EQ(rig.Log.Enabled(), row.enabled);
        rig.Log.WriteLine("one");
        rig.Log.WriteLine("two");
        EXPECT_EQ(rig.Log.IsOpen(), row.enabled);
        // Gives read permission back, without which the test could not read the last two files
        // itself.
        ASSERT_EQ(chmod(file.c_str(), 0600), 0);
        EXPECT_EQ(ReadWholeFile(file), row.enabled ? old + "one\r\ntwo\r\n" : old);
    }
}

TEST(HistoryLogAccess, AFolderTheUserMayNotWriteTo) {
    if (!RunUnprivileged())
        return;
    TTempDir dir;
    const std::string file = dir.File("h.history");
    const std::string old = NumberedLines(3000);
    WriteWholeFile(file, old);
    // Without write permission on the folder no entry can be added or replaced, but an existing
    // file can still be opened and extended. Appending therefore works while the trim, which needs
    // a temporary file beside the history, cannot.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);

    EXPECT_FALSE(THistoryLog::IsUsableFileName(dir.File("new.history")));
    EXPECT_FALSE(Exists(dir.File("new.history")));
    TLogRig rig(dir.Path() + "/");
    rig.Log.SetFileName(file);
    rig.Log.SetSizeLimitKB(1);
    rig.Log.SetEnabled(true);
    ASSERT_TRUE(rig.Log.Enabled()) << "the file itself is writable";
    rig.Log.WriteLine("one");
    rig.Log.WriteLine("two");
    EXPECT_TRUE(rig.Log.IsOpen());
    EXPECT_EQ(ReadWholeFile(file), old + "one\r\ntwo\r\n") << "no cut is possible there, nothing is lost";
    // Write permission returns so that the file inside can be deleted at the end of the test.
    ASSERT_EQ(chmod(dir.Path().c_str(), 0700), 0);
}

// A small tmpfs visible to this process only.
class TSmallFileSystem {
public:
    // Does not throw: each failing step leaves a reason and FMounted false, and the caller is
    // expected to check Mounted() and skip.
    explicit TSmallFileSystem(const std::string& folder) : FFolder(folder) {
        if (geteuid() != 0) {
            FReason = "needs root to mount a file system";
            return;
        }
        // A new namespace alone is not enough: where "/" is shared, the mount would still spread
        // to the rest of the system. Making the tree private first prevents that.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            FReason = std::string("no private mount namespace: ") + strerror(errno);
            return;
        }
        // 64 KB is sixteen blocks of 4 KB, small enough to fill at once.
        if (mkdir(folder.c_str(), 0700) != 0 || mount("none", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            FReason = std::string("cannot mount a tmpfs: ") + strerror(errno);
            return;
        }
        FMounted = true;
    }
    // Detaching works even while a file in it is still open. A test declares its TTempDir before
    // this object, so the unmount comes first and the folder can then be removed.
    ~TSmallFileSystem() {
        if (FMounted)
            umount2(FFolder.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;
    bool Mounted() const { return FMounted; }
    const std::string& Reason() const { return FReason; }
    // Call it before a log opens a file there: the kernel refuses to turn a file system read-only
    // while a file is open for writing.
    bool MakeReadOnly() {
        return mount("none", FFolder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }
    // Takes every free block: what is left is only the slack in the last block of each file.
    void Fill(const std::string& name) {
        // Returns nothing because ASSERT_GE needs a void function; a failure here ends Fill but
        // not the test that called it.
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'F');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        // Single bytes take whatever room a whole block no longer fitted into. The last write
        // fails and leaves the errno checked below.
        while (write(fd, block.data(), 1) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(fd);
    }

private:
    std::string FFolder;
    std::string FReason;
    bool FMounted = false;
};

TEST(HistoryLogFileSystem, ReadOnlyFileSystemMeansNoHistory) {
    TTempDir dir;
    TSmallFileSystem fs(dir.File("ro"));
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Reason();
    const std::string there = dir.File("ro/there.history");
    WriteWholeFile(there, "old\r\n");
    ASSERT_TRUE(fs.MakeReadOnly());
    EXPECT_TRUE(THistoryLog::IsUsableFileName(there));
    EXPECT_FALSE(THistoryLog::IsUsableFileName(dir.File("ro/new.history")));
    // One name exists and can be read, the other would have to be created. Both must leave the log
    // off, and the event logged afterwards must vanish without a trace.
    for (const std::string& name : {there, dir.File("ro/new.history")}) {
        TLogRig rig(dir.Path() + "/");
        rig.Log.SetFileName(name);
        rig.Log.SetEnabled(true);
        EXPECT_FALSE(rig.Log.Enabled()) << name;
        rig.Log.LogEvent("x", true);
    }
    EXPECT_EQ(ReadWholeFile(there), "old\r\n");
    EXPECT_FALSE(Exists(dir.File("ro/new.history")));
}

TEST(HistoryLogFileSystem, AFullDiskLosesTheNewLineButNeverTheOldHistory) {
    TTempDir dir;
    TSmallFileSystem fs(dir.File("full"));
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Reason();
    const std::string file = dir.File("full/h.history");
    // Five 4 KB blocks with 480 bytes of slack in the last; the kept part of a cut needs five blocks more.
    const std::string old = NumberedLines(20000);
    WriteWholeFile(file, old);
    TLogRig rig(dir.Path() + "/");
    rig.Log.SetFileName(file);
    // The limit is 15360 bytes and the file has 20000, so each line written below also calls for a
    // cut.
    rig.Log.SetSizeLimitKB(15);
    rig.Log.SetEnabled(true);
    ASSERT_TRUE(rig.Log.Enabled());
    // Filled after the log has opened its file. Of the sixteen blocks the history holds five,
    // which leaves eleven for the filler.
    fs.Fill(dir.File("full/filler"));

    // 98 letters and the line end make 100 bytes, which leaves 380 of the 480 bytes of slack.
    const std::string line(98, 'a');
    rig.Log.WriteLine(line); // fits the slack; the cut needs room for the kept part and fails
    EXPECT_EQ(ReadWholeFile(file), old + line + "\r\n");
    // The failed cut must also remove its temporary file, which would otherwise hold on to space
    // on a full disk.
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("full")))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".h.history.trim")) << entry.path();

    // 2002 bytes meet 380 free ones. A part left behind would have no line end and would run into
    // the next line written.
    rig.Log.WriteLine(std::string(2000, 'b')); // only part of it fits: none of it stays
    EXPECT_EQ(ReadWholeFile(file), old + line + "\r\n");
    EXPECT_TRUE(rig.Log.IsOpen());

    // The filler's descriptor is closed, so unlinking it frees its blocks at once. The same open
    // log must then recover without being switched off and on.
    ASSERT_EQ(unlink(dir.File("full/filler").c_str()), 0);
    rig.Log.WriteLine("room again");
    const std::string written = old + line + "\r\nroom again\r\n";
    // 20000 + 100 + 12 bytes are 20112, and 20112 / 1280 rounds down to 15 lines cut from the
    // front.
    const std::string expected = AfterCrLfLines(written, written.size() / 1280);
    EXPECT_EQ(ReadWholeFile(file).size(), expected.size());
    // Compared as a plain truth value so that a failure does not print two texts of 20 KB; the
    // size check above gives the first hint.
    EXPECT_TRUE(ReadWholeFile(file) == expected);
}

} // namespace
} // namespace murmex
