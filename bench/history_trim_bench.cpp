// What a line written to a history far above its limit costs (the limit was lowered to 1 MB under a file
// of 500 MB): the first line cuts the file once, the lines after it must be plain appends.
#include "persist/HistoryLog.h"
#include "platform/CodePageInUse.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bench's files go to $MURMEX_BENCH_DIR, else /tmp.
std::string BenchFolder() {
    const char* folder = std::getenv("MURMEX_BENCH_DIR");
    return folder != nullptr ? folder : "/tmp";
}

void WriteHistory(const std::string& path, std::size_t bytes) {
    std::string block;
    for (int i = 0; block.size() < 1024 * 1024; ++i)
        block += "[12:00:00] <peer" + std::to_string(i % 7) + "> message " + std::to_string(i) + " " +
                 std::string(static_cast<std::size_t>(i % 41), 'x') + "\r\n";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (std::size_t done = 0; fd >= 0 && done < bytes; done += block.size())
        if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            break;
    if (fd >= 0)
        close(fd);
}

// Arg: the file's size in MB before the first line. Each iteration writes one line under a 1 MB limit.
void BM_LineFarAboveTheLimit(benchmark::State& state) {
    const std::string folder = BenchFolder() + "/murmex-trim-bench." + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    const std::string path = folder + "/h.history";
    WriteHistory(path, static_cast<std::size_t>(state.range(0)) * 1024 * 1024);
    murmex::TCodePageInUse codePage;
    murmex::THistoryLog log(
        folder + "/", codePage, [] { return std::time_t{0}; }, nullptr, nullptr);
    log.SetFileName(path);
    log.SetSizeLimitKB(1024);
    log.SetEnabled(true);
    const std::string line = "[12:00:01] <Ann> a line of about sixty-four bytes, as chat lines are";
    for (auto _ : state)
        log.WriteLine(line);
    struct stat info {};
    stat(path.c_str(), &info);
    state.counters["final_MB"] = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
    log.SetEnabled(false);
    unlink(path.c_str());
    rmdir(folder.c_str());
}
BENCHMARK(BM_LineFarAboveTheLimit)->Arg(500)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineFarAboveTheLimit)->Arg(500)->Iterations(2000)->Unit(benchmark::kMillisecond);

} // namespace
