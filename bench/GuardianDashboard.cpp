// How long the guardian tab takes to refresh with 5 and 50 controlled users,
// painted offscreen: the first load (tab made, three answers applied, every
// card built and painted) and a repeated refresh (the same cards handed new
// summaries and painted again), beside a bare Qt column of as many labels
// built and painted. The backend is the development backend in-process, so
// both sides of the first pair carry its round trips. A repeat must make no
// card (the "cards made" counter) and the cost must grow about linearly: the
// 50 to 5 ratio is printed beside each pair.

#include "Models/Vocabulary.h"
#include "Platform/AppEvents.h"
#include "Platform/Text.h"
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"
#include "Views/GuardianDashboardView/GuardianDashboardView.h"
#include "Views/GuardianDashboardView/GuardianUserCard.h"

#include "BenchmarkProgram.h"
#include "EventLoop.h"
#include "ListeningBackend.h"
#include "Worlds.h"
#include "support/FakeDesktopActions.h"
#include "support/StoreFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <set>
#include <string>

using namespace qm;
using namespace qm::bench;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kSize(900, 640);

// The development backend with a controller linked to `count` users, and a
// store for the controller signed in against it.
class World
{
public:
    explicit World(int count)
        : store([this](KeychainService &tokens) { return m_backend.clientOptions(tokens); })
    {
        m_backend.signInSampleUser(store.api);
        const QString me = dev::DevBackend::sampleUser().value(u"id"_s).toString();
        for (int i = 0; i < count; ++i) {
            const QString id = u"kid-%1"_s.arg(i);
            m_backend.signIn(QJsonObject{
                {u"id"_s, id}, {u"email"_s, u"kid%1@example.com"_s.arg(i)}, {u"displayName"_s, u"Kid %1"_s.arg(i)}});
            SharingConnection c;
            c.id = newUuidString();
            c.controllerUserId = me;
            c.controlledUserId = id;
            c.dailyLimitMinutes = 60 + i;
            c.flexibilityMode = QString(i % 2 ? vocab::kFlexibilityPermanent : vocab::kFlexibilityFlexible);
            c.isActive = true;
            m_backend.state().connections.append(c);
        }
    }
    dev::DevBackend &backend() { return m_backend; }

private:
    ListeningBackend m_backend;

public:
    test::StoreFixture store;
    test::FakeDesktopActions desktop;
};

struct Tab
{
    explicit Tab(World &w)
        : model(new GuardianDashboardModel(
            {w.store.state, w.store.api, w.store.clock, w.store.scheduler, w.desktop, TextLookup::translated()}))
        , view(*model)
    {
        model->setParent(&view);
        view.resize(kSize);
        view.show();
    }
    GuardianDashboardModel *model;
    GuardianDashboardView view;
};

void BM_BareColumn(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setSpacing(24);
        for (int i = 0; i < count; ++i)
            column->addWidget(new QLabel(u"Kid %1"_s.arg(i)));
        area.setWidget(content);
        area.resize(kSize);
        area.show();
        settle();
        content->grab();
    }
}

void BM_GuardianFirstRefresh(benchmark::State &state)
{
    const int count = int(state.range(0));
    World &w = worldOf<World>(count);
    for (auto _ : state) {
        Tab tab(w);
        if (!waitFor([&] { return !tab.model->isLoading(); }) || tab.view.cards().size() != count) {
            state.SkipWithError("the users did not load");
            break;
        }
        settle();
        tab.view.widget()->grab();
    }
}

void BM_GuardianRepeatedRefresh(benchmark::State &state)
{
    const int count = int(state.range(0));
    World &w = worldOf<World>(count);
    Tab tab(w);
    if (!waitFor([&] { return !tab.model->isLoading() && tab.view.cards().size() == count; })) {
        state.SkipWithError("the users did not load");
        return;
    }
    settle();
    std::set<GuardianUserCard *> seen;
    for (GuardianUserCard *card : tab.view.cards())
        seen.insert(card);
    int made = 0;
    for (auto _ : state) {
        bool done = false;
        const auto connection
            = QObject::connect(tab.model, &GuardianDashboardModel::refreshed, [&done] { done = true; });
        tab.model->refresh();
        waitFor([&] { return done; });
        QObject::disconnect(connection);
        settle();
        tab.view.widget()->grab();
        for (GuardianUserCard *card : tab.view.cards())
            made += seen.insert(card).second ? 1 : 0;
    }
    state.counters["cards made"] = made;
}

BENCHMARK(BM_BareColumn)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_GuardianFirstRefresh)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_GuardianRepeatedRefresh)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(3);

void printFigures(const TimesReporter &reporter)
{
    for (const char *size : {"5", "50"}) {
        for (const char *step : {"First", "Repeated"}) {
            const std::string measured = std::string("BM_Guardian") + step + "Refresh/" + size + "/repeats:3";
            reporter.printRatio(measured, std::string("BM_BareColumn/") + size + "/repeats:3", 0, nullptr,
                                "ms per refresh beside a bare column of labels");
        }
    }
    // Linear growth: ten times the users, about ten times the time at most.
    for (const char *name : {"BM_GuardianFirstRefresh", "BM_GuardianRepeatedRefresh", "BM_BareColumn"}) {
        reporter.printRatio(std::string(name) + "/50/repeats:3", std::string(name) + "/5/repeats:3", 10, nullptr,
                            "50 to 5 users");
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchmarkProgram{.figures = printFigures}.run<QApplication>(argc, argv);
}
