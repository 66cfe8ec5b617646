// Several murmex-peer processes of one host chat on the loopback broadcast address.
#include "support/PipedChild.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

// One peer with its own settings and history folder.
std::unique_ptr<test::TPipedChild> StartPeer(const std::string& home, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {MURMEX_PEER_BINARY, "--home", home};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<test::TPipedChild>(argv);
}

std::vector<std::string> PeerArgs(const char* nick, const char* gender, int port) {
    return {"--nick",          nick,     "--gender",          gender, "--broadcast",
            "127.255.255.255", "--port", std::to_string(port)};
}

class PeerProcesses : public ::testing::Test {
protected:
    int Port() const { return 20000 + (getpid() * 13) % 20000; }
    test::TTempDir FHome;
};

TEST_F(PeerProcesses, ThreePeersRegisterAndChat) {
    auto alice = StartPeer(FHome.File("alice"), PeerArgs("Alice", "female", Port()));
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    auto bob = StartPeer(FHome.File("bob"), PeerArgs("Bob", "male", Port()));
    auto carol = StartPeer(FHome.File("carol"), PeerArgs("Carol", "undefined", Port()));
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(carol->WaitFor({"\"state\":\"ready\""}));
    EXPECT_TRUE(alice->WaitFor({"<Carol> entering chat..."}));

    bob->Send("contacts");
    ASSERT_TRUE(bob->WaitFor({"\"event\":\"contacts\""}));
    for (const char* nick : {"\"Alice\"", "\"Bob\"", "\"Carol\""})
        EXPECT_NE(bob->LastMatch().find(nick), std::string::npos) << bob->LastMatch();

    alice->Send("say Hello, <b>everyone</b> \\ {}");
    for (auto* peer : {alice.get(), bob.get(), carol.get()})
        EXPECT_TRUE(
            peer->WaitFor({"\"kind\":\"chat\"", "\"nick\":\"Alice\"", "Hello, <b>everyone</b> \\\\ {}"}));

    bob->Send("private Carol: only for Carol");
    EXPECT_TRUE(carol->WaitFor({"\"console\":\"private\"", "\"nick\":\"Bob\"", "only for Carol"}));
    EXPECT_TRUE(bob->WaitFor({"\"console\":\"private\"", "\"own\":true", "only for Carol"}));
    alice->Send("say after the private one");
    ASSERT_TRUE(alice->WaitFor({"after the private one"}));
    EXPECT_EQ(alice->Output().find("only for Carol"), std::string::npos)
        << "Alice saw a private message for Carol";
}

TEST_F(PeerProcesses, EndOfInputAndSigtermLeaveAndKeepTheSettings) {
    auto alice = StartPeer(FHome.File("alice"), PeerArgs("Alice", "female", Port() + 1));
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    auto bob = StartPeer(FHome.File("bob"), PeerArgs("Bob", "male", Port() + 1));
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(alice->WaitFor({"<Bob> entering chat..."}));

    bob->CloseInput();
    EXPECT_TRUE(alice->WaitFor({"<Bob> leaving chat..."}));
    EXPECT_EQ(bob->Wait(), 0);
    std::string settings =
        test::ReadWholeFile(FHome.File("bob") + "/config/Quorvane Software/Murmex Chat.reg");
    EXPECT_NE(settings.find("\"first_run\"=dword:00000000"), std::string::npos) << settings;

    auto carol = StartPeer(FHome.File("carol"), PeerArgs("Carol", "male", Port() + 1));
    ASSERT_TRUE(carol->WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(alice->WaitFor({"<Carol> entering chat..."}));
    alice->Send("quit");
    EXPECT_TRUE(carol->WaitFor({"<Alice> leaving chat..."}));
}

TEST_F(PeerProcesses, NickClashAsksAgain) {
    auto first = StartPeer(FHome.File("first"), PeerArgs("Sam", "male", Port() + 2));
    ASSERT_TRUE(first->WaitFor({"\"state\":\"ready\""}));
    auto second = StartPeer(FHome.File("second"), PeerArgs("SAM", "female", Port() + 2));
    ASSERT_TRUE(second->WaitFor({"\"event\":\"warning\"", "This nic is already used."}));
    ASSERT_TRUE(second->WaitFor({"\"event\":\"nick_dialog\"", "\"short\":true"}));
    second->Send("nick Samantha");
    EXPECT_TRUE(second->WaitFor({"\"state\":\"ready\""}));
    EXPECT_TRUE(first->WaitFor({"<Samantha> entering chat..."}));
}

// A nick or gender command in the chat is the change of user: the others see the old user leave and the new
// one enter, and a nick that is taken brings the clash and the dialog as at the start.
struct TChangeCase {
    const char* Name;
    const char* Command;
    std::vector<std::vector<std::string>> SeenByAlice; // in this order
    std::vector<std::vector<std::string>> SeenByBob;
};

class PeerChangeOfUser : public PeerProcesses, public ::testing::WithParamInterface<TChangeCase> {};

TEST_P(PeerChangeOfUser, LeavesWithTheOldAndRegistersTheNew) {
    const TChangeCase& row = GetParam();
    const int port = Port() + 3;
    auto alice = StartPeer(FHome.File("alice"), PeerArgs("Alice", "female", port));
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    auto bob = StartPeer(FHome.File("bob"), PeerArgs("Bob", "male", port));
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(alice->WaitFor({"<Bob> entering chat..."}));
    bob->Send(row.Command);
    for (const auto& parts : row.SeenByAlice)
        EXPECT_TRUE(alice->WaitFor({parts[0], parts.size() > 1 ? parts[1] : parts[0]})) << alice->Output();
    for (const auto& parts : row.SeenByBob)
        EXPECT_TRUE(bob->WaitFor({parts[0], parts.size() > 1 ? parts[1] : parts[0]})) << bob->Output();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PeerChangeOfUser,
    ::testing::Values(TChangeCase{"NewNick",
                                  "nick Bobby",
                                  {{"<Bob> leaving chat..."}, {"<Bobby> entering chat..."}},
                                  {{"\"state\":\"registering\""}, {"\"state\":\"ready\""}}},
                      TChangeCase{"NewGender",
                                  "gender female",
                                  {{"\"action\":\"removed\"", "\"nick\":\"Bob\""},
                                   {"\"nick\":\"Bob\"", "\"gender\":1"},
                                   {"<Bob> entering chat..."}},
                                  {{"\"state\":\"registering\""}, {"\"state\":\"ready\""}}},
                      TChangeCase{"TakenNick",
                                  "nick ALICE",
                                  {{"<Bob> leaving chat..."}},
                                  {{"\"event\":\"warning\"", "This nic is already used."},
                                   {"\"event\":\"nick_dialog\"", "\"short\":true"}}}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
