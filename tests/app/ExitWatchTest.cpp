// The exit watch at the end of a process, in a child of its own: the handler runs once when the watch
// outlives exit(), never when it is gone, and neither order leaves its slot leaked or touched after free
// (the AddressSanitizer build's leak check and bad-access check fail the child, and so this test).
#include "app/ExitWatch.h"
#include "support/ChildProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace murmex {
namespace {

enum class TWatchEnd {
    BeforeExit, // destroyed, as a program object on the stack is before main returns
    AfterExit,  // held by a static made before the watch, so destroyed after the exit handlers ran
};

struct TExitWatchCase {
    const char* Name;
    TWatchEnd End;
    long Runs; // how often the child's handlers ran
};

class ExitWatchEnd : public testing::TestWithParam<TExitWatchCase> {};

TEST_P(ExitWatchEnd, HandlerRunsOnlyWhileTheWatchLivesAndTheSlotIsFreedOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const TWatchEnd end = GetParam().End;
    const int code = test::RunInChild([&] {
        close(fds[0]);
        const int out = fds[1];
        auto handler = [out] {
            const char ran = 'R';
            [[maybe_unused]] auto written = write(out, &ran, 1);
        };
        // More watches than the C library's first, static block of handlers holds (32): the blocks past it
        // are freed as exit() goes through them, and a slot only they pointed to would be leaked.
        constexpr int kWatches = 40;
        static std::vector<std::unique_ptr<TExitWatch>> held;
        for (int i = 0; i < kWatches; ++i) {
            if (end == TWatchEnd::BeforeExit)
                TExitWatch watch(handler);
            else
                held.push_back(std::make_unique<TExitWatch>(handler));
        }
        std::exit(0);
        return 0;
    });
    close(fds[1]);
    char got[64];
    const auto runs = read(fds[0], got, sizeof got);
    close(fds[0]);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(runs, GetParam().Runs);
}

INSTANTIATE_TEST_SUITE_P(Ends, ExitWatchEnd,
                         testing::Values(TExitWatchCase{"BeforeExit", TWatchEnd::BeforeExit, 0},
                                         TExitWatchCase{"AfterExit", TWatchEnd::AfterExit, 40}),
                         [](const auto& row) { return std::string(row.param.Name); });

} // namespace
} // namespace murmex
