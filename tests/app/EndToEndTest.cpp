// Two murmex-chat windows and one headless murmex-peer chat on the loopback broadcast address: they
// register, see each other, exchange conference and private messages, and the history files keep them.
// Each chat is driven through its script input and leaves a picture of its window behind.
#include "persist/ConfigStore.h"
#include "platform/CodePageInUse.h"
#include "platform/Utf8.h"
#include "support/PipedChild.h"
#include "support/TempDir.h"
#include "ui/desktop/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace murmex {
namespace {

const std::string kChatBinary = MURMEX_CHAT_BINARY;

std::string PeerBinary() {
    const char* chosen = std::getenv("MURMEX_PEER_BINARY");
    return chosen != nullptr ? chosen : std::string(MURMEX_BINARY_DIR) + "/src/peer/murmex-peer";
}

bool Executable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

class EndToEndTest : public ::testing::Test {
protected:
    static int Port() { return 23000 + (getpid() * 11) % 20000; }

    // A user's earlier run: settings kept, not the first run, the nick stored, the loopback segment.
    std::string SeedChatHome(const std::string& nick) {
        const std::string home = Home.File(nick);
        mkdir(home.c_str(), 0700);
        mkdir((home + "/config").c_str(), 0700);
        mkdir((home + "/config/Quorvane Software").c_str(), 0700);
        // Its own runtime folder: with one chat per user, a shared one would stop the second window.
        mkdir((home + "/run").c_str(), 0700);
        TCodePageInUse codePage;
        TConfigStore config(home + "/config/Quorvane Software/Murmex Chat.reg", codePage);
        config.OpenKey(kSettingsKeyPath);
        config.LoadAll();
        config.SetBool(ciSaveSettings, true);
        config.SetBool(ciFirstRun, false);
        config.SetStr(ciUserName, Utf8ToUtf16(nick));
        config.SetStr(ciBroadcastIp, u"127.255.255.255");
        config.SetInt(ciUdpPort, Port());
        config.SetStr(ciHistoryFileName, Utf8ToUtf16(History(nick)));
        EXPECT_TRUE(config.SaveAll());
        return home;
    }
    std::string History(const std::string& nick) const { return Home.File(nick + ".history"); }
    std::string Picture(const std::string& nick) const {
        // Kept in the build tree, where a person can look at them after the run.
        const char* chosen = std::getenv("MURMEX_SCREENSHOT_DIR");
        const std::string folder =
            chosen != nullptr ? chosen : std::string(MURMEX_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(folder);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string name = "end-to-end-" + test + "-" + nick + ".png";
        std::replace(name.begin(), name.end(), '/', '-');
        return folder + "/" + name;
    }

    // On the offscreen platform, or on an X display when one is given.
    std::unique_ptr<test::TPipedChild> StartChat(const std::string& nick, const std::string& display = {}) {
        const std::string home = SeedChatHome(nick);
        return std::make_unique<test::TPipedChild>(
            std::vector<std::string>{kChatBinary},
            std::vector<std::pair<std::string, std::string>>{
                {"QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb"},
                {"DISPLAY", display},
                {"XDG_CONFIG_HOME", home + "/config"},
                {"XDG_DATA_HOME", home + "/data"},
                {"XDG_RUNTIME_DIR", home + "/run"},
                {"MURMEX_SCRIPT_INPUT", "1"}});
    }

    test::TTempDir Home;
};

TEST_F(EndToEndTest, TwoWindowsAndAHeadlessPeerChat) {
    if (!Executable(kChatBinary) || !Executable(PeerBinary()))
        GTEST_SKIP() << "murmex-chat or murmex-peer is not built";
    auto ann = StartChat("Ann");
    auto bob = StartChat("Bob");
    test::TPipedChild carol({PeerBinary(), "--home", Home.File("Carol"), "--nick", "Carol", "--gender",
                             "female", "--broadcast", "127.255.255.255", "--port", std::to_string(Port())},
                            {});

    ASSERT_TRUE(ann->AskUntil("state", {"state: ready"})) << ann->Output();
    ASSERT_TRUE(bob->AskUntil("state", {"state: ready"})) << bob->Output();
    ASSERT_TRUE(carol.WaitFor({"\"state\"", "ready"})) << carol.Output();
    for (test::TPipedChild* chat : {ann.get(), bob.get()})
        EXPECT_TRUE(chat->AskUntil("contacts", {"Ann", "Bob", "Carol"})) << chat->Output();
    EXPECT_TRUE(carol.AskUntil("contacts", {"\"Ann\"", "\"Bob\"", "\"Carol\""})) << carol.Output();

    ann->Send("type Hello from Ann's window");
    EXPECT_TRUE(carol.WaitFor({"\"nick\":\"Ann\"", "Hello from Ann's window"})) << carol.Output();
    bob->Send("page private");
    bob->Send("type Ann: a secret from Bob");
    carol.Send("say Carol greets everyone");
    carol.Send("private Bob: only for Bob");
    EXPECT_TRUE(carol.WaitFor({"Carol greets everyone"})) << carol.Output();

    // Give the windows' receive loops time to take everything in, then close them as a user would.
    for (test::TPipedChild* chat : {ann.get(), bob.get()})
        EXPECT_TRUE(chat->AskUntil("contacts", {"Carol"})) << chat->Output();
    for (auto [chat, nick] : {std::pair{ann.get(), "Ann"}, std::pair{bob.get(), "Bob"}}) {
        chat->Send("screenshot " + Picture(nick));
        EXPECT_TRUE(chat->WaitFor({"screenshot: " + Picture(nick)})) << chat->Output();
    }
    ann->Send("quit");
    EXPECT_EQ(ann->Wait(), 0) << ann->Output();
    EXPECT_TRUE(carol.WaitFor({"<Ann> leaving chat..."})) << carol.Output();
    bob->Send("quit");
    EXPECT_EQ(bob->Wait(), 0) << bob->Output();
    carol.Send("quit");

    const std::string annHistory = test::ReadWholeFile(History("Ann"));
    const std::string bobHistory = test::ReadWholeFile(History("Bob"));
    for (const std::string* history : {&annHistory, &bobHistory}) {
        EXPECT_NE(history->find("Hello from Ann's window"), std::string::npos) << *history;
        EXPECT_NE(history->find("Carol greets everyone"), std::string::npos) << *history;
        EXPECT_NE(history->find("Session finished"), std::string::npos) << *history;
    }
    EXPECT_NE(annHistory.find("(private) a secret from Bob"), std::string::npos) << annHistory;
    EXPECT_NE(bobHistory.find("a secret from Bob"), std::string::npos) << "the sender logs his own";
    EXPECT_NE(bobHistory.find("(private) only for Bob"), std::string::npos) << bobHistory;
    EXPECT_EQ(annHistory.find("only for Bob"), std::string::npos) << "private to Bob only";
    for (const char* nick : {"Ann", "Bob"}) {
        struct stat info {};
        EXPECT_EQ(stat(Picture(nick).c_str(), &info), 0) << Picture(nick);
        EXPECT_GT(info.st_size, 1000);
    }
}

struct TStopCase {
    const char* Name;
    int Signal;
};
// Named in test output by its signal, not by its bytes.
void PrintTo(const TStopCase& stop, std::ostream* out) {
    *out << stop.Name;
}

class EndToEndStopTest : public EndToEndTest, public ::testing::WithParamInterface<TStopCase> {};

// Being told to stop is a normal close: the others hear the leaving, the settings reach the disk.
TEST_P(EndToEndStopTest, SignalClosesLikeTheUser) {
    if (!Executable(kChatBinary) || !Executable(PeerBinary()))
        GTEST_SKIP() << "murmex-chat or murmex-peer is not built";
    test::TPipedChild carol({PeerBinary(), "--home", Home.File("Carol"), "--nick", "Carol", "--broadcast",
                             "127.255.255.255", "--port", std::to_string(Port())},
                            {});
    ASSERT_TRUE(carol.WaitFor({"\"state\"", "ready"})) << carol.Output();
    auto ann = StartChat("Ann");
    ASSERT_TRUE(ann->AskUntil("state", {"state: ready"})) << ann->Output();
    const std::string settings = Home.File("Ann") + "/config/Quorvane Software/Murmex Chat.reg";
    {
        TCodePageInUse codePage;
        TConfigStore seeded(settings, codePage);
        seeded.OpenKey(kSettingsKeyPath);
        seeded.LoadAll();
        ASSERT_EQ(seeded.GetStr(ciFontName), u"0");
    }
    ann->Signal(GetParam().Signal);
    EXPECT_EQ(ann->Wait(), 0) << ann->Output();
    EXPECT_TRUE(carol.WaitFor({"<Ann> leaving chat..."})) << carol.Output();
    TCodePageInUse codePage;
    TConfigStore stored(settings, codePage);
    stored.OpenKey(kSettingsKeyPath);
    stored.LoadAll();
    EXPECT_NE(stored.GetStr(ciFontName), u"0") << "the font of the run was written at the end";
    EXPECT_NE(test::ReadWholeFile(History("Ann")).find("Session finished"), std::string::npos);
    carol.Send("quit");
}

// The display going away without the desktop's logout (the X server ended or crashed) ends the chat as a
// close does: the others hear the leaving, the history ends, the settings reach the disk.
TEST_F(EndToEndTest, LostDisplayEndsLikeAClose) {
    if (!Executable(kChatBinary) || !Executable(PeerBinary()))
        GTEST_SKIP() << "murmex-chat or murmex-peer is not built";
    test::TXvfbServer xvfb;
    if (!xvfb.IsRunning())
        GTEST_SKIP() << "no Xvfb";
    test::TPipedChild carol({PeerBinary(), "--home", Home.File("Carol"), "--nick", "Carol", "--broadcast",
                             "127.255.255.255", "--port", std::to_string(Port())},
                            {});
    ASSERT_TRUE(carol.WaitFor({"\"state\"", "ready"})) << carol.Output();
    auto ann = StartChat("Ann", xvfb.Display());
    ASSERT_TRUE(ann->AskUntil("state", {"state: ready"})) << ann->Output();
    ASSERT_TRUE(carol.WaitFor({"<Ann> entering chat..."})) << carol.Output();
    xvfb.Kill();
    ann->Wait();
    EXPECT_TRUE(carol.WaitFor({"<Ann> leaving chat..."})) << carol.Output() << ann->Output();
    TCodePageInUse codePage;
    TConfigStore stored(Home.File("Ann") + "/config/Quorvane Software/Murmex Chat.reg", codePage);
    stored.OpenKey(kSettingsKeyPath);
    stored.LoadAll();
    EXPECT_NE(stored.GetStr(ciFontName), u"0") << "the font of the run was written at the end";
    const std::string history = test::ReadWholeFile(History("Ann"));
    const std::string last = "Session finished\r\n\r\n"; // the last line, and the blank line after it
    ASSERT_GE(history.size(), last.size()) << history;
    EXPECT_EQ(history.substr(history.size() - last.size()), last) << history;
    carol.Send("quit");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndToEndStopTest,
                         ::testing::Values(TStopCase{"Term", SIGTERM}, TStopCase{"Interrupt", SIGINT},
                                           TStopCase{"HangUp", SIGHUP}),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
