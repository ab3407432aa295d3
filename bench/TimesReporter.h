#pragma once

// The console table of Google Benchmark, keeping each run's time by name so
// that a benchmark can print its ratios to its floor afterwards. With
// repetitions the chosen aggregate (mean or median) decides; otherwise the
// one run. The runs' own counters are kept beside their times.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace qm::bench {

class TimesReporter : public benchmark::ConsoleReporter
{
public:
    explicit TimesReporter(std::string aggregate = "mean")
        : m_aggregate(std::move(aggregate))
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            const bool aggregate = run.run_type == Run::RT_Aggregate && run.aggregate_name == m_aggregate;
            if (aggregate)
                m_fromAggregate.insert(name);
            if (aggregate || (run.run_type == Run::RT_Iteration && !m_fromAggregate.count(name))) {
                times[name] = run.GetAdjustedRealTime();
                cpuTimes[name] = run.GetAdjustedCPUTime();
                for (const auto &[counter, value] : run.counters)
                    counters[name][counter] = value.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "measured / floor = ratio" from one of the tables (`times` or
    // `cpuTimes`), with its goal when it has one (0: for information) and an
    // optional note after it. Nothing when either run is missing.
    void printRatio(const std::string &measured, const std::string &floor, double goal = 0,
                    const std::map<std::string, double> *table = nullptr, const char *note = nullptr) const
    {
        const std::map<std::string, double> &from = table ? *table : times;
        const auto m = from.find(measured);
        const auto f = from.find(floor);
        if (m == from.end() || f == from.end() || f->second <= 0)
            return;
        const double ratio = m->second / f->second;
        std::printf("%s / %s = %.2f", measured.c_str(), floor.c_str(), ratio);
        if (goal > 0)
            std::printf(" (goal <= %.1f)%s", goal, ratio <= goal ? "" : "  OVER");
        if (note)
            std::printf(" (%s)", note);
        std::printf("\n");
    }

    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
    // The user counters of the same runs, by run and counter name.
    std::map<std::string, std::map<std::string, double>> counters;

private:
    std::string m_aggregate;
    std::set<std::string> m_fromAggregate;
};

} // namespace qm::bench
