// The user's data that the start-up load and a refresh both reload.

#include "State/AppState.h"

#include "Services/APIService.h"

#include <QPointer>

namespace qm {

template <typename T, typename Publish>
QCoro::Task<bool> AppState::publishWhenLoaded(QCoro::Task<T> load, AnswerOrder *order, Publish publish)
{
    QPointer<AppState> self(this);
    const quint64 session = m_session;
    // The request went out as `load` was made, just before this.
    const quint64 asked = order ? order->ask() : 0;
    auto valueTask = valueOrNothing(std::move(load));
    std::optional<T> value = co_await std::move(valueTask);
    if (!self || m_session != session)
        co_return false;
    // Older news than the store holds is dropped; the load goes on.
    if (order && !order->isNewer(asked))
        co_return true;
    if (publish(std::move(value)) && order)
        order->take(asked);
    co_return true;
}

QCoro::Task<bool> AppState::loadSchedules()
{
    return publishWhenLoaded(m_deps.services.api.getSchedules(), nullptr,
                             [this](std::optional<QList<BlockSchedule>> schedules) {
                                 setSchedules(schedules.value_or(QList<BlockSchedule>()));
                                 return true;
                             });
}

QCoro::Task<bool> AppState::loadBudget()
{
    return publishWhenLoaded(m_deps.services.api.getScreenTimeBudget(), &m_budgetOrder,
                             [this](std::optional<ScreenTimeBudget> budget) {
                                 // A failed request says nothing about the limit: the
                                 // one in force stays, and a heartbeat's answer asked
                                 // for earlier may still bring a newer one.
                                 if (!budget)
                                     return false;
                                 setBudget(std::move(budget));
                                 return true;
                             });
}

QCoro::Task<bool> AppState::loadConnections()
{
    return publishWhenLoaded(m_deps.services.api.getSharingConnections(), &m_connectionsOrder,
                             [this](std::optional<QList<SharingConnection>> connections) {
                                 // A failed request is no list without a guardian: the
                                 // mode and message in force stay, and it counts as no
                                 // answer.
                                 if (!connections)
                                     return false;
                                 setConnections(std::move(*connections));
                                 // A guardian's rules, message and mode hold from the
                                 // launch on, not only after the user's first refresh.
                                 setSharingConnections(m_connections);
                                 return true;
                             });
}

QCoro::Task<bool> AppState::loadGuardianRulesForMe()
{
    return publishWhenLoaded(m_deps.services.api.getEffectiveRules(), &m_guardianRulesOrder,
                             [this](std::optional<EffectiveRulesResponse> effective) {
                                 if (!effective)
                                     return false;
                                 setGuardianRulesForMe(guardianRulesFromEffective(effective->rules));
                                 return true;
                             });
}

} // namespace qm
