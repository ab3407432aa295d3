// How long an expanded guardian card takes to take in its details when the
// connection's log holds 10 and 1 000 events: loadDetails() run, both answers
// applied and the card painted offscreen. The feed builds ten rows whatever
// the list holds, so the cost should stay about flat: the 1 000 to 10 ratio
// is printed (the answer itself, decoded in full, still grows with the list).

#include "Models/Vocabulary.h"
#include "Platform/AppEvents.h"
#include "Platform/Text.h"
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"
#include "Views/GuardianDashboardView/GuardianCardSections.h"
#include "Views/GuardianDashboardView/GuardianUserCard.h"

#include "BenchmarkProgram.h"
#include "EventLoop.h"
#include "ListeningBackend.h"
#include "Worlds.h"
#include "support/StoreFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonObject>

using namespace qm;
using namespace qm::bench;
using namespace Qt::Literals::StringLiterals;

namespace {

// A controller linked to one user whose connection has logged `count` events.
class World
{
public:
    explicit World(int count)
        : store([this](KeychainService &tokens) { return m_backend.clientOptions(tokens); })
    {
        m_backend.signInSampleUser(store.api);
        const QString me = dev::DevBackend::sampleUser().value(u"id"_s).toString();
        m_backend.signIn(
            QJsonObject{{u"id"_s, u"kid"_s}, {u"email"_s, u"kid@example.com"_s}, {u"displayName"_s, u"Kid"_s}});
        SharingConnection c;
        c.id = newUuidString();
        c.controllerUserId = me;
        c.controlledUserId = u"kid"_s;
        c.dailyLimitMinutes = 60;
        c.flexibilityMode = QString(vocab::kFlexibilityFlexible);
        c.isActive = true;
        m_backend.state().connections.append(c);
        for (int i = 0; i < count; ++i)
            m_backend.state().logActivity(c.id, me, vocab::kEventLimitChanged,
                                          u"Set the daily limit to %1 minutes"_s.arg(i));
        user = m_backend.state().summaryOf(c);
    }

private:
    ListeningBackend m_backend;

public:
    test::StoreFixture store;
    ControlledUserSummary user;
};

void BM_ActivityFeed(benchmark::State &state)
{
    World &w = worldOf<World>(int(state.range(0)));
    GuardianUserCardModel model(
        {.api = w.store.api, .clock = w.store.clock, .scheduler = w.store.scheduler, .text = TextLookup::translated()},
        w.user, false);
    GuardianUserCard card(model);
    card.resize(720, 1400);
    card.show();
    model.setExpanded(true);
    if (!waitFor([&] { return !model.activityEvents().isEmpty(); })) {
        state.SkipWithError("the activity did not load");
        return;
    }
    for (auto _ : state) {
        // The activity is applied last, as a list decoded anew.
        const GuardianActivityEvent *before = model.activityEvents().constData();
        bool applied = false;
        const auto connection = QObject::connect(&model, &GuardianUserCardModel::detailsChanged,
                                                 [&] { applied = model.activityEvents().constData() != before; });
        model.loadDetails();
        waitFor([&] { return applied; });
        QObject::disconnect(connection);
        QCoreApplication::processEvents();
        card.grab();
    }
    state.counters["events"] = double(model.activityEvents().size());
    state.counters["rows"] = double(model.sections().activity.size());
}

BENCHMARK(BM_ActivityFeed)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void printFigures(const TimesReporter &reporter)
{
    reporter.printRatio("BM_ActivityFeed/1000/repeats:3", "BM_ActivityFeed/10/repeats:3", 0, nullptr,
                        "1 000 to 10 events: the feed's rows stay ten");
}

} // namespace

int main(int argc, char **argv)
{
    return BenchmarkProgram{.figures = printFigures}.run<QApplication>(argc, argv);
}
