// The user's data that the start-up load and a refresh both reload.

#include "State/AppState.h"

#include "Services/APIService.h"

#include <QPointer>

namespace qm {

template <typename T, typename Publish>
QCoro::Task<bool> AppState::publishWhenLoaded(QCoro::Task<T> load, Publish publish)
{
    QPointer<AppState> self(this);
    const quint64 session = m_session;
    auto valueTask = valueOrNothing(std::move(load));
    std::optional<T> value = co_await std::move(valueTask);
    if (!self || m_session != session)
        co_return false;
    publish(std::move(value));
    co_return true;
}

QCoro::Task<bool> AppState::loadSchedules()
{
    return publishWhenLoaded(m_deps.services.api.getSchedules(), [this](std::optional<QList<BlockSchedule>> schedules) {
        setSchedules(schedules.value_or(QList<BlockSchedule>()));
    });
}

QCoro::Task<bool> AppState::loadBudget()
{
    return publishWhenLoaded(m_deps.services.api.getScreenTimeBudget(),
                             [this](std::optional<ScreenTimeBudget> budget) { setBudget(std::move(budget)); });
}

QCoro::Task<bool> AppState::loadConnections()
{
    return publishWhenLoaded(m_deps.services.api.getSharingConnections(),
                             [this](std::optional<QList<SharingConnection>> connections) {
                                 setConnections(connections.value_or(QList<SharingConnection>()));
                                 // A guardian's rules, message and mode hold from the
                                 // launch on, not only after the user's first refresh.
                                 setSharingConnections(m_connections);
                             });
}

QCoro::Task<bool> AppState::loadGuardianRulesForMe()
{
    return publishWhenLoaded(m_deps.services.api.getEffectiveRules(),
                             [this](std::optional<EffectiveRulesResponse> effective) {
                                 if (effective)
                                     setGuardianRulesForMe(guardianRulesFromEffective(effective->rules));
                             });
}

} // namespace qm
