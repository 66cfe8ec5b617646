/*
 * Forks a child that moves into its own network namespace, runs the setup and the body there and
 * writes the answer into a pipe, which the parent reads to its end.
 */
#include "support/NetNamespace.h"

#include <cstdlib>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace murmex::test {

std::string AnswerInNewNetNamespace(const std::string& setup, const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0)
        return "skip: pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string answer = "skip: no network namespace";
        if (unshare(CLONE_NEWNET) == 0) {
            answer = "skip: ip failed";
            if (setup.empty() || std::system((setup + " 2>/dev/null").c_str()) == 0)
                answer = body();
        }
        (void)!write(out[1], answer.data(), answer.size());
        // Leaves without the exit handlers and stdio buffers inherited from the parent, which
        // would otherwise run or be flushed twice.
        _exit(0);
    }
    // While the parent held this end open, the read loop would never see the end of the pipe.
    close(out[1]);
    std::string answer;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    // Reaped only after reading: a child with an answer larger than the pipe would still be
    // blocked in write.
    waitpid(child, nullptr, 0);
    return answer;
}

} // namespace murmex::test
