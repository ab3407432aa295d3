/*
 * Drives one controlled user's card. It keeps the summary, the values the controller edits and the
 * two lists that only an expanded card loads. Every change remakes either the header content
 * (rebuild) or the sections content (rebuildSections) from these fields and emits the matching
 * signal. The daily limit is sent through a shared LimitSaver that queues at most one newer value.
 * Mode saves roll back to m_savedMode when they fail. An expansion counter lets loadDetails drop
 * answers that arrive after a collapse.
 */
#include "ViewModels/GuardianDashboardView/GuardianUserCardModel.h"

#include "Models/GuardianConnectionSettings.h"
#include "Models/UpdateGuardianRuleBody.h"
#include "Models/Vocabulary.h"
#include "Platform/Async.h"
#include "Platform/Clock.h"
#include "Services/APIService.h"

#include <QPointer>

#include <cmath>

namespace qm {

using namespace Qt::Literals::StringLiterals;

// One loadDetails(): its two answers as they come, applied in their order.
struct GuardianUserCardModel::DetailsRun
{
    // The card's m_expansion when the run began; drain compares it to the current one.
    quint64 expansion = 0;
    // Each answer waits here until it can be applied. A failed request is stored as an empty list,
    // so the other answer is never left waiting.
    std::optional<QList<QMTask>> tasks;
    std::optional<QList<GuardianActivityEvent>> events;
    // Set once the tasks are in, which lets the events follow.
    bool tasksApplied = false;
};

// The daily limit on its way to the backend: one PUT at a time, and the value
// chosen while one runs goes when it ends. It holds its own value and client,
// so the chain ends with the value shown even after the card is gone.
struct GuardianUserCardModel::LimitSaver
{
    APIService *api = nullptr;
    QString connectionId;
    std::optional<qint64> pending;
    bool inFlight = false;
    // The card, while it exists: told of each outcome.
    QPointer<GuardianUserCardModel> card;

    // Takes self by value, so the coroutine keeps the saver alive. Each pass sends the newest
    // pending value, and the loop runs again if a newer one came in during the wait. For example,
    // 60 is sent, then 90 and 120 are chosen while it runs: pending ends as 120, which is sent
    // next, and 90 never is.
    static QCoro::Task<> drive(std::shared_ptr<LimitSaver> self)
    {
        while (self->pending) {
            const qint64 minutes = *self->pending;
            self->pending.reset();
            std::exception_ptr error;
            try {
                auto reply = self->api->setDailyLimit(self->connectionId, minutes);
                co_await std::move(reply);
            } catch (...) {
                error = std::current_exception();
            }
            if (self->card) {
                // A success stores a null error, so it clears the previous failure.
                self->card->m_saveError = error;
                self->card->rebuildSections();
            }
        }
        // Cleared only once no value is pending, so that saveLimit starts a new drive next time.
        self->inFlight = false;
    }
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
    // The mode the card starts with counts as the one the backend holds.
    m_savedMode = m_flexibilityMode;
    m_limitSaver = std::make_shared<LimitSaver>();
    m_limitSaver->api = &m_deps.api;
    m_limitSaver->connectionId = m_user.id;
    m_limitSaver->card = this;
    rebuild();
    rebuildSections();
    // A card made expanded loads its lists at once, just as a later expansion does.
    if (m_expanded)
        loadDetails();
}

void GuardianUserCardModel::setUser(ControlledUserSummary user)
{
    m_user = std::move(user);
    rebuild();
    // The sections read the summary too, so both contents are remade.
    rebuildSections();
}

void GuardianUserCardModel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Only a collapse bumps the counter. For example, a load started at 0 is followed by a
    // collapse to 1 and a new expansion; the old answers then carry 0 and are dropped.
    if (!m_expanded)
        ++m_expansion;
    emit expandedChanged(m_expanded);
    if (m_expanded)
        loadDetails();
}

void GuardianUserCardModel::toggleExpand()
{
    // Either callback may be unset, and then the click or reload does nothing.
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
        // Completed tasks stay in the list because they still wait for the guardian's review.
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
            // Even a failed task list counts as answered, so the activity can still be applied
            // after it.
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
    // Tasks are filtered by the controlled user's userId, while requests elsewhere in this class
    // use the connection's id.
    if (!run->tasksApplied && run->tasks) {
        m_pendingTasks = openTasksOf(*run->tasks, m_user.userId);
        run->tasksApplied = true;
        changed = true;
    }
    // Events that arrive first wait in the run. The tasks' drain then applies both in one pass and
    // rebuilds once.
    if (run->tasksApplied && run->events) {
        m_activityEvents = std::move(*run->events);
        run->events.reset();
        // Applied once: a second drain finds nothing left.
        run->tasks.reset();
        changed = true;
    }
    if (changed) {
        rebuildSections();
        emit detailsChanged();
    }
}

void GuardianUserCardModel::setDailyLimit(double minutes, LimitChange change)
{
    m_dailyLimit = minutes;
    // Rebuilt on every change, dragging included, so the shown value follows the control even when
    // nothing is sent.
    rebuildSections();
    switch (change) {
    case LimitChange::dragging:
        break;
    case LimitChange::stepped:
        // Each step starts the pause again; only its end sends.
        m_limitSettle = m_deps.scheduler.after(std::chrono::milliseconds(400), [this] {
            saveLimit();
            m_limitSettle.reset();
        });
        break;
    case LimitChange::settled:
        // The timer of an earlier step is dropped so that it cannot send again after this save.
        m_limitSettle.reset();
        saveLimit();
        break;
    }
}

void GuardianUserCardModel::choosePreset(qint64 minutes)
{
    // Compared as whole minutes: with 60.7 shown, the preset 60 does nothing.
    if (qint64(std::trunc(m_dailyLimit)) == minutes)
        return;
    setDailyLimit(double(minutes), LimitChange::settled);
}

void GuardianUserCardModel::saveLimit()
{
    // The shown value is truncated to whole minutes, so 59.9 is sent as 59. A newer value always
    // replaces an older one that is still pending.
    m_limitSaver->pending = qint64(std::trunc(m_dailyLimit));
    // A drive that is running picks up the new pending value when its current request ends.
    if (m_limitSaver->inFlight)
        return;
    m_limitSaver->inFlight = true;
    detach(LimitSaver::drive(m_limitSaver), u"[Guardian] daily limit: "_s);
}

bool GuardianUserCardModel::listsRule(const QString &ruleId) const
{
    // A summary with no rules lists none, so every id is refused.
    const QList<GuardianBlockRule> rules = m_user.guardianRules.value_or(QList<GuardianBlockRule>());
    return std::any_of(rules.cbegin(), rules.cend(), [&](const GuardianBlockRule &r) { return r.id == ruleId; });
}

bool GuardianUserCardModel::listsTask(const QString &taskId) const
{
    // Only tasks in the loaded list qualify, so nothing can be approved or rejected before the
    // details have loaded.
    return std::any_of(m_pendingTasks.cbegin(), m_pendingTasks.cend(), [&](const QMTask &t) { return t.id == taskId; });
}

void GuardianUserCardModel::setRuleEnabled(const QString &ruleId, bool enabled)
{
    // Only a rule the backend listed for this connection is sent.
    if (!listsRule(ruleId))
        return;
    UpdateGuardianRuleBody body;
    body.enabled = enabled;
    auto reply = m_deps.api.updateGuardianRule(ruleId, body);
    // The dashboard is reloaded on success and on failure alike, so the card shows the backend's
    // rules either way.
    launch(
        this, std::move(reply), [this](const GuardianBlockRule &) { refresh(); },
        [this](const std::exception_ptr &) { refresh(); });
}

void GuardianUserCardModel::deleteRule(const QString &ruleId)
{
    if (!listsRule(ruleId))
        return;
    auto reply = m_deps.api.deleteGuardianRule(ruleId);
    launch(
        this, std::move(reply), [this] { refresh(); }, [this](const std::exception_ptr &) { refresh(); });
}

void GuardianUserCardModel::approveTask(const QString &taskId)
{
    if (!listsTask(taskId))
        return;
    auto reply = m_deps.api.approveTask(taskId);
    const auto after = [this] {
        refresh();
        // The lists are loaded again, so a task that has been reviewed leaves the card.
        loadDetails();
    };
    launch(
        this, std::move(reply), [after](const QMTask &) { after(); }, [after](const std::exception_ptr &) { after(); });
}

void GuardianUserCardModel::rejectTask(const QString &taskId)
{
    if (!listsTask(taskId))
        return;
    // Looked up now, in the language chosen now.
    const std::optional<QString> reason = m_deps.text(u"tasks.rejected"_s);
    auto reply = m_deps.api.rejectTask(taskId, reason);
    const auto after = [this] {
        refresh();
        loadDetails();
    };
    launch(
        this, std::move(reply), [after](const QMTask &) { after(); }, [after](const std::exception_ptr &) { after(); });
}

void GuardianUserCardModel::setCustomMessage(const QString &message)
{
    if (message == m_customMessage)
        return;
    m_customMessage = message;
    // The message is only marked as edited here; it goes out with the next saveSettings.
    m_messageEdited = true;
    m_messageError = nullptr;
    rebuildSections();
}

bool GuardianUserCardModel::pressMode(const QString &mode)
{
    // Moving into permanent mode is refused here and left for confirmPermanent; pressing permanent
    // when it is already permanent saves as usual.
    if (mode == vocab::kFlexibilityPermanent && m_flexibilityMode != vocab::kFlexibilityPermanent)
        return false;
    m_flexibilityMode = mode;
    rebuildSections();
    saveSettings();
    return true;
}

void GuardianUserCardModel::cancelPermanent()
{
    // Only what is shown changes; nothing was sent, so there is nothing to save or roll back.
    m_flexibilityMode = QString(vocab::kFlexibilityFlexible);
    rebuildSections();
}

void GuardianUserCardModel::confirmPermanent()
{
    m_flexibilityMode = QString(vocab::kFlexibilityPermanent);
    rebuildSections();
    GuardianConnectionSettings settings;
    // Only the mode is sent here; an edited message still waits for saveSettings.
    settings.flexibilityMode = m_flexibilityMode;
    auto reply = m_deps.api.updateConnectionSettings(m_user.id, settings);
    launch(
        this, std::move(reply),
        [this](const SharingConnection &) {
            m_savedMode = QString(vocab::kFlexibilityPermanent);
            m_saveError = nullptr;
            rebuildSections();
            refresh();
        },
        [this](const std::exception_ptr &error) {
            // Not left selected: the backend never took it.
            m_flexibilityMode = m_savedMode;
            m_saveError = error;
            rebuildSections();
            refresh();
        });
}

void GuardianUserCardModel::saveSettings()
{
    GuardianConnectionSettings settings;
    settings.flexibilityMode = m_flexibilityMode;
    // An untouched message is left out, so that this card's old copy never
    // overwrites one changed elsewhere; an emptied one is sent empty, which
    // removes it.
    if (m_messageEdited)
        settings.customBlockMessage = m_customMessage;
    const QString mode = m_flexibilityMode;
    const QString message = m_customMessage;
    // The values are captured at the moment of sending, so that the answer is judged against what
    // was actually sent.
    const bool carriesMessage = m_messageEdited;
    auto reply = m_deps.api.updateConnectionSettings(m_user.id, settings);
    launch(
        this, std::move(reply),
        [this, mode, message](const SharingConnection &) {
            m_savedMode = mode;
            // If the message was typed on while the save ran (for example "A" was sent and "AB" is
            // shown now), it stays marked as edited, and the next save sends the newer text.
            if (m_customMessage == message)
                m_messageEdited = false;
            m_saveError = nullptr;
            m_messageError = nullptr;
            rebuildSections();
        },
        [this, carriesMessage](const std::exception_ptr &error) {
            // The mode goes back to the last one the backend accepted.
            m_flexibilityMode = m_savedMode;
            // A refusal of the message is said beside the message, in the
            // user's language, not as the backend's words over the card.
            if (carriesMessage && GuardianCardSectionsContent::messageRefusal(error, m_deps.text)) {
                m_messageError = error;
                m_saveError = nullptr;
            } else {
                m_saveError = error;
            }
            rebuildSections();
        });
}

void GuardianUserCardModel::rebuildSections()
{
    // The clock is read on every rebuild, so relative times are current each time. The message
    // error is not passed here; it is read through messageError().
    m_sections = GuardianCardSectionsContent::make({.user = m_user,
                                                    .dailyLimit = m_dailyLimit,
                                                    .flexibilityMode = m_flexibilityMode,
                                                    .pendingTasks = m_pendingTasks,
                                                    .activityEvents = m_activityEvents,
                                                    .now = m_deps.clock.now(),
                                                    .casing = m_deps.casing,
                                                    .saveError = m_saveError},
                                                   m_deps.text);
    emit sectionsChanged();
}

void GuardianUserCardModel::rebuild()
{
    m_content = GuardianUserCardContent::make(m_user, m_deps.clock.now(), m_deps.text, m_deps.casing);
    emit contentChanged();
}

} // namespace qm
