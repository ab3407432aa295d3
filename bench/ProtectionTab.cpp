// The protection tab with a thousand rules (mixed: categories, applications,
// some with 20 websites) beside a bare QListView given the same thousand
// titles: building and first painting the tab against building and painting
// the list; losing one rule, and a refresh that hands the whole list over
// again, against a reset of the list's model. Rows are made as they come
// into view, so the tab's goals are: build within 5 times the bare list,
// losing one rule within 2 times its reset.

#include "Views/SettingsTabs/ProtectionTab.h"
#include "Platform/AppEvents.h"
#include "State/AppState.h"
#include "ViewModels/SettingsTabs/ProtectionTabModel.h"

#include "BenchmarkProgram.h"
#include "EventLoop.h"
#include "support/StoreFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QStringListModel>

#include <memory>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr int kRules = 1000;
constexpr QSize kSize(760, 640);

QList<BlockRule> thousandRules()
{
    static const char *const categories[] = {"social_media", "gaming", "news", "custom", "custom", "streaming"};
    QList<BlockRule> rules;
    for (int i = 0; i < kRules; ++i) {
        BlockRule r;
        r.id = QStringLiteral("rule-%1").arg(i);
        r.category = QString::fromLatin1(categories[i % 6]);
        r.customName = QStringLiteral("Rule %1").arg(i);
        r.enabled = true;
        r.unblockPolicy = i % 2 ? QStringLiteral("permanent") : QStringLiteral("cooldown");
        if (i % 2 == 0)
            r.cooldownHours = 12;
        // One rule in four has 20 websites, one in three some applications.
        if (i % 4 == 0) {
            for (int d = 0; d < 20; ++d)
                r.customDomains << QStringLiteral("site%1-%2.example").arg(i).arg(d);
        }
        if (i % 3 == 0) {
            QList<AppInfo> apps;
            for (int a = 0; a < 3; ++a)
                apps << AppInfo{.bundleId = QStringLiteral("org.example.app%1").arg(a), .name = QStringLiteral("App")};
            r.customApps = AppInfoMap{{QStringLiteral("macos"), apps}};
        }
        rules << r;
    }
    return rules;
}

QStringList titles()
{
    QStringList list;
    for (const BlockRule &rule : thousandRules())
        list << *rule.customName;
    return list;
}

struct Tab
{
    explicit Tab(test::StoreFixture &store)
    {
        auto *model
            = new ProtectionTabModel({store.state, store.monitor, AppEvents::shared(), store.clock, store.scheduler,
                                      [](const QString &) { return QStringList{}; }, TextLookup::translated()});
        view = std::make_unique<ProtectionTab>(*model, ProtectionTab::Sheets{});
        model->setParent(view.get());
        view->resize(kSize);
        view->show();
        settle();
    }
    std::unique_ptr<ProtectionTab> view;
};

struct BareList
{
    explicit BareList(const QStringList &titles)
    {
        view.setModel(&model);
        model.setStringList(titles);
        view.resize(kSize);
        view.show();
        settle();
    }
    QStringListModel model;
    QListView view;
};

void BM_BareListBuild(benchmark::State &state)
{
    const QStringList list = titles();
    for (auto _ : state)
        BareList bare(list);
}

void BM_ProtectionTabBuild(benchmark::State &state)
{
    test::StoreFixture store;
    store.state.setBlockRules(thousandRules());
    for (auto _ : state)
        Tab tab(store);
}

void BM_BareListReset(benchmark::State &state)
{
    const QStringList list = titles();
    BareList bare(list);
    for (auto _ : state) {
        bare.model.setStringList(list);
        settle();
    }
}

// One rule leaves, as a deletion takes it from the store; it comes back
// outside the timing.
void removeOneRule(benchmark::State &state, test::StoreFixture &store, const QList<BlockRule> &rules)
{
    QList<BlockRule> lessOne = rules;
    lessOne.removeAt(1);
    for (auto _ : state) {
        store.state.setBlockRules(lessOne);
        settle();
        state.PauseTiming();
        store.state.setBlockRules(rules);
        settle();
        state.ResumeTiming();
    }
}

void BM_ProtectionTabRemoveOne(benchmark::State &state)
{
    test::StoreFixture store;
    const QList<BlockRule> rules = thousandRules();
    store.state.setBlockRules(rules);
    Tab tab(store);
    removeOneRule(state, store, rules);
}

// The same removal with the model alone, no tab: the share of the rows'
// contents in the removal above.
void BM_ProtectionModelRemoveOne(benchmark::State &state)
{
    test::StoreFixture store;
    const QList<BlockRule> rules = thousandRules();
    store.state.setBlockRules(rules);
    ProtectionTabModel model({store.state, store.monitor, AppEvents::shared(), store.clock, store.scheduler,
                              [](const QString &) { return QStringList{}; }, TextLookup::translated()});
    removeOneRule(state, store, rules);
}

// A refresh: the same thousand rules, decoded anew.
void BM_ProtectionTabReplaceAll(benchmark::State &state)
{
    test::StoreFixture store;
    store.state.setBlockRules(thousandRules());
    Tab tab(store);
    for (auto _ : state) {
        state.PauseTiming();
        QList<BlockRule> fresh = thousandRules();
        state.ResumeTiming();
        store.state.setBlockRules(std::move(fresh));
        settle();
    }
}

BENCHMARK(BM_BareListBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtectionTabBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareListReset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtectionTabRemoveOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtectionModelRemoveOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtectionTabReplaceAll)->Unit(benchmark::kMillisecond);

void printFigures(const TimesReporter &reporter)
{
    const struct
    {
        const char *measured;
        const char *floor;
        double goal;
    } ratios[] = {
        {"BM_ProtectionTabBuild", "BM_BareListBuild", 5},
        {"BM_ProtectionTabRemoveOne", "BM_BareListReset", 2},
        {"BM_ProtectionModelRemoveOne", "BM_BareListReset", 0},
        {"BM_ProtectionTabReplaceAll", "BM_BareListReset", 0},
    };
    // Processor time: on a loaded machine real time measures the load.
    for (const auto &r : ratios)
        reporter.printRatio(r.measured, r.floor, r.goal, &reporter.cpuTimes,
                            r.goal > 0 ? "processor time" : "processor time, for information");
}

} // namespace

int main(int argc, char **argv)
{
    return BenchmarkProgram{
        .defaultFlags = BenchmarkProgram::repeatedInRandomTurns(7), .aggregate = "median", .figures = printFigures}
        .run<QApplication>(argc, argv);
}
