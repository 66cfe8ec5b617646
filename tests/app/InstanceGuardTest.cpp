// One chat per user, with real processes: the probe runs the guard as the chat's main() does, and the
// real murmex-chat shows that main() uses it.
#include "app/InstanceGuard.h"
#include "support/ChildProcess.h"
#include "support/PipedChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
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

// A folder the guard cannot trust lets the copy start unguarded, as when the lock cannot be had at all.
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
        TInstanceGuard first("chat", folder);
        TInstanceGuard second("chat", folder);
        EXPECT_FALSE(second.PrevInstanceRunning()) << folder;
        EXPECT_FALSE(first.Listen()) << folder;
    }
    EXPECT_FALSE(std::filesystem::exists(Run.File("murmex-chat.lock"))) << "nothing made through the link";
}

// Without $XDG_RUNTIME_DIR: a private folder in /tmp named by the user, made by the first copy; another user
// has their own. Runs in a child with a /tmp of its own, so the real one is never touched.
TEST(InstanceGuardFallback, PrivateTmpFolderPerUser) {
    const int code = test::RunInChild([] {
        if (!test::MountSmallTmpfs("/tmp", "64k"))
            return test::kCannotArrange;
        unsetenv("XDG_RUNTIME_DIR");
        const std::string folder = TInstanceGuard::DefaultFolder();
        if (folder != "/tmp/murmex-chat-" + std::to_string(geteuid()))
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

} // namespace
} // namespace murmex
