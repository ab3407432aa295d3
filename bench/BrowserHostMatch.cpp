// How long matching a browser tab's host against the blocked domains takes,
// beside a single hash lookup as the floor. The match walks up the host's
// labels with one lookup each, so its cost follows the number of labels, not
// the number of blocked domains: the ratio to the floor stays small and the
// same for 1 000 and 100 000 domains.

#include "Services/BrowserTabCheck.h"

#include "BenchmarkProgram.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QString>

#include <map>
#include <set>
#include <string>

using qm::BrowserTabCheck;
using namespace qm::bench;

namespace {

// Blocked-list-like domains: mostly second-level names, some with a
// further label in front.
QSet<QString> makeDomains(int count)
{
    static const char *const tlds[] = {"com", "net", "org", "io", "co.uk", "de", "tv", "xyz"};
    QSet<QString> domains;
    domains.reserve(count);
    for (int i = 0; domains.size() < count; ++i) {
        QString domain = QStringLiteral("site%1.%2").arg(i).arg(QLatin1StringView(tlds[i % 8]));
        if (i % 5 == 0)
            domain.prepend(QStringLiteral("m."));
        domains.insert(domain);
    }
    return domains;
}

// A blocked second-level domain from the middle of the set ("site<k>.com",
// without the "m." label).
QString blockedDomain(qint64 count)
{
    qint64 k = (count / 2) / 8 * 8;
    while (k % 5 == 0)
        k += 8;
    return QStringLiteral("site%1.com").arg(k);
}

void BM_SingleLookup(benchmark::State &state)
{
    const QSet<QString> domains = makeDomains(int(state.range(0)));
    const QString key = blockedDomain(state.range(0));
    if (!domains.contains(key))
        state.SkipWithError("key not in the set");
    for (auto _ : state) {
        bool found = domains.contains(key);
        benchmark::DoNotOptimize(found);
    }
}

// The blocked site two labels down in the host: found on the third lookup.
void BM_HostWalkMatch(benchmark::State &state)
{
    const QSet<QString> domains = makeDomains(int(state.range(0)));
    const QString host = QStringLiteral("www.news.") + blockedDomain(state.range(0));
    if (!BrowserTabCheck::matchBlockedDomain(host, domains))
        state.SkipWithError("host does not match");
    for (auto _ : state) {
        auto match = BrowserTabCheck::matchBlockedDomain(host, domains);
        benchmark::DoNotOptimize(match);
    }
}

void BM_HostWalkMiss(benchmark::State &state)
{
    const QSet<QString> domains = makeDomains(int(state.range(0)));
    const QString host = QStringLiteral("static.cdn.assets.example.org");
    if (BrowserTabCheck::matchBlockedDomain(host, domains))
        state.SkipWithError("host matches");
    for (auto _ : state) {
        auto match = BrowserTabCheck::matchBlockedDomain(host, domains);
        benchmark::DoNotOptimize(match);
    }
}

BENCHMARK(BM_SingleLookup)->Arg(1000)->Arg(100000);
BENCHMARK(BM_HostWalkMatch)->Arg(1000)->Arg(100000);
BENCHMARK(BM_HostWalkMiss)->Arg(1000)->Arg(100000);

void printFigures(const TimesReporter &reporter)
{
    for (const char *size : {"1000", "100000"}) {
        for (const char *walk : {"BM_HostWalkMatch/", "BM_HostWalkMiss/"})
            reporter.printRatio(walk + std::string(size), "BM_SingleLookup/" + std::string(size));
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchmarkProgram{.figures = printFigures}.run(argc, argv);
}
