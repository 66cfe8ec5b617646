/*
 * Runs TRegistry against real files in temporary folders. OpenKey loads the .reg file and sorts it
 * into missing, loaded or bad, the write methods change values in memory, and Flush puts them on
 * disk. The tests hold it to two promises: a damaged file is kept under another name before a new
 * one takes its place, and a failed Flush leaves the old bytes alone. Cases that depend on
 * permissions or on a full disk run in a child process, which reports back by exit code.
 */
#include "platform/Registry.h"

#include "platform/RegFile.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

const char kKeyPath[] = "SOFTWARE\\Quorvane Software\\Murmex Chat";
const char kFullKey[] = "HKEY_CURRENT_USER\\SOFTWARE\\Quorvane Software\\Murmex Chat";

std::string Fixture(const std::string& name) {
    return test::ReadWholeFile(std::string(MURMEX_TEST_DATA) + "/reg/" + name);
}

// A dword is stored low byte first, so {1, 0, 0, 0} is 1. Tests that write 2 expect the same file
// with {2, 0, 0, 0}.
std::string GoodFile() {
    return FormatRegFile(kFullKey, {{"user_gender", kRegDword, {1, 0, 0, 0}}});
}

TEST(RegistryFile, FirstRunCreatesFoldersAndTheFile) {
    test::TTempDir dir;
    std::string path = dir.File("config/Quorvane Software/Murmex Chat.reg");
    TRegistry registry(path);
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    EXPECT_EQ(registry.FileState(), fsMissing);
    // A newly created key counts as modified before any value is written.
    EXPECT_TRUE(registry.Modified());
    EXPECT_TRUE(registry.WriteInteger("udp_port", 9567));
    EXPECT_TRUE(registry.WriteString("greeting", u"hi"));
    ASSERT_TRUE(registry.Flush());
    EXPECT_FALSE(registry.Modified());

    TRegistry again(path);
    // Key and value names match whatever their case. Passing false means the key must already be
    // there.
    ASSERT_TRUE(again.OpenKey("software\\quorvane software\\MURMEX CHAT", false));
    EXPECT_EQ(again.FileState(), fsLoaded);
    EXPECT_FALSE(again.Modified());
    std::int32_t port = 0;
    EXPECT_TRUE(again.ReadInteger("UDP_PORT", port));
    EXPECT_EQ(port, 9567);
    std::u16string greeting;
    EXPECT_TRUE(again.ReadString("greeting", greeting));
    EXPECT_EQ(greeting, u"hi");
    EXPECT_EQ(again.GetDataType("greeting"), rdString);
    // The size is in bytes and includes the terminating null: three UTF-16 units of two bytes.
    EXPECT_EQ(again.GetDataSize("greeting"), 6);
    EXPECT_EQ(again.GetDataSize("nothing"), -1);
    // Reading a dword as a string fails instead of converting it.
    EXPECT_FALSE(again.ReadString("udp_port", greeting));
    // Only our key is read; asking for another one without creating it fails.
    EXPECT_FALSE(again.OpenKey("SOFTWARE\\Other", false));
    // The failed OpenKey also closes the key that was open before, so the write and the flush
    // below have nothing to act on.
    EXPECT_FALSE(again.IsOpen());
    EXPECT_FALSE(again.WriteInteger("x", 1));
    EXPECT_FALSE(again.Flush());
}

TEST(RegistryFile, ReplacesTheFileInOneStepAndLeavesNoTemporaryFile) {
    test::TTempDir dir;
    std::string path = dir.File("Murmex Chat.reg");
    test::WriteWholeFile(path, GoodFile());
    TRegistry registry(path);
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    EXPECT_EQ(registry.FileState(), fsLoaded);
    // A reader holding the old file keeps seeing it whole: the new one was written aside and renamed over it.
    int old = open(path.c_str(), O_RDONLY);
    ASSERT_GE(old, 0);
    ASSERT_TRUE(registry.WriteInteger("user_gender", 2));
    ASSERT_TRUE(registry.Flush());
    // The descriptor still refers to the old file. Had Flush written in place, this read would
    // find the new value.
    std::string before(GoodFile().size(), '\0');
    EXPECT_EQ(pread(old, before.data(), before.size(), 0), static_cast<ssize_t>(before.size()));
    close(old);
    EXPECT_EQ(before, GoodFile());
    EXPECT_EQ(test::ReadWholeFile(path), FormatRegFile(kFullKey, {{"user_gender", kRegDword, {2, 0, 0, 0}}}));
    // The listing proves that the temporary file is gone after the rename.
    EXPECT_EQ(test::FolderListing(dir.Path()), "Murmex Chat.reg;");
}

// Renaming a new file over the link would turn it into a plain file and leave the target stale, so
// the new text has to reach the target.
TEST(RegistryFile, LinkedSettingsFileStaysALink) {
    test::TTempDir dir;
    std::string target = dir.File("dotfiles.reg");
    std::string path = dir.File("Murmex Chat.reg");
    test::WriteWholeFile(target, GoodFile());
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    TRegistry registry(path);
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    EXPECT_EQ(registry.FileState(), fsLoaded);
    ASSERT_TRUE(registry.WriteInteger("user_gender", 2));
    ASSERT_TRUE(registry.Flush());
    struct stat info {};
    // lstat looks at the link itself, where stat would report on the target.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(test::ReadWholeFile(target),
              FormatRegFile(kFullKey, {{"user_gender", kRegDword, {2, 0, 0, 0}}}));
}

TEST(RegistryFile, UnusableFilesAreKeptAsideAndReplaced) {
    // The garbage row gives its length because the text starts with a null byte and would
    // otherwise be empty. The last row is a byte order mark followed by half a UTF-16 unit.
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"garbage", std::string("\x00\x01\x02\xFF\xFE\x00garbage", 14)},
        {"truncated", Fixture("broken_truncated.reg")},
        {"odd UTF-16", "\xFF\xFEW"},
    };
    for (const auto& row : rows) {
        test::TTempDir dir;
        std::string path = dir.File("Murmex Chat.reg");
        test::WriteWholeFile(path, row.bytes);
        TRegistry registry(path);
        ASSERT_TRUE(registry.OpenKey(kKeyPath, true)) << row.what;
        EXPECT_EQ(registry.FileState(), fsBad) << row.what;
        EXPECT_TRUE(registry.Values().empty()) << row.what;
        // The bytes must survive unchanged under the new name, since this is the user's only copy.
        EXPECT_EQ(test::ReadWholeFile(registry.BadFilePath()), row.bytes) << row.what;
        EXPECT_TRUE(registry.Flush()) << row.what;
        // Even with no values the flushed file must parse, so the next start does not find a bad
        // file again.
        EXPECT_TRUE(ParseRegFile(test::ReadWholeFile(path), kFullKey).Parsed) << row.what;
    }
}

// Every bad file is kept under a name of its own; once all of them are taken, the next one stays in place
// and is never written over.
TEST(RegistryFile, EachBadFileIsKeptUpToTheBound) {
    test::TTempDir dir;
    std::string path = dir.File("Murmex Chat.reg");
    const char* const kept[] = {".bad", ".bad.1", ".bad.2", ".bad.3", ".bad.4"};
    // Ties the list of names to the constant, so raising the bound without adding a name here does
    // not compile.
    static_assert(std::size(kept) == kMaxBadFiles);
    // One round more than there are names: rounds 0 to 4 fill them and round 5 finds none left.
    for (int round = 0; round <= kMaxBadFiles; ++round) {
        const std::string broken = "broken " + std::to_string(round);
        test::WriteWholeFile(path, broken);
        TRegistry registry(path);
        ASSERT_TRUE(registry.OpenKey(kKeyPath, true)) << round;
        registry.WriteInteger("user_gender", 1);
        if (round < kMaxBadFiles) {
            EXPECT_EQ(registry.FileState(), fsBad) << round;
            EXPECT_EQ(registry.BadFilePath(), path + kept[round]);
            EXPECT_TRUE(registry.Flush()) << round;
        } else {
            EXPECT_EQ(registry.FileState(), fsBadKept);
            EXPECT_TRUE(registry.BadFilePath().empty());
            // Flushing here would destroy the one broken file that has no copy, so it is refused.
            EXPECT_FALSE(registry.Flush());
            EXPECT_EQ(registry.LastFlushFailure(), ffBadKept);
            EXPECT_EQ(test::ReadWholeFile(path), broken);
        }
    }
    // Checked after all rounds, so a later bad file that took an earlier one's name would show up.
    for (int round = 0; round < kMaxBadFiles; ++round)
        EXPECT_EQ(test::ReadWholeFile(path + kept[round]), "broken " + std::to_string(round));
}

// Only our own stale temporaries go: the settings file's name, ".tmp." and six random letters or digits,
// a regular file of this user, older than a live write could be.
TEST(RegistryFile, StaleTemporariesOfKilledWritesAreRemovedAtTheNextOpen) {
    enum TKind { kFile, kLink, kFolder };
    // Each kept row misses one condition: too recent, fewer than six characters, something after
    // them, a dash among them, another file's name, no temporary at all, or not a regular file.
    const struct {
        const char* name;
        TKind kind;
        bool old;
        bool removed;
    } rows[] = {
        {"Murmex Chat.reg.tmp.a1B2c3", kFile, true, true},
        {"Murmex Chat.reg.tmp.ZZZZZZ", kFile, true, true},
        {"Murmex Chat.reg.tmp.fresh1", kFile, false, false}, // a write that may be running now
        {"Murmex Chat.reg.tmp.abc", kFile, true, false},
        {"Murmex Chat.reg.tmp.a1B2c3.keep", kFile, true, false},
        {"Murmex Chat.reg.tmp.a1-2c3", kFile, true, false},
        {"Other.reg.tmp.a1B2c3", kFile, true, false},
        {"Murmex Chat.reg.bad", kFile, true, false},
        {"Murmex Chat.reg.tmp.link00", kLink, true, false},
        {"Murmex Chat.reg.tmp.dir000", kFolder, true, false},
    };
    test::TTempDir dir;
    std::string path = dir.File("Murmex Chat.reg");
    test::WriteWholeFile(path, GoodFile());
    test::WriteWholeFile(dir.File("target"), "kept");
    // Access and modification time, both 1000 seconds after the epoch, which is far older than any
    // running write.
    const timespec longAgo[2] = {{1000, 0}, {1000, 0}};
    for (const auto& row : rows) {
        std::string file = dir.File(row.name);
        int made = 0;
        if (row.kind == kFile)
            test::WriteWholeFile(file, std::string(1000, 'x'));
        else if (row.kind == kLink)
            made = symlink("target", file.c_str());
        else
            made = mkdir(file.c_str(), 0700);
        ASSERT_EQ(made, 0) << row.name;
        if (row.old) {
            // The flag sets the link's own time. Without it the target would be made old and the
            // link would stay new.
            ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), longAgo, AT_SYMLINK_NOFOLLOW), 0);
        }
    }
    TRegistry registry(path);
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    EXPECT_EQ(registry.FileState(), fsLoaded);
    for (const auto& row : rows) {
        struct stat info {};
        // lstat fails once the name is gone. It does not follow the link, so the link's own
        // presence is tested.
        EXPECT_EQ(lstat(dir.File(row.name).c_str(), &info) != 0, row.removed) << row.name;
    }
    // Cleaning up must not reach through the link to the file it points to.
    EXPECT_EQ(test::ReadWholeFile(dir.File("target")), "kept");
}

// The owner took away his own write permission: the file is read and never replaced, even by root.
TEST(RegistryFile, ReadOnlyFileIsReadButNotWritten) {
    test::TTempDir dir;
    std::string path = dir.File("Murmex Chat.reg");
    test::WriteWholeFile(path, GoodFile());
    // The folder stays writable, so a rename over the file would succeed, and root ignores these
    // bits altogether. The refusal therefore has to come from looking at the file's mode.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    TRegistry registry(path);
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    EXPECT_EQ(registry.FileState(), fsLoaded);
    ASSERT_TRUE(registry.WriteInteger("user_gender", 2));
    EXPECT_FALSE(registry.Flush());
    EXPECT_EQ(registry.LastFlushFailure(), ffReadOnly);
    // The new value stays pending in memory after the failure.
    EXPECT_TRUE(registry.Modified());
    EXPECT_EQ(test::ReadWholeFile(path), GoodFile());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(test::FolderListing(dir.Path()), "Murmex Chat.reg;");
}

TEST(RegistryFile, HugeFileIsRefusedUnread) {
    test::TTempDir dir;
    std::string path = dir.File("Murmex Chat.reg");
    test::WriteWholeFile(path, "Windows Registry Editor Version 5.00\n");
    // Extends the file to 100 MB without writing data. It starts with a proper header line, so its
    // size is what marks it as bad.
    ASSERT_EQ(truncate(path.c_str(), 100 * 1024 * 1024), 0);
    TRegistry registry(path);
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    EXPECT_EQ(registry.FileState(), fsBad);
    struct stat info {};
    ASSERT_EQ(stat(registry.BadFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 100 * 1024 * 1024);
}

// Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
// open would hang the program at start.
TEST(RegistryFile, FifoInPlaceOfTheFileDoesNotBlock) {
    test::TTempDir dir;
    std::string path = dir.File("Murmex Chat.reg");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    TRegistry registry(path);
    ASSERT_TRUE(registry.OpenKey(kKeyPath, true));
    EXPECT_EQ(registry.FileState(), fsBad);
    EXPECT_TRUE(registry.Flush());
}

// Exit codes of the child cases: 0 passed, others name the failed check.
TEST(RegistryFile, UnreadableFileIsKeptAside) {
    test::TTempDir dir;
    std::string path = dir.File("Murmex Chat.reg");
    test::WriteWholeFile(path, GoodFile());
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // Root could read the file despite mode 0, so the check needs a process without root's rights.
    // The exit code tells the parent which step failed.
    int code = test::RunInChild([&] {
        if (!test::BecomeUnprivileged({dir.Path(), path}))
            return test::kCannotArrange;
        TRegistry registry(path);
        if (!registry.OpenKey(kKeyPath, true))
            return 1;
        if (registry.FileState() != fsBad || !registry.Values().empty())
            return 2;
        registry.WriteInteger("user_gender", 0);
        return registry.Flush() ? 0 : 3;
    });
    if (code == test::kCannotArrange)
        GTEST_SKIP() << "cannot drop root privileges here";
    ASSERT_EQ(code, 0);
    EXPECT_EQ(test::ReadWholeFile(dir.File("Murmex Chat.reg.bad")), GoodFile());
}

TEST(RegistryFile, ReadOnlyFolderFailsTheWriteAndKeepsTheFile) {
    // The good file fails when the new one is to be written, with the system's EACCES. The bad one
    // is refused before any write is tried, so the error is 0.
    const struct {
        const char* what;
        std::string bytes;
        TRegFileState state;
        TRegFlushFailure failure;
        int error;
    } rows[] = {
        {"good file", GoodFile(), fsLoaded, ffWriteFailed, EACCES},
        {"bad file that cannot be moved aside", "garbage", fsBadKept, ffBadKept, 0},
    };
    for (const auto& row : rows) {
        test::TTempDir dir;
        std::string folder = dir.File("settings");
        std::string path = folder + "/Murmex Chat.reg";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        test::WriteWholeFile(path, row.bytes);
        int code = test::RunInChild([&] {
            if (!test::BecomeUnprivileged({dir.Path(), folder, path}))
                return test::kCannotArrange;
            // The folder can still be listed and entered, but no file in it can be created,
            // renamed or removed.
            if (chmod(folder.c_str(), 0500) != 0)
                return 1;
            TRegistry registry(path);
            if (!registry.OpenKey(kKeyPath, true) || registry.FileState() != row.state)
                return 2;
            registry.WriteInteger("user_gender", 2);
            if (registry.Flush())
                return 3;
            if (registry.LastFlushFailure() != row.failure || registry.LastFlushError() != row.error)
                return 5;
            return registry.Modified() ? 0 : 4;
        });
        if (code == test::kCannotArrange)
            GTEST_SKIP() << "cannot drop root privileges here";
        EXPECT_EQ(code, 0) << row.what;
        // Gives write permission back so that the folder's contents can be deleted again.
        chmod(folder.c_str(), 0700);
        EXPECT_EQ(test::ReadWholeFile(path), row.bytes) << row.what;
        EXPECT_EQ(test::FolderListing(folder), "Murmex Chat.reg;") << row.what;
    }
}

TEST(RegistryFile, FullFileSystemFailsTheWriteAndKeepsTheFile) {
    test::TTempDir dir;
    std::string folder = dir.File("small");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The small file system is mounted privately for the child, so the file has to be checked in
    // there as well.
    int code = test::RunInChild([&] {
        if (!test::MountSmallTmpfs(folder, "64k"))
            return test::kCannotArrange;
        std::string path = folder + "/Murmex Chat.reg";
        test::WriteWholeFile(path, GoodFile());
        // Fill what is left, then try to write a file larger than anything that could still fit.
        int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        std::string block(4096, 'x');
        // Writes until the file system takes nothing more and write fails.
        while (write(filler, block.data(), block.size()) > 0) {
        }
        close(filler);
        TRegistry registry(path);
        if (!registry.OpenKey(kKeyPath, true) || registry.FileState() != fsLoaded)
            return 1;
        // As hex text each byte takes about three characters, so the 8192 bytes grow to over
        // 24,000.
        std::vector<std::uint8_t> large(8192, 0xAB);
        registry.WriteBinaryData("large", large.data(), large.size());
        if (registry.Flush())
            return 2;
        if (test::ReadWholeFile(path) != GoodFile())
            return 3;
        // A half-written temporary file must be removed too, or it would go on taking up space on
        // a full disk.
        if (test::FolderListing(folder) != "Murmex Chat.reg;filler;")
            return 4;
        return 0;
    });
    if (code == test::kCannotArrange)
        GTEST_SKIP() << "no private mount namespace with tmpfs available (needs root)";
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace murmex
