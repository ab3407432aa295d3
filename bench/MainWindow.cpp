// How long the main window takes to open: built, shown, its first tab (the
// dashboard) drawn over the store, and drawn again once the refresh that the
// visit starts has come back from the development backend, which holds 0, 100
// or 1 000 rules of the signed-in user. The floor is a bare Qt window of the
// same shape and content: a list of the twelve tab names beside a stacked
// widget whose page shows the same figures and the first rules in plain
// labels, and which runs the same refresh of the store before it is drawn
// again. Goal: at most 1.5 times the floor at every size.
//
// Switching through the twelve tabs is timed too, for information: both
// sides make the same tab (a placeholder) on every switch, so that ratio
// shows what the window adds to the cost of making a tab (about 1).

#include "App/Screens/SettingsScreens.h"
#include "App/Screens/ShellContext.h"
#include "Platform/AppEvents.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Platform/ResourceBundle.h"
#include "Platform/Scheduler.h"
#include "Platform/UnavailableDnsProxyBackend.h"
#include "Platform/UnreadableBrowserTabReader.h"
#include "Services/APIService.h"
#include "Services/DNSProxyManager.h"
#include "Services/HostsFileService.h"
#include "Services/KeychainService.h"
#include "Services/LocalizationManager.h"
#include "Services/ProcessMonitorService.h"
#include "Services/ScreenTimeTracker.h"
#include "State/AppState.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/SettingsWindow/SettingsWindowModel.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/SettingsWindow/TabPlaceholder.h"
#include "Views/Shell/ScreenHost.h"

#include "BenchmarkProgram.h"
#include "EngineOverFakes.h"
#include "EventLoop.h"
#include "ListeningBackend.h"
#include "Worlds.h"
#include "support/AppStateAccess.h"
#include "support/EmptyCatalogue.h"
#include "support/FakeBlockScreenPresenter.h"
#include "support/FakeDesktopActions.h"
#include "support/FakeHostsRunner.h"
#include "support/FakeNotifier.h"
#include "support/FakeWorkspace.h"
#include "support/TempEnv.h"

#include <benchmark/benchmark.h>

#include <openssl/crypto.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace qm;
using namespace qm::bench;
using namespace qm::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kSize(900, 640);

QWidget *makeTab(SettingsTab::Tag tag)
{
    return new TabPlaceholder(L.t(QLatin1String(SettingsTab::withTag(int(tag))->labelKey)));
}

// The main window as the shell puts it together, with placeholder tabs: the
// switch benchmarks time the window's own part in changing tabs.
std::unique_ptr<SettingsWindow> placeholderWindow()
{
    auto *model = new SettingsWindowModel(0, SidebarContent::headerFor(ResourceBundle::module()),
                                          TextLookup::translated(), TextLookup::translated().casing());
    return std::unique_ptr<SettingsWindow>(
        hostScreen<SettingsWindow>(model, SettingsWindow::Deps{AppEvents::shared(), SettingsPages(makeTab)}));
}

// The program's store and engine over the development backend holding
// `rules` rules of the demo user, signed in, with the store loaded once: the
// window opens over what the program had from its start.
class World
{
public:
    explicit World(int rules)
        : m_api(withRules(m_backend, rules).clientOptions(m_tokens))
    {
        m_backend.signInSampleUser(m_api);
        QMUser user;
        user.id = dev::DevBackend::sampleUser().value(u"id"_s).toString();
        user.email = dev::DevBackend::sampleUser().value(u"email"_s).toString();
        m_engine.state().setCurrentUser(user);
        AppStateAccess::setIsAuthenticated(m_engine.state(), true);
        expectRefresh();
        detach(m_engine.state().refreshData(), u"[bench] Refresh failed: "_s);
        waitFor([this] { return refreshed(); });
    }

    ShellContext &context() { return m_engine.context(); }
    AppState &state() { return m_engine.state(); }
    bool ready(int rules) const
    {
        return m_engine.state().blockRules().size() == rules && !m_engine.state().isOffline();
    }

    // The refresh's last load is the guardians' rules in force, and the
    // backend has none: a stand-in put there beforehand is gone once a
    // refresh has come back to its end.
    void expectRefresh()
    {
        GuardianBlockRule standIn;
        standIn.id = u"stand-in"_s;
        AppStateAccess::setGuardianRulesForMe(m_engine.state(), {standIn});
    }
    bool refreshed() const { return m_engine.state().guardianRulesForMe().isEmpty(); }

private:
    static ListeningBackend &withRules(ListeningBackend &backend, int count)
    {
        static const char *const categories[] = {"social_media", "gaming", "news", "custom", "streaming"};
        const QString me = dev::DevBackend::sampleUser().value(u"id"_s).toString();
        for (int i = 0; i < count; ++i) {
            BlockRule r;
            r.id = u"rule-%1"_s.arg(i);
            r.userId = me;
            r.category = QString::fromLatin1(categories[i % 5]);
            r.customName = u"Rule %1"_s.arg(i);
            r.enabled = i % 7 != 0;
            r.unblockPolicy = u"permanent"_s;
            if (i % 4 == 0) {
                for (int d = 0; d < 20; ++d)
                    r.customDomains << u"site%1-%2.example"_s.arg(i).arg(d);
            }
            backend.state().blockRules << r;
        }
        return backend;
    }

    TempEnv m_env;
    ListeningBackend m_backend;
    KeychainService m_tokens{m_env.paths()};
    APIService m_api;
    EngineOverFakes m_engine{m_env, m_api};
};

// The floor's page: what the dashboard shows, in plain labels in a scroll
// area: the blocking line, four figures, the first three tasks and
// schedules and the first five rules.
QWidget *barePage(const AppState &state)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(L.t(u"nav.dashboard"_s)));
    column->addWidget(new QLabel(state.isBlockingActive() ? u"Blocking on"_s : u"Blocking off"_s));
    auto *figures = new QHBoxLayout;
    for (const QString &figure :
         {QString::number(state.streak().currentStreakDays), QString::number(state.blockRules().size()),
          QString::number(state.devices().size()), QString::number(state.tasks().size())})
        figures->addWidget(new QLabel(figure));
    column->addLayout(figures);
    for (const QMTask &task : state.tasks().mid(0, 3))
        column->addWidget(new QLabel(task.title));
    for (const BlockSchedule &schedule : state.schedules().mid(0, 3))
        column->addWidget(new QLabel(schedule.name));
    for (const BlockRule &rule : state.blockRules().mid(0, 5))
        column->addWidget(new QLabel(rule.customName.value_or(rule.categoryDisplayName())));
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// The floor of the open benchmarks: the list and the stack, its page over
// the store, and the same refresh of the store that a visit of the
// dashboard starts.
class BareMainWindow : public QWidget
{
public:
    explicit BareMainWindow(AppState &state)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *list = new QListWidget;
        list->setFixedWidth(180);
        for (const SettingsTab &tab : SettingsTab::all())
            list->addItem(L.t(QLatin1String(tab.labelKey)));
        list->setCurrentRow(0);
        auto *stack = new QStackedWidget;
        stack->addWidget(barePage(state));
        layout->addWidget(list);
        layout->addWidget(stack, 1);
        detach(state.refreshData(), u"[bench] Refresh failed: "_s);
    }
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
        // A widget scrolled out of sight is rightly left unpainted.
        if (w->isVisible() && !w->visibleRegion().isEmpty() && !watcher.painted.contains(w)) {
            std::fprintf(stderr, "not painted: %s %s\n", w->metaObject()->className(), qPrintable(w->objectName()));
            return false;
        }
    }
    return true;
}

// Runs the event loop until the refresh has come back, sleeping between
// events. The goal is judged by processor time, and a loop that polls while
// the backend's thread answers spends the main thread's time in proportion
// to how long the answer takes on a loaded machine, not to the work either
// window does: both sides wait here, asleep, instead.
bool waitAsleep(World &world)
{
    // Wakes the loop at the latest after a minute, should no event come.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(60000);
    while (!world.refreshed() && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return world.refreshed();
}

// Opens the window, lets it paint, waits for the refresh its visit started
// and lets it paint what changed: the window fully drawn.
template <typename Window>
void openFullyDrawn(World &world, Window &window)
{
    open(window);
    waitAsleep(world);
    settle();
}

template <typename Window, typename Make>
void openOver(benchmark::State &state, Make make)
{
    World &world = worldOf<World>(int(state.range(0)));
    if (!world.ready(int(state.range(0)))) {
        state.SkipWithError("the store did not load the rules");
        return;
    }
    {
        world.expectRefresh();
        const std::unique_ptr<Window> first = make(world);
        if (!opensPainted(*first)) {
            state.SkipWithError("the window was not painted");
            return;
        }
        waitFor([&world] { return world.refreshed(); });
    }
    settle();
    for (auto _ : state) {
        world.expectRefresh();
        const std::unique_ptr<Window> window = make(world);
        openFullyDrawn(world, *window);
        if (!world.refreshed()) {
            state.SkipWithError("the refresh did not end");
            return;
        }
    }
    settle();
}

void BM_BareOpen(benchmark::State &state)
{
    openOver<BareMainWindow>(state, [](World &world) { return std::make_unique<BareMainWindow>(world.state()); });
}

void BM_MainWindowOpen(benchmark::State &state)
{
    openOver<SettingsWindow>(state, [](World &world) {
        return std::unique_ptr<SettingsWindow>(makeSettingsWindow(world.context(), SettingsTab::Tag::Dashboard));
    });
}

// The floor of the switch benchmarks: the list and the stack, a placeholder
// made per switch.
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
        QWidget *tab = makeTab(SettingsTab::tagOf(tag));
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
    const std::unique_ptr<SettingsWindow> window = placeholderWindow();
    open(*window);
    for (auto _ : state) {
        for (int step = 1; step <= 12; ++step) {
            window->selectTab(step % 12);
            settle();
        }
    }
}

BENCHMARK(BM_BareOpen)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowOpen)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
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
        {"BM_MainWindowOpen/0", "BM_BareOpen/0", 1.5},
        {"BM_MainWindowOpen/100", "BM_BareOpen/100", 1.5},
        {"BM_MainWindowOpen/1000", "BM_BareOpen/1000", 1.5},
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
    // The backend's and the client's TLS outlive main(): OpenSSL must not
    // tear itself down before them.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    return BenchmarkProgram{
        .defaultFlags = BenchmarkProgram::repeatedInRandomTurns(5), .aggregate = "median", .figures = printFigures}
        .run<QApplication>(argc, argv);
}
