// How fast a full console takes new lines, and that its memory stays flat however long the session runs,
// whatever colours its lines come in.
#include "ui/console/ConsoleWriter.h"

#include <QApplication>

#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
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
    void Add(int i, std::uint32_t colour = 0x0000FF) {
        Writer.AddChatLine(Console, true, true, colour, QStringLiteral("Ann"), QString(),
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

// The same with every line in a colour of its own, as a flood of random colours brings them: the document
// keeps a format for each colour until it gives back those the kept lines no longer use.
void BM_MemoryAfterColouredLines(benchmark::State& state) {
    std::mt19937 random(5);
    for (auto _ : state) {
        TShownConsole shown;
        for (int i = 0; i < 2000; ++i)
            shown.Add(i, random() & 0xFFFFFF);
        QApplication::processEvents();
        const double after2k = RssMiB();
        const auto started = std::chrono::steady_clock::now();
        for (int i = 2000; i < state.range(0); ++i) {
            shown.Add(i, random() & 0xFFFFFF);
            if (i % 50 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - started;
        state.counters["rss_2k_MiB"] = after2k;
        state.counters["rss_end_MiB"] = RssMiB();
        state.counters["growth_MiB"] = RssMiB() - after2k;
        state.counters["formats"] = static_cast<double>(shown.Console.document()->allFormats().size());
        state.counters["us_per_line"] = took.count() / static_cast<double>(state.range(0) - 2000);
        state.counters["lines"] = shown.Console.LineCount();
    }
}
BENCHMARK(BM_MemoryAfterColouredLines)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
