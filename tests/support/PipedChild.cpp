/*
 * Runs a program with its standard input and output on pipes and matches the lines it prints.
 * ReadSome is where output comes in: it cuts the bytes into lines and appends them to FLines,
 * while WaitFor moves FSeen over those lines. Nothing is read in the background, so output is
 * taken from the pipe only during WaitFor, AskUntil and Wait.
 */
#include "support/PipedChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace murmex::test {

TPipedChild::TPipedChild(std::vector<std::string> argv,
                         std::vector<std::pair<std::string, std::string>> env) {
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the program; with a copy of in[1] it would
    // never see the end of its own input. The dup2 copies below do not inherit the flag and stay
    // open.
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    FPid = fork();
    if (FPid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (auto& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] has to be a path. It returns only on failure,
        // which Wait then reports as exit code 127.
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    // Once the child's copies are closed too, reading FOut gives end of file instead of blocking.
    close(out[1]);
    FIn = in[1];
    FOut = out[0];
}

TPipedChild::~TPipedChild() {
    if (FPid > 0) {
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }
    if (FIn >= 0)
        close(FIn);
    close(FOut);
}

void TPipedChild::Send(const std::string& line) {
    const std::string all = line + "\n";
    ASSERT_EQ(write(FIn, all.data(), all.size()), static_cast<ssize_t>(all.size()));
}

void TPipedChild::CloseInput() {
    close(FIn);
    // Keeps the destructor from closing the same descriptor number again.
    FIn = -1;
}

// Each line is looked at once: FSeen passes lines that do not match as well as the one that does,
// so a later call cannot find them again. It also gives up before the deadline when the output has
// ended.
bool TPipedChild::WaitFor(std::initializer_list<std::string> parts, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        for (; FSeen < FLines.size(); ++FSeen) {
            bool all = true;
            for (const auto& part : parts)
                all = all && FLines[FSeen].find(part) != std::string::npos;
            if (all) {
                FLastMatch = FLines[FSeen++];
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
            return false;
    }
}

bool TPipedChild::AskUntil(const std::string& command, std::initializer_list<std::string> parts,
                           int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        Send(command);
        // One second for each try, then the command is sent again; a late answer to an earlier try
        // counts too.
        if (WaitFor(parts, 1))
            return true;
    }
    return false;
}

void TPipedChild::Signal(int number) {
    kill(FPid, number);
}

int TPipedChild::Wait(int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(FPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return -2;
        // Keeps the pipe drained, since a child blocked on a full pipe would never exit, and paces
        // the loop at up to 50 ms a turn.
        ReadSome(50);
    }
    // The child is reaped, so the destructor must neither kill nor wait for this pid.
    FPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TPipedChild::Output() const {
    std::string all;
    for (const auto& line : FLines)
        all += line + "\n";
    return all;
}

bool TPipedChild::ReadSome(int timeoutMs) {
    pollfd entry{FOut, POLLIN, 0};
    if (poll(&entry, 1, timeoutMs) <= 0)
        return false;
    char buffer[4096];
    const ssize_t count = read(FOut, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    FPending.append(buffer, static_cast<std::size_t>(count));
    // A read can end in the middle of a line: "ab\ncd" adds "ab" to FLines and leaves "cd" in
    // FPending for the next read.
    for (auto end = FPending.find('\n'); end != std::string::npos; end = FPending.find('\n')) {
        FLines.push_back(FPending.substr(0, end));
        FPending.erase(0, end + 1);
    }
    return true;
}

} // namespace murmex::test
