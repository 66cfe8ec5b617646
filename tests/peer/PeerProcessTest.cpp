// Several murmex-peer processes of one host chat on the loopback broadcast address.
#include "net/ChatDatagram.h"
#include "net/UdpTransport.h"
#include "support/PipedChild.h"
#include "support/TempDir.h"
#include "support/WireWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

// One peer with its own settings and history folder.
std::unique_ptr<test::TPipedChild> StartPeer(const std::string& home, const std::vector<std::string>& args,
                                             std::vector<std::pair<std::string, std::string>> env = {}) {
    // The home folder comes before the caller's arguments. Peers given different homes keep
    // separate settings, even when they run at the same time.
    std::vector<std::string> argv = {MURMEX_PEER_BINARY, "--home", home};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<test::TPipedChild>(argv, std::move(env));
}

// The port is the chat setting, not the number on the wire. All peers that are to meet in a test
// must be given the same one.
std::vector<std::string> PeerArgs(const char* nick, const char* gender, int port) {
    return {"--nick",          nick,     "--gender",          gender, "--broadcast",
            "127.255.255.255", "--port", std::to_string(port)};
}

// CLOCK_MONOTONIC is one clock for all processes of the machine, so a value taken here can be
// compared with the stamps a peer prints.
double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Gives the port base and a temporary folder to every test here. The factor 13 spreads the ports
// of test processes that run side by side; several tests add a small offset to it. FHome outlives
// the peers, which are local to the test bodies.
class PeerProcesses : public ::testing::Test {
protected:
    int Port() const { return 20000 + (getpid() * 13) % 20000; }
    test::TTempDir FHome;
};

TEST_F(PeerProcesses, ThreePeersRegisterAndChat) {
    auto alice = StartPeer(FHome.File("alice"), PeerArgs("Alice", "female", Port()));
    // Alice has to be ready before the others start, or she might miss their entering.
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    auto bob = StartPeer(FHome.File("bob"), PeerArgs("Bob", "male", Port()));
    auto carol = StartPeer(FHome.File("carol"), PeerArgs("Carol", "undefined", Port()));
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(carol->WaitFor({"\"state\":\"ready\""}));
    // Carol's entry is awaited before Alice speaks, so Alice already knows her.
    EXPECT_TRUE(alice->WaitFor({"<Carol> entering chat..."}));

    bob->Send("contacts");
    ASSERT_TRUE(bob->WaitFor({"\"event\":\"contacts\""}));
    // Bob's list must hold all three, himself included.
    for (const char* nick : {"\"Alice\"", "\"Bob\"", "\"Carol\""})
        EXPECT_NE(bob->LastMatch().find(nick), std::string::npos) << bob->LastMatch();
    // Asked, the state comes by its name, as when it changes.
    bob->Send("state");
    ASSERT_TRUE(bob->WaitFor({"\"state\""})) << bob->Output();
    EXPECT_EQ(bob->LastMatch(), "{\"event\":\"state\",\"state\":\"ready\"}");

    // Markup passes through as plain text. The single backslash typed here comes back doubled,
    // since JSON escapes it. Alice is among the receivers because her own message is shown to her
    // as well.
    alice->Send("say Hello, <b>everyone</b> \\ {}");
    for (auto* peer : {alice.get(), bob.get(), carol.get()})
        EXPECT_TRUE(
            peer->WaitFor({"\"kind\":\"chat\"", "\"nick\":\"Alice\"", "Hello, <b>everyone</b> \\\\ {}"}));

    // The text after the colon goes to the named peer only. Bob gets his own copy, marked as own,
    // in the private console.
    bob->Send("private Carol: only for Carol");
    EXPECT_TRUE(carol->WaitFor({"\"console\":\"private\"", "\"nick\":\"Bob\"", "only for Carol"}));
    EXPECT_TRUE(bob->WaitFor({"\"console\":\"private\"", "\"own\":true", "only for Carol"}));
    // That something did not arrive can be checked only after something later did. This message is
    // sent after the private one, so once Alice sees it, a stray copy for her should already be in
    // her output.
    alice->Send("say after the private one");
    ASSERT_TRUE(alice->WaitFor({"after the private one"}));
    EXPECT_EQ(alice->Output().find("only for Carol"), std::string::npos)
        << "Alice saw a private message for Carol";
}

// Two of ours on an English locale (code page 1252): every letter arrives, and each knows the other as ours.
TEST_F(PeerProcesses, OurPeersKnowEachOtherAndSeeEveryLetter) {
    auto alice = StartPeer(FHome.File("alice"), PeerArgs("Alice", "female", Port()));
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    auto bob = StartPeer(FHome.File("bob"), PeerArgs("Bob", "male", Port()));
    EXPECT_TRUE(bob->WaitFor({"\"event\":\"contact\"", "\"nick\":\"Alice\"", "\"ours\":true"}))
        << bob->Output();
    EXPECT_TRUE(alice->WaitFor({"\"event\":\"contact\"", "\"nick\":\"Bob\"", "\"ours\":true"}))
        << alice->Output();
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    // Code page 1252 has the letters of café but no Cyrillic, Greek, Chinese or emoji, so the text
    // can arrive whole only if it travels as more than code page bytes.
    const std::string mixed = "Привет Γειά 你好 😀 café";
    alice->Send("say " + mixed);
    EXPECT_TRUE(bob->WaitFor({"\"kind\":\"chat\"", "\"nick\":\"Alice\"", mixed})) << bob->Output();
    // The private path is checked apart from the chat, and in the other direction.
    bob->Send("private Alice: " + mixed);
    EXPECT_TRUE(alice->WaitFor({"\"console\":\"private\"", "\"nick\":\"Bob\"", mixed})) << alice->Output();
}

// Bob leaves because his input ends, Alice because of the quit command. In both cases a peer that
// stays must see the leaving line.
TEST_F(PeerProcesses, EndOfInputAndSigtermLeaveAndKeepTheSettings) {
    auto alice = StartPeer(FHome.File("alice"), PeerArgs("Alice", "female", Port() + 1));
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    auto bob = StartPeer(FHome.File("bob"), PeerArgs("Bob", "male", Port() + 1));
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(alice->WaitFor({"<Bob> entering chat..."}));

    bob->CloseInput();
    EXPECT_TRUE(alice->WaitFor({"<Bob> leaving chat..."}));
    // Waiting for the exit comes before reading the file, so the settings are examined only once
    // Bob can no longer write them. Exit code 0 shows that end of input is a normal way out.
    EXPECT_EQ(bob->Wait(), 0);
    std::string settings =
        test::ReadWholeFile(FHome.File("bob") + "/config/Quorvane Software/Murmex Chat.reg");
    // The settings are kept as .reg text, where a number is a dword with eight hex digits.
    // first_run at zero shows that the finished first start was saved.
    EXPECT_NE(settings.find("\"first_run\"=dword:00000000"), std::string::npos) << settings;

    auto carol = StartPeer(FHome.File("carol"), PeerArgs("Carol", "male", Port() + 1));
    ASSERT_TRUE(carol->WaitFor({"\"state\":\"ready\""}));
    // Alice must have seen Carol enter before she quits; otherwise Carol may not be there yet to
    // be told.
    ASSERT_TRUE(alice->WaitFor({"<Carol> entering chat..."}));
    alice->Send("quit");
    EXPECT_TRUE(carol->WaitFor({"<Alice> leaving chat..."}));
}

// A peer whose broadcasts never come back (an address nobody holds, in a namespace of its own with one
// veth pair) reports the self-test as a warning event; on the loopback segment it does not.
TEST_F(PeerProcesses, APeerThatDoesNotHearItselfWarns) {
    const std::string setup =
        "ip link set lo up && ip link add pv0 type veth peer name pv1"
        " && ip addr add 10.74.0.1/24 dev pv0 && ip link set pv0 up && ip link set pv1 up"
        " && exec \"$0\" \"$@\"";
    // A harmless program is run in a new namespace first. If that fails, for lack of rights for
    // example, the test is skipped rather than failed.
    test::TPipedChild probe({"/usr/bin/unshare", "-n", "/bin/true"});
    if (probe.Wait() != 0)
        GTEST_SKIP() << "no network namespace here";
    std::vector<std::string> argv = {"/usr/bin/unshare",
                                     "-n",
                                     "sh",
                                     "-c",
                                     setup,
                                     MURMEX_PEER_BINARY,
                                     "--home",
                                     FHome.File("lone"),
                                     "--nick",
                                     "Lone",
                                     "--broadcast",
                                     "10.74.0.7",
                                     "--port",
                                     std::to_string(Port() + 2)};
    // The peer on the loopback segment entered well before the lone one: its 2 s are over when the lone
    // one warns.
    auto heard = StartPeer(FHome.File("heard"), PeerArgs("Heard", "male", Port() + 3));
    // This must come before the lone peer is started: the absence of a warning means something
    // only when this peer's own test time has passed.
    ASSERT_TRUE(heard->WaitFor({"\"state\":\"ready\""}));
    test::TPipedChild lone(argv);
    EXPECT_TRUE(lone.WaitFor({"\"event\":\"warning\"", "\"kind\":\"self_test\"", "UDP port"}))
        << lone.Output();
    // The answer to contacts shows that the peer still works and brings its output up to date
    // before it is searched for the warning.
    heard->Send("contacts");
    ASSERT_TRUE(heard->WaitFor({"\"event\":\"contacts\""}));
    EXPECT_EQ(heard->Output().find("self_test"), std::string::npos) << heard->Output();
}

// A peer on a link without an address gets one while it runs: the routing socket wakes it, and once the
// change settled it reports the new address and refreshes its list.
TEST_F(PeerProcesses, AnAddressThatComesIsReportedAndRefreshes) {
    // Both ends of the pair are up but have no address, so only the loopback has one at first. The
    // peer can become ready all the same, because it broadcasts on the loopback.
    const std::string setup = "ip link set lo up && ip link add pw0 type veth peer name pw1"
                              " && ip link set pw0 up && ip link set pw1 up && exec \"$0\" \"$@\"";
    test::TPipedChild probe({"/usr/bin/unshare", "-n", "/bin/true"});
    if (probe.Wait() != 0)
        GTEST_SKIP() << "no network namespace here";
    test::TPipedChild roam({"/usr/bin/unshare", "-n", "sh", "-c", setup, MURMEX_PEER_BINARY, "--home",
                            FHome.File("roam"), "--nick", "Roam", "--broadcast", "127.255.255.255", "--port",
                            std::to_string(Port() + 4)});
    // The address is added only after the peer is ready, so that it comes as a change and not as
    // part of the start.
    ASSERT_TRUE(roam.WaitFor({"\"state\":\"ready\""})) << roam.Output();
    // nsenter enters the network of the process with this id. That is the peer's own network
    // because unshare and sh each replace themselves by exec, so the id of the started child stays
    // the same throughout.
    const std::string add =
        "nsenter -t " + std::to_string(roam.Pid()) + " -n ip addr add 10.75.0.2/24 dev pw0 2>/dev/null";
    ASSERT_EQ(std::system(add.c_str()), 0);
    EXPECT_TRUE(roam.WaitFor({"\"event\":\"network\"", "\"ip\":\"10.75.0.2\""})) << roam.Output();
    // The refresh shows as a second pass through interrogating and back to ready.
    EXPECT_TRUE(roam.WaitFor({"\"state\":\"interrogating\""})) << roam.Output();
    EXPECT_TRUE(roam.WaitFor({"\"state\":\"ready\""})) << roam.Output();
}

// An office of Russian Windows peers: a peer told code page 1251 under an English locale and one that takes
// it from a Russian locale send the same bytes, and each reads the other's Cyrillic as it was typed.
TEST_F(PeerProcesses, ACodePageChosenAndOneFromTheLocaleExchangeCyrillic) {
    const int port = Port() + 4;
    // The settings file has to lie in Olga's home before she starts, because a peer reads its code
    // page from there. The dword 000004e3 is 1251 in decimal. Her locale, C.UTF-8, does not name a
    // Russian code page, so 1251 can come only from the file.
    const std::string settings = FHome.File("olga") + "/config/Quorvane Software";
    std::filesystem::create_directories(settings);
    test::WriteWholeFile(settings + "/Murmex Chat.reg",
                         "Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvane Software\\Murmex Chat]\r\n"
                         "\"code_page\"=dword:000004e3\r\n");
    // The watcher is bound before any peer starts, so no datagram of theirs can pass it unseen.
    test::TWireWatch wire(WirePort(static_cast<std::uint32_t>(port)));
    ASSERT_TRUE(wire.Bound());
    auto olga = StartPeer(FHome.File("olga"), PeerArgs("Olga", "female", port), {{"LC_ALL", "C.UTF-8"}});
    auto boris = StartPeer(FHome.File("boris"), PeerArgs("Boris", "male", port), {{"LC_ALL", "ru_RU.UTF-8"}});
    ASSERT_TRUE(olga->WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(boris->WaitFor({"\"state\":\"ready\""}));

    // One row for each direction, so each peer is tested both as writer and as reader. In code
    // page 1251 every letter is one byte: the capital П that opens the first text is CF, and the ё
    // that ends it is B8.
    const struct {
        test::TPipedChild* From;
        const char* Nick;
        test::TPipedChild* To;
        const char* Text;   // UTF-8, as typed
        const char* OnWire; // code page 1251
    } rows[] = {
        {olga.get(), "Olga", boris.get(), "Привет, Борис! ё",
         "\xCF\xF0\xE8\xE2\xE5\xF2, \xC1\xEE\xF0\xE8\xF1! \xB8"},
        {boris.get(), "Boris", olga.get(), "Здравствуй, Ольга",
         "\xC7\xE4\xF0\xE0\xE2\xF1\xF2\xE2\xF3\xE9, \xCE\xEB\xFC\xE3\xE0"},
    };
    for (const auto& row : rows) {
        row.From->Send(std::string("say ") + row.Text);
        TChatDatagram datagram;
        ASSERT_TRUE(wire.WaitFor(mkConference, row.Nick, &datagram)) << row.Nick;
        // The raw bytes are compared before anything decodes them. Two peers that made the same
        // mistake would still understand each other, so the next check alone would not prove the
        // code page.
        EXPECT_EQ(GetText(datagram), row.OnWire) << row.Nick;
        EXPECT_TRUE(row.To->WaitFor({"\"kind\":\"chat\"", std::string("\"nick\":\"") + row.Nick + "\"",
                                     std::string("\"text\":\"") + row.Text + "\""}))
            << row.To->Output();
    }
}

// A lab reads thousands of peers late: each event then carries when it happened, on the machine's clock.
TEST_F(PeerProcesses, TimestampsDateEveryEventOnTheMonotonicClock) {
    // Taken before the start and again after the peer is ready, these two times enclose the stamps
    // that are checked.
    const double before = MonotonicSeconds();
    std::vector<std::string> args = PeerArgs("Tim", "male", Port() + 4);
    args.push_back("--timestamps");
    auto tim = StartPeer(FHome.File("tim"), args);
    ASSERT_TRUE(tim->WaitFor({"\"state\":\"ready\""}));
    const double after = MonotonicSeconds();
    std::istringstream lines(tim->Output());
    double last = before;
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // The search runs from the end, so the same text inside an earlier value of the event
        // would not be taken for the stamp.
        const std::size_t at = line.rfind(",\"monotonic\":");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_EQ(line.back(), '}') << line;
        // 13 is the length of the key with its comma, quotes and colon. stod stops at the closing
        // brace.
        const double stamp = std::stod(line.substr(at + 13));
        // last starts at the time before the launch and moves on with each line, so the stamps may
        // repeat but never go back.
        EXPECT_GE(stamp, last) << line;
        EXPECT_LE(stamp, after) << line;
        last = stamp;
    }
    // Without a minimum the loop would also pass on empty output.
    EXPECT_GE(count, 4);
}

// The nicks differ only in case, so this also shows that case does not make a nick free. The
// second peer is not ended by the clash: it asks for a nick, and the answer lets it register and
// enter under the new one.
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
    // Each inner list holds the parts that one event must contain: at least one, at most two,
    // since the test reads no more.
    std::vector<std::vector<std::string>> SeenByAlice; // in this order
    std::vector<std::vector<std::string>> SeenByBob;
};

// Takes port and folder from PeerProcesses and the row from the parameter interface, so each row
// runs with fresh peers and an empty folder.
class PeerChangeOfUser : public PeerProcesses, public ::testing::WithParamInterface<TChangeCase> {};

TEST_P(PeerChangeOfUser, LeavesWithTheOldAndRegistersTheNew) {
    const TChangeCase& row = GetParam();
    const int port = Port() + 3;
    auto alice = StartPeer(FHome.File("alice"), PeerArgs("Alice", "female", port));
    ASSERT_TRUE(alice->WaitFor({"\"state\":\"ready\""}));
    auto bob = StartPeer(FHome.File("bob"), PeerArgs("Bob", "male", port));
    ASSERT_TRUE(bob->WaitFor({"\"state\":\"ready\""}));
    // Alice has to know Bob under his old nick before he changes, or there would be no leaving for
    // her to see.
    ASSERT_TRUE(alice->WaitFor({"<Bob> entering chat..."}));
    bob->Send(row.Command);
    // A list with one part passes it twice, because the call is written for two. The repetition
    // demands nothing more.
    for (const auto& parts : row.SeenByAlice)
        EXPECT_TRUE(alice->WaitFor({parts[0], parts.size() > 1 ? parts[1] : parts[0]})) << alice->Output();
    for (const auto& parts : row.SeenByBob)
        EXPECT_TRUE(bob->WaitFor({parts[0], parts.size() > 1 ? parts[1] : parts[0]})) << bob->Output();
}

// NewGender keeps the nick, so Alice sees Bob removed and then entering again with gender 1.
// TakenNick uses other letter case than Alice: the old user has left by then, and Bob ends at the
// dialog, so no ready state is expected. The names go into the test names, where gtest allows no
// spaces.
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
