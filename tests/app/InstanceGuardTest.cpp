// One chat per user, with real processes: the probe runs the guard as the chat's main() does, and the
// real murmex-chat shows that main() uses it.
#include "app/InstanceGuard.h"
#include "app/StartupFixture.h"
#include "lang/LangFormat.h"
#include "lang/TextIds.h"
#include "support/ChildProcess.h"
#include "support/PipedChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace murmex {
namespace {

const std::string kProbe = std::string(MURMEX_BINARY_DIR) + "/tests/ui/desktop/murmex_desktop_probe";
const std::string kChat = MURMEX_CHAT_BINARY;

class InstanceGuardTest : public ::testing::Test {
protected:
    std::unique_ptr<test::TPipedChild> Start(const std::string& binary = kProbe) {
        return std::make_unique<test::TPipedChild>(
            std::vector<std::string>{binary, "guard", Run.Path()},
            std::vector<std::pair<std::string, std::string>>{{"QT_QPA_PLATFORM", "offscreen"}});
    }
    // A second start must end by itself, with status 0 and its one line.
    void ExpectSecondStartEnds(const std::string& binary = kProbe) {
        auto second = Start(binary);
        EXPECT_TRUE(second->WaitFor({"already running"}, 5)) << second->Output();
        EXPECT_EQ(second->Wait(5), 0);
        EXPECT_EQ(second->Output(), "already running\n");
    }
    bool SocketExists() const {
        struct stat info {};
        return stat(Run.File("murmex-chat.socket").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
    }

    test::TTempDir Run;
};

TEST_F(InstanceGuardTest, SecondStartEndsAndTheFirstShowsItself) {
    auto first = Start();
    ASSERT_TRUE(first->WaitFor({"listening 1"})) << first->Output();
    for (const char* expected : {"show 1", "show 2"}) {
        ExpectSecondStartEnds();
        EXPECT_TRUE(first->WaitFor({expected})) << first->Output();
    }
    first->Send("quit");
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_FALSE(SocketExists()) << "a clean end takes its socket along";
}

TEST_F(InstanceGuardTest, AfterAKillTheNextStartRunsAndClearsTheStaleSocket) {
    auto crashed = Start();
    ASSERT_TRUE(crashed->WaitFor({"listening 1"})) << crashed->Output();
    crashed->Signal(SIGKILL);
    crashed->Wait();
    ASSERT_TRUE(SocketExists()) << "a killed copy leaves its socket behind";

    auto next = Start();
    ASSERT_TRUE(next->WaitFor({"listening 1"})) << next->Output();
    ExpectSecondStartEnds();
    EXPECT_TRUE(next->WaitFor({"show 1"})) << next->Output();
}

TEST_F(InstanceGuardTest, ARenamedCopyCannotRunAndDoesNotBringTheFirstBack) {
    const std::string renamed = Run.File("other-chat");
    std::filesystem::copy_file(kProbe, renamed);
    std::filesystem::permissions(renamed, std::filesystem::perms::owner_all);
    auto first = Start();
    ASSERT_TRUE(first->WaitFor({"listening 1"})) << first->Output();
    ExpectSecondStartEnds(renamed);
    // A copy under the first one's own name is heard; had the renamed one been, this would be "show 2".
    ExpectSecondStartEnds();
    EXPECT_TRUE(first->WaitFor({"show 1"})) << first->Output();
    first->Send("ping");
    EXPECT_TRUE(first->WaitFor({"echo ping"}));
    EXPECT_EQ(first->Output().find("show 2"), std::string::npos) << first->Output();
}

TEST_F(InstanceGuardTest, SomethingElseOnTheSocketIsIgnored) {
    auto first = Start();
    ASSERT_TRUE(first->WaitFor({"listening 1"})) << first->Output();
    // A name alone, another name, a flood without an end of line, another word.
    const std::string requests[] = {"show\n", "show murmex_desktop_probe2\n", std::string(9000, 'x'),
                                    "hello murmex_desktop_probe\n"};
    for (const std::string& request : requests) {
        test::TPipedChild client(
            {"/usr/bin/python3", "-c",
             "import socket,sys; s=socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); "
             "s.sendall(sys.argv[2].encode()); s.close()",
             Run.File("murmex-chat.socket"), request});
        EXPECT_EQ(client.Wait(), 0);
    }
    ExpectSecondStartEnds();
    EXPECT_TRUE(first->WaitFor({"show 1"})) << first->Output();
}

// Without a fallback folder, a folder the guard cannot trust lets the copy start unguarded, as when the lock
// cannot be had at all.
TEST_F(InstanceGuardTest, AFolderThatIsNotPrivateIsNotUsed) {
    const std::string link = Run.File("link");
    const std::string missing = Run.File("missing");
    const std::string foreign = Run.File("foreign");
    ASSERT_EQ(symlink(Run.Path().c_str(), link.c_str()), 0);
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    const bool canChown = geteuid() == 0 && chown(foreign.c_str(), 65534, 65534) == 0;
    for (const std::string& folder : {link, missing, foreign}) {
        if (folder == foreign && !canChown)
            continue;
        TInstanceGuard first("chat", {folder, false, {}});
        TInstanceGuard second("chat", {folder, false, {}});
        EXPECT_FALSE(second.PrevInstanceRunning()) << folder;
        EXPECT_FALSE(first.Listen()) << folder;
        EXPECT_EQ(first.Trust(), gtUnguarded) << folder;
        EXPECT_EQ(first.UntrustedPath(), folder);
    }
    EXPECT_FALSE(std::filesystem::exists(Run.File("murmex-chat.lock"))) << "nothing made through the link";
}

struct TUntrustedCase {
    const char* Name;
    bool NeedsRoot; // to make a file of another user
    // Arranges the runtime folder under base and returns the path the guard must refuse.
    std::function<std::string(const std::string& base, const std::string& runtime)> Arrange;
};

std::string Made(const std::string& folder, mode_t mode) {
    EXPECT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    EXPECT_EQ(chmod(folder.c_str(), mode), 0) << folder;
    return folder;
}

const TUntrustedCase kUntrusted[] = {
    {"ALink", false,
     [](const std::string& base, const std::string& runtime) {
         EXPECT_EQ(symlink(Made(base + "/real", 0700).c_str(), runtime.c_str()), 0);
         return runtime;
     }},
    {"AnotherUsersFolder", true,
     [](const std::string&, const std::string& runtime) {
         EXPECT_EQ(chown(Made(runtime, 0700).c_str(), 65534, 65534), 0);
         return runtime;
     }},
    {"AFolderOpenToOthers", false,
     [](const std::string&, const std::string& runtime) { return Made(runtime, 0777); }},
    {"AMissingFolder", false, [](const std::string&, const std::string& runtime) { return runtime; }},
    {"AnotherUsersLock", true,
     [](const std::string&, const std::string& runtime) {
         const std::string lock = Made(runtime, 0700) + "/murmex-chat.lock";
         test::WriteWholeFile(lock, "");
         EXPECT_EQ(chmod(lock.c_str(), 0666), 0);
         EXPECT_EQ(chown(lock.c_str(), 65534, 65534), 0);
         return lock;
     }},
    {"ALockThatIsALink", false,
     [](const std::string& base, const std::string& runtime) {
         const std::string lock = Made(runtime, 0700) + "/murmex-chat.lock";
         EXPECT_EQ(symlink((base + "/planted").c_str(), lock.c_str()), 0);
         return lock;
     }},
};

class InstanceGuardUntrusted : public ::testing::TestWithParam<TUntrustedCase> {};

// A runtime folder or lock the guard cannot trust is not used, and nothing is made in it: the lock goes to a
// folder of the user's own, made private, where it keeps a second copy out as the runtime folder would have.
TEST_P(InstanceGuardUntrusted, FallsBackToAPrivateFolderOfTheUsersOwn) {
    const TUntrustedCase& row = GetParam();
    if (row.NeedsRoot && geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    test::TTempDir base;
    const std::string runtime = base.File("runtime");
    const std::string untrusted = row.Arrange(base.Path(), runtime);
    const std::string before = test::FolderListing(base.Path());
    const TGuardFolders folders{runtime, false, base.File("cache/murmex-chat")};

    TInstanceGuard first("chat", folders);
    EXPECT_EQ(first.Trust(), gtFellBack);
    EXPECT_EQ(first.UntrustedPath(), untrusted);
    EXPECT_EQ(first.Folder(), folders.Fallback);
    EXPECT_FALSE(first.PrevInstanceRunning());
    struct stat info {};
    ASSERT_EQ(lstat(folders.Fallback.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_TRUE(first.Listen());

    TInstanceGuard second("chat", folders);
    EXPECT_TRUE(second.PrevInstanceRunning());
    EXPECT_EQ(second.Trust(), gtFellBack);
    // The runtime side is as it was: no lock made through a link or in another's folder, none taken over.
    EXPECT_EQ(test::FolderListing(base.Path()), "cache;" + before); // "cache" sorts first
    if (FolderExists(base.File("real"))) {
        EXPECT_EQ(test::FolderListing(base.File("real")), "");
    }
    EXPECT_FALSE(std::filesystem::exists(base.File("planted")));
    if (struct stat lock{}; lstat((runtime + "/murmex-chat.lock").c_str(), &lock) == 0) {
        EXPECT_TRUE(S_ISLNK(lock.st_mode) || lock.st_uid != geteuid());
    }
}

INSTANTIATE_TEST_SUITE_P(Places, InstanceGuardUntrusted, ::testing::ValuesIn(kUntrusted),
                         [](const auto& row) { return std::string(row.param.Name); });

// A fallback that cannot be trusted either leaves the copy unguarded; a trusted runtime folder needs none.
TEST_F(InstanceGuardTest, AnUntrustedFallbackIsNotUsedAndATrustedRuntimeNeedsNone) {
    const std::string link = Run.File("link");
    ASSERT_EQ(symlink(Run.Path().c_str(), link.c_str()), 0);
    TInstanceGuard unguarded("chat", {link, false, link});
    EXPECT_EQ(unguarded.Trust(), gtUnguarded);
    EXPECT_EQ(unguarded.UntrustedPath(), link);
    EXPECT_FALSE(TInstanceGuard("chat", {link, false, link}).PrevInstanceRunning());
    EXPECT_FALSE(unguarded.Listen());

    const std::string fallback = Run.File("cache/murmex-chat");
    TInstanceGuard trusted("chat", {Run.Path(), false, fallback});
    EXPECT_EQ(trusted.Trust(), gtTrusted);
    EXPECT_EQ(trusted.UntrustedPath(), "");
    EXPECT_EQ(trusted.Folder(), Run.Path());
    EXPECT_TRUE(TInstanceGuard("chat", {Run.Path(), false, fallback}).PrevInstanceRunning());
    EXPECT_FALSE(std::filesystem::exists(fallback));
}

// Without $XDG_RUNTIME_DIR: a private folder in /tmp named by the user, made by the first copy; another user
// has their own. Runs in a child with a /tmp of its own, so the real one is never touched.
TEST(InstanceGuardFallback, PrivateTmpFolderPerUser) {
    const int code = test::RunInChild([] {
        if (!test::MountSmallTmpfs("/tmp", "64k"))
            return test::kCannotArrange;
        unsetenv("XDG_RUNTIME_DIR");
        const TGuardFolders folders = TInstanceGuard::DefaultFolders();
        const std::string folder = folders.Runtime;
        if (folder != "/tmp/murmex-chat-" + std::to_string(geteuid()) || !folders.MakeRuntime)
            return 1;
        TInstanceGuard mine("chat");
        struct stat info {};
        if (mine.PrevInstanceRunning() || lstat(folder.c_str(), &info) != 0 || (info.st_mode & 0777) != 0700)
            return 2;
        if (!TInstanceGuard("chat").PrevInstanceRunning())
            return 3; // the same user: held
        if (geteuid() != 0)
            return 0;
        // A folder planted under another user's name is refused, not used.
        const std::string planted = "/tmp/murmex-chat-65534";
        if (mkdir(planted.c_str(), 0777) != 0 || chown(planted.c_str(), 0, 0) != 0)
            return 4;
        if (!test::BecomeUnprivileged({}))
            return test::kCannotArrange;
        if (TInstanceGuard("chat").PrevInstanceRunning())
            return 5;
        return lstat((planted + "/murmex-chat.lock").c_str(), &info) == 0 ? 6 : 0;
    });
    if (code == test::kCannotArrange)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(code, 0);
}

TEST(InstanceGuardFallback, AnotherUserRunsTheirOwnCopy) {
    const int code = test::RunInChild([] {
        if (geteuid() != 0 || !test::MountSmallTmpfs("/tmp", "64k"))
            return test::kCannotArrange;
        unsetenv("XDG_RUNTIME_DIR");
        TInstanceGuard root("chat");
        if (root.PrevInstanceRunning())
            return 1;
        if (!test::BecomeUnprivileged({}))
            return test::kCannotArrange;
        TInstanceGuard other("chat");
        return other.PrevInstanceRunning() ? 2 : 0;
    });
    if (code == test::kCannotArrange)
        GTEST_SKIP() << "needs root and a private mount namespace";
    EXPECT_EQ(code, 0);
}

// Without $XDG_RUNTIME_DIR, a /tmp folder planted in the user's name (a link, or another user's folder) sends
// the lock to the user's cache folder: $XDG_CACHE_HOME, else ~/.cache. Every copy goes there alike, so the
// guard holds. Runs in a child with a /tmp of its own.
TEST(InstanceGuardFallback, APlantedTmpFolderSendsTheLockToTheCacheFolder) {
    const int code = test::RunInChild([] {
        if (!test::MountSmallTmpfs("/tmp", "64k"))
            return test::kCannotArrange;
        unsetenv("XDG_RUNTIME_DIR");
        setenv("XDG_CACHE_HOME", "/tmp/cache", 1);
        const std::string planted = "/tmp/murmex-chat-" + std::to_string(geteuid());
        if (mkdir("/tmp/elsewhere", 0700) != 0 || symlink("/tmp/elsewhere", planted.c_str()) != 0)
            return 1;
        TInstanceGuard first("chat");
        if (first.Trust() != gtFellBack || first.UntrustedPath() != planted ||
            first.Folder() != "/tmp/cache/murmex-chat" || first.PrevInstanceRunning())
            return 2;
        if (test::FolderListing("/tmp/elsewhere") != "")
            return 3;
        if (geteuid() == 0) {
            // Another user's folder in its place: refused the same way, and the first copy's lock is found.
            if (unlink(planted.c_str()) != 0 || mkdir(planted.c_str(), 0700) != 0 ||
                chown(planted.c_str(), 65534, 65534) != 0)
                return 4;
            TInstanceGuard second("chat");
            if (second.Trust() != gtFellBack || !second.PrevInstanceRunning())
                return 5;
        }
        unsetenv("XDG_CACHE_HOME");
        setenv("HOME", "/tmp/home", 1);
        return TInstanceGuard::DefaultFolders().Fallback == "/tmp/home/.cache/murmex-chat" ? 0 : 6;
    });
    if (code == test::kCannotArrange)
        GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(code, 0);
}

// The program says what the guard could not trust: on standard error, and in the Conference console.
class InstanceGuardReportTest : public StartupFixture {};

TEST_F(InstanceGuardReportTest, WhatTheGuardDidNotTrustIsSaid) {
    test::TTempDir run;
    const std::string link = run.File("link");
    ASSERT_EQ(symlink(run.Path().c_str(), link.c_str()), 0);
    const struct {
        TGuardFolders Folders;
        int Text; // 0: nothing is said
    } rows[] = {
        {{link, false, run.File("cache/murmex-chat")}, kTextGuardFellBack},
        {{link, false, link}, kTextGuardOff},
        {{run.File("own"), true, link}, 0},
    };
    SeedSettings(false, true, u"Ann");
    for (const auto& row : rows) {
        TInstanceGuard guard("chat", row.Folders);
        Program.reset();
        Start();
        testing::internal::CaptureStderr();
        Program->ReportInstanceGuard(guard);
        const std::string err = testing::internal::GetCapturedStderr();
        ShowAndSettle();
        const QString conference = Lines(Form->Console(TConsole::Conference)).join('\n');
        if (row.Text == 0) {
            EXPECT_EQ(err, "");
            EXPECT_FALSE(conference.contains(QStringLiteral("lock"))) << conference.toStdString();
            continue;
        }
        const std::u16string line = FormatLangTextOrRaw(Program->Session().Text(row.Text), Utf8ToUtf16(link));
        EXPECT_NE(line.find(u"cannot be trusted with the chat's lock"), std::u16string::npos);
        EXPECT_EQ(err, Utf16ToUtf8(line) + "\n");
        EXPECT_TRUE(Lines(Form->Console(TConsole::Conference)).contains(QString::fromStdU16String(line)))
            << conference.toStdString();
    }
}

// The real program: main() asks the guard before anything else.
TEST_F(InstanceGuardTest, TheChatItselfRunsOnce) {
    if (access(kChat.c_str(), X_OK) != 0)
        GTEST_SKIP() << "murmex-chat is not built";
    const std::vector<std::pair<std::string, std::string>> env{{"QT_QPA_PLATFORM", "offscreen"},
                                                               {"XDG_RUNTIME_DIR", Run.Path()},
                                                               {"XDG_CONFIG_HOME", Run.File("config")},
                                                               {"XDG_DATA_HOME", Run.File("data")},
                                                               {"MURMEX_SCRIPT_INPUT", "1"}};
    test::TPipedChild first({kChat}, env);
    ASSERT_TRUE(first.AskUntil("state", {"state:"})) << first.Output();
    test::TPipedChild second({kChat}, env);
    EXPECT_EQ(second.Wait(5), 0);
    EXPECT_EQ(second.Output(), "Murmex Chat is already running.\n");
    EXPECT_TRUE(first.AskUntil("state", {"state:"})) << "the first copy runs on";
}

// The real program with a runtime folder it cannot trust (here a link): it says so on standard error, and a
// folder in the user's cache folder keeps a second copy from running all the same.
TEST_F(InstanceGuardTest, TheChatItselfFallsBackToTheCacheFolderAndSaysSo) {
    if (access(kChat.c_str(), X_OK) != 0)
        GTEST_SKIP() << "murmex-chat is not built";
    const std::string link = Run.File("runtime");
    ASSERT_EQ(symlink(Run.Path().c_str(), link.c_str()), 0);
    const std::vector<std::pair<std::string, std::string>> env{
        {"QT_QPA_PLATFORM", "offscreen"},      {"XDG_RUNTIME_DIR", link},
        {"XDG_CACHE_HOME", Run.File("cache")}, {"XDG_CONFIG_HOME", Run.File("config")},
        {"XDG_DATA_HOME", Run.File("data")},   {"MURMEX_SCRIPT_INPUT", "1"}};
    // Standard error joins standard output, where the test reads.
    const std::vector<std::string> chat{"/bin/sh", "-c", "exec \"$0\" 2>&1", kChat};
    test::TPipedChild first(chat, env);
    EXPECT_TRUE(first.WaitFor({link, "cannot be trusted with the chat's lock", "cache folder"}))
        << first.Output();
    ASSERT_TRUE(first.AskUntil("state", {"state:"})) << first.Output();
    struct stat info {};
    ASSERT_EQ(lstat(Run.File("cache/murmex-chat").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(std::filesystem::exists(Run.File("murmex-chat.lock"))) << "nothing made through the link";
    test::TPipedChild second(chat, env);
    EXPECT_EQ(second.Wait(5), 0);
    EXPECT_NE(second.Output().find("Murmex Chat is already running.\n"), std::string::npos)
        << second.Output();
    EXPECT_TRUE(first.AskUntil("state", {"state:"})) << "the first copy runs on";
}

} // namespace
} // namespace murmex
