/*
 * Holds the schedule editor's input and rebuilds CreateScheduleContent from it on each change.
 * Setters write m_input and call changed(). create() builds a schedule with a new id and the zone
 * from m_deps.timeZoneId, asks the store to add it and hands that save to m_request.
 */
#include "ViewModels/SettingsTabs/CreateScheduleModel.h"

#include "Platform/Text.h"
#include "State/AppState.h"

#include <QTimeZone>

namespace qm {

CreateScheduleModel::CreateScheduleModel(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_request(
          this, [this] { changed(); }, SheetRequest::AfterSuccess::readyAgain)
{
    // An empty function falls back to the system zone, so create() can call timeZoneId without a
    // check.
    if (!m_deps.timeZoneId)
        m_deps.timeZoneId = &CreateScheduleModel::systemTimeZoneId;
    m_content = CreateScheduleContent::make(m_input, m_deps.text);
}

CreateScheduleModel::~CreateScheduleModel() = default;

QString CreateScheduleModel::systemTimeZoneId()
{
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    return id.isEmpty() ? QStringLiteral("UTC") : id;
}

void CreateScheduleModel::changed()
{
    m_content = CreateScheduleContent::make(m_input, m_deps.text);
    emit contentChanged();
}

void CreateScheduleModel::setName(const QString &name)
{
    if (name == m_input.name)
        return;
    m_input.name = name;
    // Set only when the name really changes, so the name error waits for actual typing.
    m_input.nameEdited = true;
    changed();
}

void CreateScheduleModel::chooseType(const QString &type)
{
    m_input.scheduleType = type;
    changed();
}

void CreateScheduleModel::setSelectedDays(const QSet<int> &days)
{
    m_input.selectedDays = days;
    changed();
}

void CreateScheduleModel::setStartTime(const QString &time)
{
    if (time == m_input.startTime)
        return;
    m_input.startTime = time;
    changed();
}

void CreateScheduleModel::setEndTime(const QString &time)
{
    if (time == m_input.endTime)
        return;
    m_input.endTime = time;
    changed();
}

void CreateScheduleModel::create()
{
    // createEnabled is recomputed on every change and is off while creating, so this one check
    // covers both the input rules and a save in flight.
    if (!m_content.createEnabled)
        return;
    const BlockSchedule schedule = CreateScheduleContent::schedule(m_input, newUuidString(), m_deps.timeZoneId());
    auto save = m_deps.state.addSchedule(schedule);
    m_request.send(std::move(save), m_input.isCreating, m_input.failure, [this] { emit finished(); });
}

} // namespace qm
