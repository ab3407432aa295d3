// How long working out the blocking hand-over takes for one category whose
// block list holds 1 000, 10 000 or 100 000 domains, beside the floor of
// inserting the same domains into a QSet. The hand-over has to look at every
// domain at least once to drop repeats, so the set insert is the least any
// hand-over pays; the ratio says how much it costs beyond that (the lower-cased
// copy for the monitor, the ordered list for the file). The second figure adds
// the JSON text of the DNS proxy's file.

#include "State/BlockingHandOver.h"

#include "BenchmarkProgram.h"

#include <benchmark/benchmark.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <string>

using namespace qm;
using namespace qm::bench;
using namespace Qt::Literals::StringLiterals;

namespace {

// List-like domains, a few of them written with capitals.
QStringList makeList(int count)
{
    static const char *const tlds[] = {"com", "net", "org", "io", "co.uk", "de", "tv", "xyz"};
    QStringList domains;
    domains.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString domain = QStringLiteral("site%1.%2").arg(i).arg(QLatin1StringView(tlds[i % 8]));
        if (i % 50 == 0)
            domain = domain.toUpper();
        domains.append(domain);
    }
    return domains;
}

struct Store
{
    explicit Store(int count)
    {
        lists.insert(u"gambling"_s, makeList(count));
        BlockRule category;
        category.id = u"R1"_s;
        category.category = u"gambling"_s;
        category.enabled = true;
        category.unblockPolicy = u"permanent"_s;
        BlockRule custom;
        custom.id = u"R2"_s;
        custom.category = u"custom"_s;
        custom.enabled = true;
        custom.customDomains = {u"chat.example"_s, u"Video.example"_s};
        custom.customApps = AppInfoMap{{u"macos"_s, {AppInfo{.bundleId = u"com.example.chat"_s, .name = u"Chat"_s}}}};
        custom.unblockPolicy = u"flexible"_s;
        rules = {category, custom};
    }
    BlockingHandOver::Input input() const { return {rules, guardian, schedules, connections, budget, lists}; }
    CategoryBlockLists::Map lists;
    QList<BlockRule> rules;
    QList<GuardianBlockRule> guardian;
    QList<BlockSchedule> schedules;
    QList<SharingConnection> connections;
    std::optional<ScreenTimeBudget> budget;
};

void BM_QSetInsertFloor(benchmark::State &state)
{
    const QStringList domains = makeList(int(state.range(0)));
    for (auto _ : state) {
        QSet<QString> set;
        for (const QString &domain : domains)
            set.insert(domain);
        benchmark::DoNotOptimize(set);
    }
}

void BM_HandOver(benchmark::State &state)
{
    const Store store(int(state.range(0)));
    if (BlockingHandOver::make(store.input()).domains.size() != state.range(0) + 2)
        state.SkipWithError("unexpected domain count");
    for (auto _ : state) {
        BlockingHandOver handOver = BlockingHandOver::make(store.input());
        benchmark::DoNotOptimize(handOver);
    }
}

void BM_HandOverWithFile(benchmark::State &state)
{
    const Store store(int(state.range(0)));
    for (auto _ : state) {
        BlockingHandOver handOver = BlockingHandOver::make(store.input());
        QByteArray file = handOver.configFileBytes();
        benchmark::DoNotOptimize(file);
    }
}

BENCHMARK(BM_QSetInsertFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandOver)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandOverWithFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void printFigures(const TimesReporter &reporter)
{
    for (const char *size : {"1000", "10000", "100000"}) {
        for (const char *measured : {"BM_HandOver/", "BM_HandOverWithFile/"})
            reporter.printRatio(measured + std::string(size), "BM_QSetInsertFloor/" + std::string(size));
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchmarkProgram{.figures = printFigures}.run(argc, argv);
}
