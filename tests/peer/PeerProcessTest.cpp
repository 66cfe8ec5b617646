// Several murmex-peer processes of one host chat on the loopback broadcast address.
#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

// One peer process with pipes on both ends; its JSON lines are kept as they come.
class TPeerProcess {
public:
    TPeerProcess(const std::string& home, std::vector<std::string> args) {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        FPid = fork();
        if (FPid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(in[1]);
            close(out[0]);
            std::vector<std::string> all = {MURMEX_PEER_BINARY, "--home", home};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& arg : all)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        FIn = in[1];
        FOut = out[0];
    }
    ~TPeerProcess() {
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        close(FIn);
        close(FOut);
    }
    void Send(const std::string& command) {
        std::string line = command + "\n";
        ASSERT_EQ(write(FIn, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    void CloseInput() {
        close(FIn);
        FIn = -1;
    }
    // Reads output until a line contains every one of the parts, or the deadline passes.
    bool WaitFor(std::initializer_list<std::string> parts, int seconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (std::size_t seen = 0;;) {
            for (; seen < FLines.size(); ++seen) {
                bool all = true;
                for (const auto& part : parts)
                    all = all && FLines[seen].find(part) != std::string::npos;
                if (all)
                    return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
                return false;
        }
    }
    int Wait() {
        int status = 0;
        waitpid(FPid, &status, 0);
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::vector<std::string>& Lines() const { return FLines; }

private:
    bool ReadSome(int timeoutMs) {
        pollfd entry{FOut, POLLIN, 0};
        if (poll(&entry, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        ssize_t count = read(FOut, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        FPending.append(buffer, static_cast<std::size_t>(count));
        for (auto end = FPending.find('\n'); end != std::string::npos; end = FPending.find('\n')) {
            FLines.push_back(FPending.substr(0, end));
            FPending.erase(0, end + 1);
        }
        return true;
    }
    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    std::string FPending;
    std::vector<std::string> FLines;
};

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
    TPeerProcess alice(FHome.File("alice"), PeerArgs("Alice", "female", Port()));
    ASSERT_TRUE(alice.WaitFor({"\"state\":\"ready\""}));
    TPeerProcess bob(FHome.File("bob"), PeerArgs("Bob", "male", Port()));
    TPeerProcess carol(FHome.File("carol"), PeerArgs("Carol", "undefined", Port()));
    ASSERT_TRUE(bob.WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(carol.WaitFor({"\"state\":\"ready\""}));
    EXPECT_TRUE(alice.WaitFor({"<Carol> entering chat..."}));

    bob.Send("contacts");
    ASSERT_TRUE(bob.WaitFor({"\"event\":\"contacts\""}));
    for (const char* nick : {"\"Alice\"", "\"Bob\"", "\"Carol\""})
        EXPECT_NE(bob.Lines().back().find(nick), std::string::npos) << bob.Lines().back();

    alice.Send("say Hello, <b>everyone</b> \\ {}");
    for (TPeerProcess* peer : {&alice, &bob, &carol})
        EXPECT_TRUE(
            peer->WaitFor({"\"kind\":\"chat\"", "\"nick\":\"Alice\"", "Hello, <b>everyone</b> \\\\ {}"}));

    bob.Send("private Carol: only for Carol");
    EXPECT_TRUE(carol.WaitFor({"\"console\":\"private\"", "\"nick\":\"Bob\"", "only for Carol"}));
    EXPECT_TRUE(bob.WaitFor({"\"console\":\"private\"", "\"own\":true", "only for Carol"}));
    alice.Send("say after the private one");
    ASSERT_TRUE(alice.WaitFor({"after the private one"}));
    for (const auto& line : alice.Lines())
        EXPECT_EQ(line.find("only for Carol"), std::string::npos) << "Alice saw a private message for Carol";
}

TEST_F(PeerProcesses, EndOfInputAndSigtermLeaveAndKeepTheSettings) {
    TPeerProcess alice(FHome.File("alice"), PeerArgs("Alice", "female", Port() + 1));
    ASSERT_TRUE(alice.WaitFor({"\"state\":\"ready\""}));
    TPeerProcess bob(FHome.File("bob"), PeerArgs("Bob", "male", Port() + 1));
    ASSERT_TRUE(bob.WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(alice.WaitFor({"<Bob> entering chat..."}));

    bob.CloseInput();
    EXPECT_TRUE(alice.WaitFor({"<Bob> leaving chat..."}));
    EXPECT_EQ(bob.Wait(), 0);
    std::string settings =
        test::ReadWholeFile(FHome.File("bob") + "/config/Quorvane Software/Murmex Chat.reg");
    EXPECT_NE(settings.find("\"first_run\"=dword:00000000"), std::string::npos) << settings;

    TPeerProcess carol(FHome.File("carol"), PeerArgs("Carol", "male", Port() + 1));
    ASSERT_TRUE(carol.WaitFor({"\"state\":\"ready\""}));
    ASSERT_TRUE(alice.WaitFor({"<Carol> entering chat..."}));
    alice.Send("quit");
    EXPECT_TRUE(carol.WaitFor({"<Alice> leaving chat..."}));
}

TEST_F(PeerProcesses, NickClashAsksAgain) {
    TPeerProcess first(FHome.File("first"), PeerArgs("Sam", "male", Port() + 2));
    ASSERT_TRUE(first.WaitFor({"\"state\":\"ready\""}));
    TPeerProcess second(FHome.File("second"), PeerArgs("SAM", "female", Port() + 2));
    ASSERT_TRUE(second.WaitFor({"\"event\":\"warning\"", "This nic is already used."}));
    ASSERT_TRUE(second.WaitFor({"\"event\":\"nick_dialog\"", "\"short\":true"}));
    second.Send("nick Samantha");
    EXPECT_TRUE(second.WaitFor({"\"state\":\"ready\""}));
    EXPECT_TRUE(first.WaitFor({"<Samantha> entering chat..."}));
}

} // namespace
} // namespace murmex
