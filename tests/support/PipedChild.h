#pragma once
// A program started for a test with pipes on its standard input and output; the lines it writes are kept
// as they come, and a test waits (with a deadline) for the line it expects.
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace murmex::test {

class TPipedChild {
public:
    TPipedChild(std::vector<std::string> argv, std::vector<std::pair<std::string, std::string>> env = {});
    ~TPipedChild(); // kills a child that is still running
    TPipedChild(const TPipedChild&) = delete;
    TPipedChild& operator=(const TPipedChild&) = delete;

    void Send(const std::string& line);
    void CloseInput();
    // Waits for a line, after those already matched, that holds every part; LastMatch() is that line.
    bool WaitFor(std::initializer_list<std::string> parts, int seconds = 10);
    const std::string& LastMatch() const { return FLastMatch; }
    // Asks until the answer holds every part (state and contacts settle over a second or two).
    bool AskUntil(const std::string& command, std::initializer_list<std::string> parts, int seconds = 10);
    void Signal(int number);
    // The exit code, -1 after a signal, -2 when it did not end in time.
    int Wait(int seconds = 10);
    std::string Output() const;
    pid_t Pid() const { return FPid; }

private:
    bool ReadSome(int timeoutMs);
    pid_t FPid = -1;
    int FIn = -1;
    int FOut = -1;
    std::string FPending;
    std::vector<std::string> FLines;
    std::size_t FSeen = 0;
    std::string FLastMatch;
};

} // namespace murmex::test
