// How long the main window takes to open (built, shown and painted once) and
// to switch through its twelve tabs, beside a bare Qt window of the same
// shape: a list of twelve items beside a stacked widget. Both sides make
// the same tab (a placeholder) on every switch, so the switch ratio shows
// what the window adds to the cost of making a tab: the goal is about 1.
// Opening is judged against the floor: at most 1.5 times its time.

#include "Platform/AppEvents.h"
#include "Platform/ResourceBundle.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/SettingsWindow/SettingsWindowModel.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/SettingsWindow/TabPlaceholder.h"
#include "Views/Shell/ScreenHost.h"

#include "BenchmarkProgram.h"
#include "EventLoop.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSet>
#include <QStackedWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr QSize kSize(900, 640);

QWidget *makeTab(SettingsTab::Tag tag)
{
    return new TabPlaceholder(L.t(QLatin1String(SettingsTab::withTag(int(tag))->labelKey)));
}

// The main window as the shell puts it together: its model made first and
// handed to it.
std::unique_ptr<SettingsWindow> mainWindow()
{
    auto *model = new SettingsWindowModel(
        0, SidebarContent::headerFor(ResourceBundle::module()), [](const QString &key) { return L.t(key); },
        QLocale(L->locale()));
    return std::unique_ptr<SettingsWindow>(
        hostScreen<SettingsWindow>(model, SettingsWindow::Deps{AppEvents::shared(), SettingsPages(makeTab)}));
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
}

// Notes which widgets received a paint event.
class PaintWatcher : public QObject
{
public:
    QSet<QObject *> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return false;
    }
};

// Whether opening paints every widget of the window under this platform:
// without it the open benchmarks would time an empty show.
bool opensPainted(QWidget &window)
{
    PaintWatcher watcher;
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets << &window;
    for (QWidget *w : widgets)
        w->installEventFilter(&watcher);
    open(window);
    for (QWidget *w : widgets) {
        if (w->isVisible() && !w->size().isEmpty() && !watcher.painted.contains(w)) {
            std::fprintf(stderr, "not painted: %s %s\n", w->metaObject()->className(), qPrintable(w->objectName()));
            return false;
        }
    }
    return true;
}

void BM_BareOpen(benchmark::State &state)
{
    BareWindow first;
    if (!opensPainted(first))
        state.SkipWithError("the window was not painted");
    for (auto _ : state) {
        BareWindow window;
        open(window);
    }
}

void BM_MainWindowOpen(benchmark::State &state)
{
    if (!opensPainted(*mainWindow()))
        state.SkipWithError("the window was not painted");
    for (auto _ : state) {
        const std::unique_ptr<SettingsWindow> window = mainWindow();
        open(*window);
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
            settle();
        }
    }
}

void BM_MainWindowSwitch(benchmark::State &state)
{
    const std::unique_ptr<SettingsWindow> window = mainWindow();
    open(*window);
    for (auto _ : state) {
        for (int step = 1; step <= 12; ++step) {
            window->selectTab(step % 12);
            settle();
        }
    }
}

BENCHMARK(BM_BareOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowSwitch)->Unit(benchmark::kMillisecond);

void printFigures(const TimesReporter &reporter)
{
    const struct
    {
        const char *measured;
        const char *floor;
        double goal; // 0: for information
    } pairs[] = {
        {"BM_MainWindowOpen", "BM_BareOpen", 1.5},
        {"BM_MainWindowSwitch", "BM_BareSwitch", 0},
    };
    // Real time is what a person waits; processor time is steadier on a busy
    // machine, and the goal is judged by it. Both are printed.
    for (const auto &pair : pairs) {
        reporter.printRatio(pair.measured, pair.floor, 0, &reporter.times, "real time");
        reporter.printRatio(pair.measured, pair.floor, pair.goal, &reporter.cpuTimes, "processor time");
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchmarkProgram{.figures = printFigures}.run<QApplication>(argc, argv);
}
