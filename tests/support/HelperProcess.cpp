/*
 * Forks and executes a helper, reads its address through a pipe when asked to, and in the
 * destructor ends it and waits for it.
 */
#include "support/HelperProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace murmex::test {

THelperProcess::THelperProcess(std::vector<const char*> command, bool printsAddress) {
    int fds[2];
    // Returning here leaves FPid at -1, so the destructor has nothing to end.
    if (access(command[0], X_OK) != 0 || pipe2(fds, O_CLOEXEC) != 0)
        return;
    if (printsAddress)
        command.push_back("--print-address=3");
    command.push_back(nullptr);
    const pid_t parent = getpid();
    FPid = fork();
    if (FPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) // the test died before the line above
            _exit(1);
        dup2(fds[1], 3); // dup2 clears close-on-exec on the copy
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execv(command[0], const_cast<char* const*>(command.data()));
        _exit(127);
    }
    // With the parent's copy closed, a helper that dies early ends the read instead of leaving it
    // to time out.
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (printsAddress && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        FAddress += c;
    close(fds[0]);
}

THelperProcess::~THelperProcess() {
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        // Collects the exit status, so no zombie stays behind.
        waitpid(FPid, nullptr, 0);
    }
}

} // namespace murmex::test
