// A trim killed at any moment must leave the old history or the new one, byte for byte. The test program
// doubles as the victim: started with MURMEX_TRIM_CHILD set, it trims that file and exits before main.
#include "persist/HistoryLog.h"

#include "persist/HistoryLogTestSupport.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace murmex {
namespace {

using test::AfterCrLfLines;
using test::NumberedLines;
using test::ReadWholeFile;
using test::TTempDir;
using test::WriteWholeFile;

constexpr const char* kChildVariable = "MURMEX_TRIM_CHILD";
// The 8 MB file of the test is at this limit, so a trim is the ordinary cut of one line per 1280 bytes.
constexpr std::uint32_t kLimitKB = 8 * 1024;

const bool kIsTrimChild = [] {
    const char* path = std::getenv(kChildVariable);
    if (path == nullptr)
        return false;
    TCodePageInUse codePage;
    THistoryLog log(
        "/nonexistent/", codePage, [] { return std::time_t(0); }, nullptr, nullptr);
    log.SetFileName(path);
    log.SetSizeLimitKB(kLimitKB);
    log.SetEnabled(true);
    log.TrimToLimit();
    std::_Exit(log.IsOpen() ? 0 : 3);
}();

class TTrimChild {
public:
    TTrimChild(const std::string& exe, const std::string& file) {
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry)
            env.emplace_back(*entry);
        env.push_back(std::string(kChildVariable) + "=" + file);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = exe;
        char* argv[] = {program.data(), nullptr};
        Started = posix_spawn(&FPid, exe.c_str(), nullptr, nullptr, argv, envp.data()) == 0;
    }
    // The child's wait status.
    int Wait() {
        int status = 0;
        while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }
    void Kill() { kill(FPid, SIGKILL); }
    bool Started = false;

private:
    pid_t FPid = -1;
};

std::string ThisProgram() {
    char exe[4096] = {};
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return length > 0 ? std::string(exe, static_cast<std::size_t>(length)) : std::string();
}

TEST(HistoryLogKill, AKilledTrimLeavesTheOldOrTheNewHistory) {
    ASSERT_FALSE(kIsTrimChild);
    const std::string exe = ThisProgram();
    ASSERT_FALSE(exe.empty());
    TTempDir dir;
    const std::string file = dir.File("k.history");
    // The trim's temporary files: ".k.history.trim." and a random suffix.
    auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            count += entry.path().filename().string().starts_with(".k.history.trim.");
        return count;
    };
    const std::string old = NumberedLines(8 * 1024 * 1024);
    const std::string trimmed = AfterCrLfLines(old, old.size() / 1280);
    ASSERT_LT(trimmed.size(), old.size());

    // How long a whole trim takes here, start-up included, so the kills spread over all of it.
    long long wholeUs = 0;
    for (int i = 0; i < 3; ++i) {
        WriteWholeFile(file, old);
        auto start = std::chrono::steady_clock::now();
        TTrimChild child(exe, file);
        ASSERT_TRUE(child.Started);
        int status = child.Wait();
        wholeUs = std::max<long long>(wholeUs, std::chrono::duration_cast<std::chrono::microseconds>(
                                                   std::chrono::steady_clock::now() - start)
                                                   .count());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(ReadWholeFile(file) == trimmed) << "an undisturbed trim gives the new history";
    }

    const int kills = 200;
    int keptOld = 0, gotNew = 0, other = 0, killed = 0, leftTemporary = 0;
    std::mt19937 random(20261221);
    std::uniform_int_distribution<long long> delayUs(0, wholeUs * 6 / 5);
    bool isOld = false;
    for (int i = 0; i < kills; ++i) {
        if (!isOld)
            WriteWholeFile(file, old);
        TTrimChild child(exe, file);
        ASSERT_TRUE(child.Started);
        const long long us = delayUs(random);
        timespec pause{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
        nanosleep(&pause, nullptr);
        child.Kill();
        if (WIFSIGNALED(child.Wait()))
            ++killed;
        leftTemporary += temporaries() > 0;
        const std::string now = ReadWholeFile(file);
        isOld = now == old;
        if (isOld)
            ++keptOld;
        else if (now == trimmed)
            ++gotNew;
        else
            ++other;
    }
    std::cout << kills << " kills over 0.." << wholeUs * 6 / 5 << " us: " << keptOld << " old, " << gotNew
              << " new, " << other << " damaged; " << killed << " died by the signal, " << leftTemporary
              << " left a temporary file\n";
    RecordProperty("kept_old", keptOld);
    RecordProperty("got_new", gotNew);
    RecordProperty("left_temporary", leftTemporary);
    EXPECT_EQ(other, 0);
    EXPECT_GT(killed, 0);

    // A temporary file left by a killed trim is no obstacle to the next one.
    WriteWholeFile(file, old);
    TTrimChild last(exe, file);
    ASSERT_TRUE(last.Started);
    last.Wait();
    EXPECT_TRUE(ReadWholeFile(file) == trimmed);
    EXPECT_EQ(temporaries(), 0) << "the next trim removes those a killed one left";
}

} // namespace
} // namespace murmex
