#pragma once

// Google Benchmark's own output, in the format its --benchmark_format flag
// asks for (the console table by default), keeping each run's time by name so
// that a benchmark can print its figures against its floor afterwards. With
// repetitions the chosen aggregate (mean or median) decides; otherwise the
// one run. The runs' own counters are kept beside their times. The figures go
// to standard output beside the console table, and to standard error when
// standard output carries JSON or CSV, which they would spoil.
//
// Made after benchmark::Initialize(), which reads the flag.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace qm::bench {

class TimesReporter : public benchmark::BenchmarkReporter
{
public:
    explicit TimesReporter(std::string aggregate = "mean")
        : m_display(benchmark::CreateDefaultDisplayReporter())
        , m_aggregate(std::move(aggregate))
    {
    }

    bool ReportContext(const Context &context) override
    {
        // The streams are given to this reporter only; the one that writes
        // the output takes them from here.
        m_display->SetOutputStream(&GetOutputStream());
        m_display->SetErrorStream(&GetErrorStream());
        return m_display->ReportContext(context);
    }

    void Finalize() override { m_display->Finalize(); }

    // Where figures printed after the runs go.
    std::FILE *figures() const { return dynamic_cast<benchmark::ConsoleReporter *>(m_display) ? stdout : stderr; }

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
        m_display->ReportRuns(runs);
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
        std::FILE *out = figures();
        std::fprintf(out, "%s / %s = %.2f", measured.c_str(), floor.c_str(), ratio);
        if (goal > 0)
            std::fprintf(out, " (goal <= %.1f)%s", goal, ratio <= goal ? "" : "  OVER");
        if (note)
            std::fprintf(out, " (%s)", note);
        std::fprintf(out, "\n");
    }

    // How a figure's goal reads: at most the goal, or under it.
    enum class Goal { atMost, under };
    // Prints one figure judged by its goal, "<what>: <value><unit> (goal <=
    // <goal><unit>)", marked "  OVER" when it misses the goal, then
    // " (<note>)" when there is one. `unit` carries its own leading space
    // where it needs one (" ms", "x").
    void printFigure(const std::string &what, double value, const char *unit, Goal kind, double goal,
                     const std::string &note = {}) const
    {
        const bool met = kind == Goal::atMost ? value <= goal : value < goal;
        std::FILE *out = figures();
        std::fprintf(out, "%s: %.3f%s (goal %s %g%s)%s", what.c_str(), value, unit, kind == Goal::atMost ? "<=" : "<",
                     goal, unit, met ? "" : "  OVER");
        if (!note.empty())
            std::fprintf(out, " (%s)", note.c_str());
        std::fprintf(out, "\n");
    }

    // A run's time (from `times`), or one of its user counters, by the
    // benchmark's name with its arguments ("BM_Open", "BM_Show/100"): the
    // settings a run's name goes on with ("/repeats:3/manual_time") may be
    // left off, and then the first such run in order of name answers. None
    // when no run of that name was reported, or it has no such counter.
    std::optional<double> time(const std::string &benchmark) const
    {
        const auto found = named(times, benchmark);
        return found == times.end() ? std::nullopt : std::optional<double>(found->second);
    }
    std::optional<double> counter(const std::string &benchmark, const std::string &name) const
    {
        const auto found = named(counters, benchmark);
        if (found == counters.end())
            return std::nullopt;
        const auto value = found->second.find(name);
        return value == found->second.end() ? std::nullopt : std::optional<double>(value->second);
    }

    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
    // The user counters of the same runs, by run and counter name.
    std::map<std::string, std::map<std::string, double>> counters;

private:
    template <typename Table>
    static typename Table::const_iterator named(const Table &table, const std::string &benchmark)
    {
        const auto exact = table.find(benchmark);
        if (exact != table.end())
            return exact;
        // The names that go on after it stand together, from the first one
        // not less than the name and its slash.
        const std::string prefix = benchmark + '/';
        const auto first = table.lower_bound(prefix);
        return first != table.end() && first->first.starts_with(prefix) ? first : table.end();
    }

    // Google Benchmark's own, made from the flags; it lives as long as the
    // program.
    benchmark::BenchmarkReporter *m_display;
    std::string m_aggregate;
    std::set<std::string> m_fromAggregate;
};

} // namespace qm::bench
