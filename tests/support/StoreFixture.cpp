/*
 * Builds the store fixture: a store wired to fakes and to a backend that by default refuses every
 * request. The members start in declaration order, so the token store, fakes and services all
 * exist before the state is built over them.
 */
#include "support/StoreFixture.h"

namespace qm::test {

namespace {

// Builds options whose only address candidate is local, with the other two left empty.
APIService::Options unreachableBackend(KeychainService &tokenStore)
{
    APIService::Options o;
    // Nothing listens on the discard port: every request fails at once.
    o.addressSources = [] {
        return BackendAddress::Candidates{QStringLiteral("https://127.0.0.1:9/v1"), std::nullopt, std::nullopt};
    };
    o.tokenStore = &tokenStore;
    o.events = &AppEvents::shared();
    return o;
}

} // namespace

StoreFixture::StoreFixture()
    : StoreFixture([](KeychainService &tokens) { return unreachableBackend(tokens); })
{
}

// The backend is called with tokenStore, which is declared before api and so is already built. The
// tracker is given a task that does nothing with the day's screen time.
StoreFixture::StoreFixture(const Backend &backend)
    : api(backend(tokenStore))
    , tracker(workspace, clock, scheduler, env.paths(), env.defaults(),
              [](DailyScreenTime) -> QCoro::Task<void> { co_return; })
    , catalogue(emptyCatalogue(workspace))
    , state(AppState::Deps{EngineServices{api, monitor, hosts, dnsProxy, tracker, catalogue, AppEvents::shared(),
                                          env.defaults(), scheduler, clock, env.paths(), tamperReports}})
{
}

} // namespace qm::test
