#pragma once
// A helper program of a test's own (a message bus, the desktop's accessibility bus), quiet, and ended with
// the test: by SIGTERM when the object goes, by the kernel when the test dies.
#include <string>
#include <sys/types.h>
#include <vector>

namespace murmex::test {

class THelperProcess {
public:
    // command[0] is the program's path. With printsAddress, the program is asked for its address on
    // descriptor 3 ("--print-address=3", as dbus-daemon takes it) and that first line is waited for (10 s).
    THelperProcess(std::vector<const char*> command, bool printsAddress);
    ~THelperProcess();
    THelperProcess(const THelperProcess&) = delete;
    THelperProcess& operator=(const THelperProcess&) = delete;

    const std::string& Address() const { return FAddress; } // empty when none came

private:
    pid_t FPid = -1;
    std::string FAddress;
};

} // namespace murmex::test
