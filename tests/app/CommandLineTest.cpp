// Both programs answer --help, --version and a mistake on their command line at once, without a display,
// and without touching the user's folders or the network.
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

// Runs each program as a child process with a bare environment and compares its exit status, both
// output streams and the files it leaves with a table row. Cases builds the rows for the binaries
// this build names, and RunProgram starts one of them with its output sent to files in a temporary
// folder. The test reads those files after the child has ended, then lists the folder to show that
// nothing else was written.
struct TCommandLineCase {
    const char* Name;
    const char* Binary;
    // Without the program name, which RunProgram puts in front.
    std::vector<std::string> Args;
    int Status;
    std::string Stdout; // a part the standard output holds; empty: the output must be empty
    std::string Stderr; // likewise for standard error
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const TCommandLineCase& test, std::ostream* os) {
    *os << test.Name;
}

std::string Version() {
    return std::to_string(MURMEX_VERSION_MAJOR) + "." + std::to_string(MURMEX_VERSION_MINOR) + "." +
           std::to_string(MURMEX_VERSION_RELEASE) + "." + std::to_string(MURMEX_VERSION_BUILD);
}

// Runs the program with no display, stdin from /dev/null and every per-user folder inside home.
int RunProgram(const TCommandLineCase& test, const test::TTempDir& home) {
    return test::RunInChild([&] {
        // The test run sits in a namespace of its own already; one more keeps a runaway start off the
        // network.
        [[maybe_unused]] int isolated = unshare(CLONE_NEWNET);
        int in = open("/dev/null", O_RDONLY);
        int out = open(home.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(home.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The redirections must be in place before execve, which keeps descriptors 0, 1 and 2 open
        // for the program. If one fails, the program is not run at all.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            return test::kCannotArrange;
        // This list replaces the inherited environment, so no display variable gets through. The
        // folders it names are not created here, so one made by the program shows up in the test's
        // folder listing.
        std::vector<std::string> env = {
            "PATH=/usr/bin:/bin", "HOME=" + home.File("home"), "XDG_CONFIG_HOME=" + home.File("config"),
            "XDG_DATA_HOME=" + home.File("data"), "XDG_RUNTIME_DIR=" + home.File("run")};
        std::vector<std::string> args = {test.Binary};
        args.insert(args.end(), test.Args.begin(), test.Args.end());
        // These hold pointers into the strings of args and env, so neither vector may change from
        // here on.
        std::vector<char*> argv, envp;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        for (std::string& entry : env)
            envp.push_back(entry.data());
        // execve finds the end of both arrays by a null pointer.
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        // A pending alarm survives execve, so it still counts down in the new program.
        alarm(30); // a program that starts instead of answering dies of SIGALRM
        execve(test.Binary, argv.data(), envp.data());
        // Reached only when execve fails; no row expects 127, so a binary that cannot be run fails
        // its case.
        return 127;
    });
}

class CommandLine : public ::testing::TestWithParam<TCommandLineCase> {};

TEST_P(CommandLine, AnswersAndEndsBeforeStarting) {
    const TCommandLineCase& test = GetParam();
    // A new folder for each case, so the listing below holds only what this run wrote.
    test::TTempDir home;
    EXPECT_EQ(RunProgram(test, home), test.Status);
    const std::string out = test::ReadWholeFile(home.File("out"));
    const std::string err = test::ReadWholeFile(home.File("err"));
    for (const auto& [expected, got] : {std::pair{test.Stdout, out}, std::pair{test.Stderr, err}}) {
        // An empty string is found in any text, so a stream that must stay silent needs an exact
        // comparison.
        if (expected.empty())
            EXPECT_EQ(got, "");
        else
            EXPECT_NE(got.find(expected), std::string::npos) << "wanted \"" << expected << "\" in:\n" << got;
    }
    // The two names are the redirected outputs that RunProgram itself creates.
    EXPECT_EQ(test::FolderListing(home.Path()), "err;out;") << "the program wrote settings or history";
}

std::vector<TCommandLineCase> Cases() {
    std::vector<TCommandLineCase> cases;
#ifdef MURMEX_PEER_BINARY
    const char* peer = MURMEX_PEER_BINARY;
    // Answers end with 0 and mistakes with 2, each on its own stream while the other stays empty.
    // In PeerUnknownOption, "--nick" takes "Echo" as its value, so the first thing to complain
    // about is "--colour".
    cases.insert(cases.end(),
                 {
                     {"PeerHelp", peer, {"--help"}, 0, "usage: murmex-peer", ""},
                     {"PeerShortHelp", peer, {"-h"}, 0, "UDP port 24357", ""},
                     {"PeerVersion", peer, {"--version"}, 0, "murmex-peer " + Version() + "\n", ""},
                     {"PeerUnknownOption",
                      peer,
                      {"--nick", "Echo", "--colour", "red"},
                      2,
                      "",
                      "unknown option --colour"},
                     {"PeerUnknownLastOption", peer, {"--verbose"}, 2, "", "unknown option --verbose"},
                     {"PeerStrayArgument", peer, {"Echo"}, 2, "", "unknown option Echo"},
                     {"PeerMissingValue", peer, {"--nick"}, 2, "", "--nick needs a value"},
                 });
#endif
#ifdef MURMEX_CHAT_BINARY
    const char* chat = MURMEX_CHAT_BINARY;
    // ChatVersionAfterQtOptions mixes three forms: a value in the next argument, a value after
    // "=", and no value. If "xcb" were not taken as the value of "-platform", it would count as a
    // stray argument and end with 2.
    cases.insert(cases.end(),
                 {
                     {"ChatHelp", chat, {"--help"}, 0, "UDP port 24357", ""},
                     {"ChatShortHelp", chat, {"-h"}, 0, "usage: murmex-chat", ""},
                     {"ChatVersion", chat, {"--version"}, 0, "murmex-chat " + Version() + "\n", ""},
                     {"ChatVersionAfterQtOptions",
                      chat,
                      {"-platform", "xcb", "--style=fusion", "-reverse", "--version"},
                      0,
                      "murmex-chat " + Version(),
                      ""},
                     {"ChatUnknownOption", chat, {"--verbose"}, 2, "", "unknown option '--verbose'"},
                     {"ChatStrayArgument", chat, {"hello"}, 2, "", "unexpected argument 'hello'"},
                     {"ChatMissingQtValue", chat, {"-platform"}, 2, "", "missing value after '-platform'"},
                 });
#endif
    return cases;
}

// GoogleTest needs unique names here; the Peer and Chat prefixes keep rows such as PeerHelp and
// ChatHelp apart.
INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.Name); });

} // namespace
} // namespace murmex
