#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"

#include "Models/Vocabulary.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Services/APIService.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

// One loadDetails(): its two answers as they come, applied in their order.
struct GuardianUserCardModel::DetailsRun
{
    quint64 expansion = 0;
    std::optional<QList<QMTask>> tasks;
    std::optional<QList<GuardianActivityEvent>> events;
    bool tasksApplied = false;
};

GuardianUserCardModel::GuardianUserCardModel(Deps deps, ControlledUserSummary user, bool expanded, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
    , m_user(std::move(user))
    , m_expanded(expanded)
    , m_dailyLimit(double(m_user.dailyLimit))
    , m_customMessage(m_user.customBlockMessage.value_or(QString()))
    , m_flexibilityMode(m_user.flexibilityMode.value_or(QString(vocab::kFlexibilityFlexible)))
{
    rebuild();
    if (m_expanded)
        loadDetails();
}

void GuardianUserCardModel::setUser(ControlledUserSummary user)
{
    m_user = std::move(user);
    rebuild();
}

void GuardianUserCardModel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    if (!m_expanded)
        ++m_expansion;
    emit expandedChanged(m_expanded);
    if (m_expanded)
        loadDetails();
}

void GuardianUserCardModel::toggleExpand()
{
    if (m_deps.onToggleExpand)
        m_deps.onToggleExpand();
}

void GuardianUserCardModel::refresh()
{
    if (m_deps.onRefresh)
        m_deps.onRefresh();
}

QList<QMTask> GuardianUserCardModel::openTasksOf(const QList<QMTask> &tasks, const QString &assigneeId)
{
    QList<QMTask> open;
    for (const QMTask &task : tasks) {
        if (task.assigneeId == assigneeId
            && (task.status == vocab::kTaskStatusPending || task.status == vocab::kTaskStatusCompleted))
            open.append(task);
    }
    return open;
}

void GuardianUserCardModel::loadDetails()
{
    auto run = std::make_shared<DetailsRun>();
    run->expansion = m_expansion;
    // Both requests leave at once; only the order of applying is fixed.
    const std::optional<QString> noGroup;
    const std::optional<QString> assigner = u"assigner"_s;
    auto tasks = m_deps.api.getTasks(noGroup, assigner);
    auto activity = m_deps.api.getGuardianActivity(m_user.id, 7);
    launch(
        this, std::move(tasks),
        [this, run](QList<QMTask> loaded) {
            run->tasks = std::move(loaded);
            drain(run);
        },
        [this, run](const std::exception_ptr &) {
            run->tasks = QList<QMTask>();
            drain(run);
        });
    launch(
        this, std::move(activity),
        [this, run](QList<GuardianActivityEvent> loaded) {
            run->events = std::move(loaded);
            drain(run);
        },
        [this, run](const std::exception_ptr &) {
            run->events = QList<GuardianActivityEvent>();
            drain(run);
        });
}

void GuardianUserCardModel::drain(const std::shared_ptr<DetailsRun> &run)
{
    // A collapse ends the loads it interrupted: their lists would land in a
    // card that no longer shows them, and the next expansion loads again.
    if (run->expansion != m_expansion)
        return;
    bool changed = false;
    if (!run->tasksApplied && run->tasks) {
        m_pendingTasks = openTasksOf(*run->tasks, m_user.userId);
        run->tasksApplied = true;
        changed = true;
    }
    if (run->tasksApplied && run->events) {
        m_activityEvents = std::move(*run->events);
        run->events.reset();
        // Applied once: a second drain finds nothing left.
        run->tasks.reset();
        changed = true;
    }
    if (changed)
        emit detailsChanged();
}

void GuardianUserCardModel::rebuild()
{
    m_content = GuardianUserCardContent::make(m_user, m_deps.clock.now(), m_deps.text, m_deps.casing);
    emit contentChanged();
}

} // namespace qm
