// The dashboard over a small store (10 rules) and a large one (1 000 rules,
// 200 tasks, 100 schedules): building and first painting the tab, and
// painting again after one change of the store. The tab shows at most five
// rules, three tasks and three schedules, so the large store's goal is
// within 1.2 times the small one's.

#include "State/AppState.h"
#include "ViewModels/SettingsTabs/DashboardModel.h"
#include "Views/SettingsTabs/DashboardTab.h"

#include "BenchmarkProgram.h"
#include "support/AppStateAccess.h"
#include "support/StoreFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <memory>

using namespace qm;
using namespace qm::bench;

namespace {

// One size serves both the tab and the pixmap it is rendered into, so the render covers the whole
// tab and nothing beyond it.
constexpr QSize kSize(860, 1400);

// How many rules, tasks and schedules fill() puts into the store.
struct Sizes
{
    int rules;
    int tasks;
    int schedules;
};

constexpr Sizes kSmall{10, 6, 4};
constexpr Sizes kLarge{1000, 200, 100};

// Categories cycle through the five names, every rule with i divisible by 7 is disabled and every
// fourth one gets 20 custom domains; for 1 000 rules that makes 143 disabled and 250 carrying 5
// 000 domains in all.
QList<BlockRule> rules(int count)
{
    static const char *const categories[] = {"social_media", "gaming", "news", "custom", "streaming"};
    QList<BlockRule> list;
    for (int i = 0; i < count; ++i) {
        BlockRule r;
        r.id = QStringLiteral("rule-%1").arg(i);
        r.category = QString::fromLatin1(categories[i % 5]);
        r.customName = QStringLiteral("Rule %1").arg(i);
        r.enabled = i % 7 != 0;
        r.unblockPolicy = QStringLiteral("permanent");
        if (i % 4 == 0) {
            for (int d = 0; d < 20; ++d)
                r.customDomains << QStringLiteral("site%1-%2.example").arg(i).arg(d);
        }
        list << r;
    }
    return list;
}

// The generation only changes titles, so lists of two generations differ in text alone; every
// third task is approved, 67 of 200.
QList<QMTask> tasks(int count, int generation = 0)
{
    QList<QMTask> list;
    for (int i = 0; i < count; ++i) {
        QMTask t;
        t.id = QStringLiteral("task-%1").arg(i);
        t.title = QStringLiteral("Task %1 (%2)").arg(i).arg(generation);
        t.status = i % 3 == 0 ? QStringLiteral("approved") : QStringLiteral("pending");
        t.rewardMinutes = 15;
        list << t;
    }
    return list;
}

// Schedules differ only in id and name.
QList<BlockSchedule> schedules(int count)
{
    QList<BlockSchedule> list;
    for (int i = 0; i < count; ++i) {
        BlockSchedule s;
        s.id = QStringLiteral("schedule-%1").arg(i);
        s.name = QStringLiteral("Schedule %1").arg(i);
        s.scheduleType = QStringLiteral("recurring");
        s.days = QStringList{QStringLiteral("mon"), QStringLiteral("wed")};
        s.startTime = QStringLiteral("09:00");
        s.endTime = QStringLiteral("17:00");
        s.enabled = true;
        list << s;
    }
    return list;
}

// Budget, devices and tasks go through test::AppStateAccess rather than AppState setters; here 45
// of 60 daily minutes are used and three devices are active.
void fill(AppState &state, const Sizes &sizes)
{
    state.markBlockingActive();
    ScreenTimeBudget budget;
    budget.dailyLimitMinutes = 60;
    budget.usedMinutesToday = 45;
    test::AppStateAccess::setBudget(state, budget);
    QList<QMDevice> devices;
    for (int i = 0; i < 3; ++i)
        devices << QMDevice{.id = QString::number(i), .isActive = true};
    test::AppStateAccess::setDevices(state, devices);
    state.setBlockRules(rules(sizes.rules));
    test::AppStateAccess::setTasks(state, tasks(sizes.tasks));
    state.setSchedules(schedules(sizes.schedules));
}

// Lays out what changed, paints it into an image as the screen would, and
// frees what was retired.
void paint(QWidget &widget, QPixmap &target)
{
    // Pending layout and update events run before the render, so the image shows the latest state.
    QCoreApplication::processEvents();
    widget.render(&target);
    // Widgets retired with deleteLater are freed here, inside the timed step, instead of piling up
    // across iterations.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The model lives on the heap and is parented to the view once the view exists, so the view's
// unique_ptr destroys both together.
struct Tab
{
    explicit Tab(test::StoreFixture &store)
    {
        // The callback given returns an empty list for any string.
        auto *model = new DashboardModel(
            {store.state, store.monitor, {}, [](const QString &) { return QStringList{}; }, TextLookup::translated()});
        view = std::make_unique<DashboardTab>(*model);
        model->setParent(view.get());
        view->resize(kSize);
        view->show();
    }
    std::unique_ptr<DashboardTab> view;
};

// The store is filled once outside the loop; each iteration builds, paints and destroys a whole
// Tab, so teardown is timed too.
void buildAndPaint(benchmark::State &state, const Sizes &sizes)
{
    test::StoreFixture store;
    fill(store.state, sizes);
    QPixmap target(kSize);
    for (auto _ : state) {
        Tab tab(store);
        paint(*tab.view, target);
    }
}

// One change of the store (the tasks, renamed), drawn again.
void changeAndRepaint(benchmark::State &state, const Sizes &sizes)
{
    test::StoreFixture store;
    fill(store.state, sizes);
    QPixmap target(kSize);
    // The first build and paint happen before timing, so the loop measures only the repaint after
    // a change.
    Tab tab(store);
    paint(*tab.view, target);
    int generation = 0;
    // Both lists are built before timing; ++generation yields 1, 2, 3 and so on, picking
    // variants[1], variants[0], alternately, so each set differs from the store's tasks, including
    // fill()'s generation 0.
    const QList<QMTask> variants[] = {tasks(sizes.tasks, 1), tasks(sizes.tasks, 2)};
    for (auto _ : state) {
        test::AppStateAccess::setTasks(store.state, variants[++generation % 2]);
        paint(*tab.view, target);
    }
}

// One function per size gives each run the name printFigures looks up.
void BM_DashboardBuildSmall(benchmark::State &state)
{
    buildAndPaint(state, kSmall);
}

void BM_DashboardBuildLarge(benchmark::State &state)
{
    buildAndPaint(state, kLarge);
}

void BM_DashboardRepaintSmall(benchmark::State &state)
{
    changeAndRepaint(state, kSmall);
}

void BM_DashboardRepaintLarge(benchmark::State &state)
{
    changeAndRepaint(state, kLarge);
}

BENCHMARK(BM_DashboardBuildSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardBuildLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardRepaintSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardRepaintLarge)->Unit(benchmark::kMillisecond);

// The names must match the registered functions, each pair checked against a ratio of 1.2.
void printFigures(const TimesReporter &reporter)
{
    reporter.printRatio("BM_DashboardBuildLarge", "BM_DashboardBuildSmall", 1.2);
    reporter.printRatio("BM_DashboardRepaintLarge", "BM_DashboardRepaintSmall", 1.2);
}

} // namespace

// A QApplication is needed for widgets; seven repeats are asked for by default and their medians
// aggregated.
int main(int argc, char **argv)
{
    return BenchmarkProgram{
        .defaultFlags = BenchmarkProgram::repeatedInRandomTurns(7), .aggregate = "median", .figures = printFigures}
        .run<QApplication>(argc, argv);
}
