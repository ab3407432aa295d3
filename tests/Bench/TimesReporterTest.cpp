// The benchmarks' shared reporter finds a run's figures by the benchmark's
// name, with the settings its run's name goes on with left off.

#include "TimesReporter.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qm::bench {
namespace {

using Run = benchmark::BenchmarkReporter::Run;

// One iteration that took `ms`, with a counter "rows" of `rows`.
Run run(const std::string &function, const std::string &args, const std::string &settings, double ms, double rows,
        const std::string &aggregate = {})
{
    Run r;
    r.run_name.function_name = function;
    r.run_name.args = args;
    r.run_name.repetitions = settings;
    if (!aggregate.empty()) {
        r.run_type = Run::RT_Aggregate;
        r.aggregate_name = aggregate;
    }
    r.iterations = 1;
    r.time_unit = benchmark::kMillisecond;
    r.real_accumulated_time = ms / 1000;
    r.cpu_accumulated_time = ms / 1000;
    r.counters["rows"] = benchmark::Counter(rows);
    return r;
}

class TimesReporterTest : public ::testing::Test
{
protected:
    TimesReporterTest()
    {
        // Google Benchmark's own table goes nowhere.
        reporter.SetOutputStream(&table);
        reporter.SetErrorStream(&table);
        // Google Benchmark's Context leaves the name column's width unset:
        // a width left to chance pads the table to any size.
        benchmark::BenchmarkReporter::Context context;
        context.name_field_width = 40;
        reporter.ReportContext(context);
        // Repeated runs of two sizes, each with its repetitions and their
        // aggregates, and a single run with no settings.
        for (const auto &[args, base] : {std::pair{"10", 10.0}, std::pair{"100", 100.0}}) {
            reporter.ReportRuns({run("BM_Show", args, "repeats:3", base + 1, base + 1),
                                 run("BM_Show", args, "repeats:3", base + 4, base + 4),
                                 run("BM_Show", args, "repeats:3", base + 5, base + 5)});
            reporter.ReportRuns({run("BM_Show", args, "repeats:3", base + 3, base + 3, "mean"),
                                 run("BM_Show", args, "repeats:3", base + 4, base + 4, "median")});
        }
        reporter.ReportRuns({run("BM_Open", "", "", 7, 7)});
    }

    std::ostringstream table;
    TimesReporter reporter{"median"};
};

TEST_F(TimesReporterTest, FindsARunByTheBenchmarksName)
{
    const struct
    {
        const char *benchmark;
        // The median's ms and rows alike (the last repetition: 5 more, their
        // mean: 3 more).
        std::optional<double> figure;
    } cases[] = {
        {"BM_Show/100/repeats:3", 104},
        {"BM_Show/100", 104},
        // Not the run of 100 that goes on with the same digits.
        {"BM_Show/10", 14},
        // Without its arguments, the first in order of name.
        {"BM_Show", 14},
        {"BM_Open", 7},
        // A name that only begins the same is another benchmark.
        {"BM_Sho", std::nullopt},
        {"BM_Show/1", std::nullopt},
        {"BM_Missing", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.benchmark);
        EXPECT_EQ(reporter.time(c.benchmark), c.figure);
        EXPECT_EQ(reporter.counter(c.benchmark, "rows"), c.figure);
    }
}

TEST_F(TimesReporterTest, NoCounterOfAnotherName)
{
    EXPECT_EQ(reporter.counter("BM_Show/100", "columns"), std::nullopt);
}

TEST_F(TimesReporterTest, AFigureOverItsGoalSaysSo)
{
    using Goal = TimesReporter::Goal;
    const struct
    {
        double value;
        Goal kind;
        double goal;
        const char *line;
    } cases[] = {
        {0.412, Goal::atMost, 1, "decision: 0.412 ms (goal <= 1 ms)\n"},
        {1.0, Goal::atMost, 1, "decision: 1.000 ms (goal <= 1 ms)\n"},
        {1.25, Goal::atMost, 1, "decision: 1.250 ms (goal <= 1 ms)  OVER\n"},
        {7.99, Goal::under, 8, "decision: 7.990 ms (goal < 8 ms)\n"},
        {8.0, Goal::under, 8, "decision: 8.000 ms (goal < 8 ms)  OVER\n"},
        {16.6, Goal::atMost, 16.7, "decision: 16.600 ms (goal <= 16.7 ms)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStdout();
        reporter.printFigure("decision", c.value, " ms", c.kind, c.goal);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
    testing::internal::CaptureStdout();
    reporter.printFigure("share", 1.5, " %", Goal::under, 1, "of one core");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "share: 1.500 % (goal < 1 %)  OVER (of one core)\n");
}

} // namespace
} // namespace qm::bench
