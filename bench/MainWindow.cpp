// How long the main window takes to open (built, shown and painted once) and
// to switch through its twelve tabs, beside a bare Qt window of the same
// shape: a list of twelve items beside a stacked widget. Both sides make
// the same tab (a placeholder) on every switch, so the switch ratio shows
// what the window adds to the cost of making a tab: the goal is about 1.

#include "Platform/AppEvents.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/SettingsWindow/TabPlaceholder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>

#include <cstdio>
#include <map>
#include <set>
#include <string>

using namespace qm;

namespace {

constexpr QSize kSize(900, 640);

QWidget *makeTab(int tag)
{
    return new TabPlaceholder(L.t(QLatin1String(SettingsTab::withTag(tag)->labelKey)));
}

SettingsWindow::Deps windowDeps()
{
    return SettingsWindow::Deps{AppEvents::shared(), SettingsPages(makeTab),
                                SidebarContent::headerFor(ResourceBundle::module()),
                                [](const QString &key) { return L.t(key); }, QLocale(L->locale())};
}

// The floor: what Qt's own widgets need for a window of the same shape.
class BareWindow : public QWidget
{
public:
    BareWindow()
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        list = new QListWidget;
        list->setFixedWidth(180);
        for (const SettingsTab &tab : SettingsTab::all())
            list->addItem(L.t(QLatin1String(tab.labelKey)));
        list->setCurrentRow(0);
        stack = new QStackedWidget;
        layout->addWidget(list);
        layout->addWidget(stack, 1);
        showTab(0);
    }

    void showTab(int tag)
    {
        QWidget *old = stack->currentWidget();
        QWidget *tab = makeTab(tag);
        stack->addWidget(tab);
        stack->setCurrentWidget(tab);
        list->setCurrentRow(tag);
        if (old) {
            stack->removeWidget(old);
            old->deleteLater();
        }
    }

    QListWidget *list;
    QStackedWidget *stack;
};

template <typename Window>
void open(Window &window)
{
    window.resize(kSize);
    window.show();
    // The offscreen platform exposes the window and paints it here.
    QCoreApplication::processEvents();
    window.repaint();
}

void BM_BareOpen(benchmark::State &state)
{
    for (auto _ : state) {
        BareWindow window;
        open(window);
    }
}

void BM_MainWindowOpen(benchmark::State &state)
{
    for (auto _ : state) {
        SettingsWindow window(windowDeps(), 0);
        open(window);
    }
}

// One iteration visits tags 1 to 11 and comes back to 0, painting each.
void BM_BareSwitch(benchmark::State &state)
{
    BareWindow window;
    open(window);
    for (auto _ : state) {
        for (int step = 1; step <= 12; ++step) {
            window.showTab(step % 12);
            window.repaint();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

void BM_MainWindowSwitch(benchmark::State &state)
{
    SettingsWindow window(windowDeps(), 0);
    open(window);
    for (auto _ : state) {
        for (int step = 1; step <= 12; ++step) {
            window.selectTab(step % 12);
            window.repaint();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

BENCHMARK(BM_BareOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowSwitch)->Unit(benchmark::kMillisecond);

// Prints the usual table, keeping each benchmark's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions, the mean decides; otherwise the one run.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
                times[name] = run.GetAdjustedRealTime();
                fromMean.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !fromMean.count(name)) {
                times[name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> fromMean;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::pair<const char *, const char *> pairs[] = {
        {"BM_MainWindowOpen", "BM_BareOpen"},
        {"BM_MainWindowSwitch", "BM_BareSwitch"},
    };
    for (const auto &[measured, floor] : pairs) {
        const auto m = reporter.times.find(measured);
        const auto f = reporter.times.find(floor);
        if (m != reporter.times.end() && f != reporter.times.end() && f->second > 0)
            std::printf("%s / %s = %.2f\n", measured, floor, m->second / f->second);
    }
    return 0;
}
