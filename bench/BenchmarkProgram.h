#pragma once

// What a benchmark program's main() does: the application object it needs
// made from the command line (with its default flags before the command
// line's own), Google Benchmark's flags read (one it does not know ends the
// program with 1), the benchmarks run through a TimesReporter, and the
// program's own figures printed from the runs' times afterwards:
//
//   int main(int argc, char **argv)
//   {
//       return BenchmarkProgram{.aggregate = "median", .figures = print}.run<QApplication>(argc, argv);
//   }

#include "DefaultFlags.h"
#include "TimesReporter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace qm::bench {

struct BenchmarkProgram
{
    // Flags taken unless the command line gives them again.
    std::vector<std::string> defaultFlags;
    // Which aggregate of repeated runs the figures come from.
    std::string aggregate = "mean";
    // Once the flags are read, before the runs: what the runs share, and
    // benchmarks registered at run time.
    std::function<void()> setUp;
    // After the runs, before the figures: frees what setUp made.
    std::function<void()> tearDown;
    // Prints what the program compares, to reporter.figures().
    std::function<void(const TimesReporter &reporter)> figures;

    // The flags of a program that compares medians: each benchmark measured
    // `repetitions` times for a fifth of a second, the repetitions of all of
    // them in random turns, and only their aggregates reported.
    static std::vector<std::string> repeatedInRandomTurns(int repetitions)
    {
        return {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=" + std::to_string(repetitions),
                "--benchmark_min_time=0.2", "--benchmark_report_aggregates_only=true"};
    }

    // Runs the program and returns main()'s exit code. App is the
    // application object it runs in (QApplication, QCoreApplication; void:
    // none); one that draws uses the offscreen platform unless
    // QT_QPA_PLATFORM names another.
    template <typename App = void>
    int run(int argc, char **argv) const
    {
        DefaultFlags flags(argc, argv, defaultFlags);
        if constexpr (std::is_void_v<App>) {
            return runBenchmarks(flags);
        } else {
            if constexpr (std::is_base_of_v<QGuiApplication, App>) {
                if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                    qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            App app(flags.argc(), flags.argv());
            return runBenchmarks(flags);
        }
    }

private:
    int runBenchmarks(DefaultFlags &flags) const
    {
        benchmark::Initialize(&flags.argc(), flags.argv());
        if (benchmark::ReportUnrecognizedArguments(flags.argc(), flags.argv()))
            return 1;
        if (setUp)
            setUp();
        TimesReporter reporter(aggregate);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        if (tearDown)
            tearDown();
        if (figures)
            figures(reporter);
        return 0;
    }
};

} // namespace qm::bench
