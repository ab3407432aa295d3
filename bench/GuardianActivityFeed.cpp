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

#include "DevBackend.h"
#include "TimesReporter.h"
#include "support/StoreFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSslCertificate>

#include <map>
#include <memory>

using namespace qm;
using namespace Qt::Literals::StringLiterals;

namespace {

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// A controller linked to one user whose connection has logged `count` events.
class World
{
public:
    explicit World(int count)
        : store([this](KeychainService &tokens) {
            APIService::Options o;
            o.addressSources = [url = m_backend.baseUrl()] {
                return BackendAddress::Candidates{url, std::nullopt, std::nullopt};
            };
            o.tokenStore = &tokens;
            o.events = &AppEvents::shared();
            const QStringList pins = m_backend.pins();
            o.pins = QSet<QString>(pins.begin(), pins.end());
            o.extraCaCertificates
                = QSslCertificate::fromPath(QDir(dev::DevBackend::pkiDir()).filePath(u"root.pem"_s));
            return o;
        })
    {
        const auto tokens = m_backend.signIn(dev::DevBackend::sampleUser());
        store.api.setTokens(tokens.accessToken, tokens.refreshToken);
        const QString me = dev::DevBackend::sampleUser().value(u"id"_s).toString();
        m_backend.signIn(QJsonObject{{u"id"_s, u"kid"_s}, {u"email"_s, u"kid@example.com"_s}, {u"displayName"_s, u"Kid"_s}});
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
    struct Listening : dev::DevBackend
    {
        Listening() { listen(); }
    };
    Listening m_backend;

public:
    test::StoreFixture store;
    ControlledUserSummary user;
};

World &world(int count)
{
    static std::map<int, std::unique_ptr<World>> worlds;
    auto &w = worlds[count];
    if (!w)
        w = std::make_unique<World>(count);
    return *w;
}

void BM_ActivityFeed(benchmark::State &state)
{
    World &w = world(int(state.range(0)));
    GuardianUserCardModel model({.api = w.store.api, .clock = w.store.clock, .scheduler = w.store.scheduler}, w.user,
                                false);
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
        const auto connection = QObject::connect(&model, &GuardianUserCardModel::detailsChanged, [&] {
            applied = model.activityEvents().constData() != before;
        });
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qm::bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("BM_ActivityFeed/1000/repeats:3", "BM_ActivityFeed/10/repeats:3", 0, nullptr,
                        "1 000 to 10 events: the feed's rows stay ten");
    return 0;
}
