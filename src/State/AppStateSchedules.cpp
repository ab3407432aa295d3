// The schedule tab's and the schedule editor's changes.

#include "State/AppState.h"

#include "Services/APIError.h"
#include "Services/APIService.h"

#include <QPointer>

namespace qm {

QCoro::Task<BlockSchedule> AppState::addSchedule(BlockSchedule schedule)
{
    QPointer<AppState> self(this);
    const quint64 session = m_session;
    auto request = m_deps.services.api.createSchedule(std::move(schedule));
    BlockSchedule saved = co_await std::move(request);
    // A sign-out meanwhile: the old user's schedule is not listed for the next.
    if (self && m_session == session) {
        QList<BlockSchedule> schedules = m_schedules;
        schedules.append(saved);
        setSchedules(std::move(schedules));
    }
    co_return saved;
}

QCoro::Task<> AppState::removeSchedule(QString id)
{
    QPointer<AppState> self(this);
    const quint64 session = m_session;
    try {
        auto request = m_deps.services.api.deleteSchedule(id);
        co_await std::move(request);
    } catch (const APIError &error) {
        // Gone on the backend already: the row has nothing left to stand for.
        if (error.kind() != APIError::Kind::server || error.statusCode() != 404)
            throw;
    }
    if (!self || m_session != session)
        co_return;
    QList<BlockSchedule> kept;
    for (const BlockSchedule &schedule : m_schedules) {
        if (schedule.id != id)
            kept << schedule;
    }
    if (kept.size() != m_schedules.size())
        setSchedules(std::move(kept));
}

} // namespace qm
