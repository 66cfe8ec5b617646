// murmex-peer: a chat peer without a window. Commands on standard input, one JSON object a line on output.
#include "peer/HeadlessPeer.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: murmex-peer [--nick NICK] [--gender male|female|undefined] [--broadcast ADDRESS]\n"
    "                   [--port N] [--ext-port N] [--home FOLDER] [--downloads FOLDER]\n"
    "                   [--timestamps] | --help | --version\n"
    "Joins the chat as the window does, broadcasting to the whole network segment (UDP port 24357\n"
    "unless --broadcast and --port say otherwise), and reads commands, one a line. Other peers of\n"
    "Murmex Chat are also spoken to on the extension port: UDP port 24358, by default the chat's port\n"
    "+ 1, or N as on the wire with --ext-port N (both ports must pass a firewall). Commands:\n"
    "  say TEXT              a conference message\n"
    "  private NICK: TEXT    a private message\n"
    "  nick NICK | gender G  change of user (re-registers)\n"
    "  refresh | hide | show | ignore NICK | unignore NICK | contacts | state | quit\n"
    "  send-file NICK PATH   offers a file to a peer of ours (file_offered, then file_progress,\n"
    "                        file_done or file_failed)\n"
    "  accept ID | decline ID | cancel ID   answers a file_offer, or stops a transfer\n"
    "Received files go to --downloads FOLDER, else the download folder (XDG_DOWNLOAD_DIR).\n"
    "Reports every event as one JSON object a line; with --timestamps each also carries \"monotonic\",\n"
    "the system's monotonic clock in seconds when the event happened. --home keeps settings and history "
    "under FOLDER\n"
    "(FOLDER/config, FOLDER/data) instead of the user's folders. End of input, SIGTERM, SIGINT and SIGHUP\n"
    "leave the chat as the window does.\n";

const char* const kValueOptions[] = {"--nick",     "--gender", "--broadcast", "--port",
                                     "--ext-port", "--home",   "--downloads"};

bool ParseOptions(int argc, char** argv, murmex::TPeerOptions& options, bool& timestamps) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--timestamps") {
            timestamps = true;
            continue;
        }
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (option == "--version") {
            std::printf("murmex-peer %d.%d.%d.%d\n", MURMEX_VERSION_MAJOR, MURMEX_VERSION_MINOR,
                        MURMEX_VERSION_RELEASE, MURMEX_VERSION_BUILD);
            std::exit(0);
        }
        // Known before its value is looked for, so that a mistyped last option is named as unknown.
        if (std::find(std::begin(kValueOptions), std::end(kValueOptions), option) ==
            std::end(kValueOptions)) {
            std::fprintf(stderr, "murmex-peer: unknown option %s\n%s", option.c_str(), kUsage);
            return false;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "murmex-peer: %s needs a value\n%s", option.c_str(), kUsage);
            return false;
        }
        std::string value = argv[++i];
        if (option == "--nick") {
            options.Nick = murmex::Utf8ToUtf16(value);
        } else if (option == "--gender") {
            if (value == "male" || value == "0")
                options.Gender = 0;
            else if (value == "female" || value == "1")
                options.Gender = 1;
            else if (value == "undefined" || value == "2")
                options.Gender = 2;
            else
                return std::fprintf(stderr, "murmex-peer: unknown gender %s\n", value.c_str()), false;
        } else if (option == "--broadcast") {
            options.BroadcastIp = murmex::Utf8ToUtf16(value);
        } else if (option == "--port" || option == "--ext-port") {
            // The chat's port is taken as the settings take it; the extension's must be one on the wire.
            const bool extension = option == "--ext-port";
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || port < (extension ? 1 : 0) ||
                (extension && port > 65535))
                return std::fprintf(stderr, "murmex-peer: bad port %s\n", value.c_str()), false;
            (extension ? options.ExtPort : options.UdpPort) = static_cast<int>(port);
        } else if (option == "--downloads") {
            options.Downloads = murmex::Utf8ToUtf16(value);
        } else if (option == "--home") {
            setenv("XDG_CONFIG_HOME", (value + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (value + "/data").c_str(), 1);
        }
    }
    return true;
}

// The event's moment on the clock every process of the machine shares: a lab that reads thousands of
// peers' output, and so reads it late, dates each event by when it happened, not by when it was read.
void AppendStamped(std::string& output, const std::string& line) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, ",\"monotonic\":%lld.%06ld}", static_cast<long long>(now.tv_sec),
                  now.tv_nsec / 1000);
    output.append(line, 0, line.size() - 1);
    output += stamp;
}

} // namespace

int main(int argc, char** argv) {
    murmex::TPeerOptions options;
    bool timestamps = false;
    if (!ParseOptions(argc, argv, options, timestamps))
        return 2;

    // Signals arrive as readable data, so leaving runs in the loop like any command.
    sigset_t signals;
    sigemptyset(&signals);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&signals, number);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    std::signal(SIGPIPE, SIG_IGN);

    // Lines gather while the loop works and go out in one write before it waits again, so a burst of
    // datagrams costs one system call, not one a line; a reader still sees each line before the peer
    // sleeps.
    std::string output;
    auto flush = [&output] {
        std::size_t done = 0;
        while (done < output.size()) {
            const ssize_t written = ::write(STDOUT_FILENO, output.data() + done, output.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break; // the reader is gone: nothing to report to
            done += static_cast<std::size_t>(written);
        }
        output.clear();
    };
    murmex::TPollLoop loop;
    loop.SetBeforeWait(flush);
    murmex::THeadlessPeer peer(loop, options, [&output, timestamps](const std::string& line) {
        if (timestamps && !line.empty() && line.back() == '}')
            AppendStamped(output, line);
        else
            output += line;
        output += '\n';
    });

    std::string pending;
    loop.Watch(STDIN_FILENO, [&] {
        char buffer[4096];
        ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            loop.Unwatch(STDIN_FILENO);
            peer.InputClosed();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            peer.Execute(line);
            if (peer.Finished())
                return;
        }
    });
    loop.Watch(signalFd, [&] {
        signalfd_siginfo info{};
        [[maybe_unused]] ssize_t got = ::read(signalFd, &info, sizeof info);
        peer.Leave();
    });

    peer.Start();
    loop.RunUntil([&] { return peer.Finished(); });
    flush();
    return 0;
}
