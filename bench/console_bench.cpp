// How fast a full console takes new lines, and that its memory stays flat however long the session runs.
#include "ui/console/ConsoleWriter.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

namespace {

using murmex::TConsoleWriter;
using murmex::TRichConsole;

double RssMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct TShownConsole {
    TShownConsole() : Writer({}, [] { return std::time_t{1700000000}; }) {
        Console.resize(640, 480);
        Console.show();
        QApplication::processEvents();
    }
    void Add(int i) {
        Writer.AddChatLine(Console, true, true, 0x0000FF, QStringLiteral("Ann"), QString(),
                           QStringLiteral("message number %1, see www.example.org for more").arg(i), false,
                           false);
    }
    TRichConsole Console;
    TConsoleWriter Writer;
};

// Lines per second into a console at its 1024-line cap, trimming and painting included.
void BM_AppendAtCap(benchmark::State& state) {
    TShownConsole shown;
    for (int i = 0; i < 1025; ++i)
        shown.Add(i);
    int i = 0;
    for (auto _ : state) {
        shown.Add(i++);
        if (i % state.range(0) == 0)
            QApplication::processEvents(); // the window repaints between bursts of datagrams
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = shown.Console.LineCount();
}
BENCHMARK(BM_AppendAtCap)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

// Resident memory after many lines: the console holds at most 1025, so 100,000 cost what 2,000 do.
void BM_MemoryAfterLines(benchmark::State& state) {
    for (auto _ : state) {
        TShownConsole shown;
        for (int i = 0; i < 2000; ++i)
            shown.Add(i);
        QApplication::processEvents();
        const double after2k = RssMiB();
        for (int i = 2000; i < state.range(0); ++i) {
            shown.Add(i);
            if (i % 50 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        state.counters["rss_2k_MiB"] = after2k;
        state.counters["rss_end_MiB"] = RssMiB();
        state.counters["growth_MiB"] = RssMiB() - after2k;
        state.counters["lines"] = shown.Console.LineCount();
    }
}
BENCHMARK(BM_MemoryAfterLines)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
