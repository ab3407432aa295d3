// A benchmark's default flags go between the program's name and the command
// line's own flags, so that one given on the command line again wins.

#include "DefaultFlags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::bench {
namespace {

TEST(DefaultFlagsTest, DefaultsGoBeforeTheCommandLine)
{
    char program[] = "bench_Tab";
    char given[] = "--benchmark_repetitions=3";
    char *argv[] = {program, given, nullptr};
    // The defaults are a temporary: the arguments must outlive it.
    DefaultFlags flags(2, argv, std::vector<std::string>{"--benchmark_repetitions=7", "--benchmark_min_time=0.2"});

    const std::vector<std::string> arguments(flags.argv(), flags.argv() + flags.argc());
    EXPECT_EQ(arguments,
              (std::vector<std::string>{"bench_Tab", "--benchmark_repetitions=7", "--benchmark_min_time=0.2",
                                        "--benchmark_repetitions=3"}));
    EXPECT_EQ(flags.argv()[flags.argc()], nullptr);
}

} // namespace
} // namespace qm::bench
