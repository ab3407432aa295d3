// Task, group and leaderboard routes: tasks and their three steps (complete,
// approve, reject), the task templates, the group board and three
// leaderboards over the user's group.
#include "DevBackend.h"
#include "DevRouteKit.h"

#include "Models/LeaderboardEntry.h"
#include "Models/TaskTemplate.h"
#include "Models/Vocabulary.h"

#include <cmath>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// Task, template, group-board and leaderboard routes over m_state. A task goes from pending to
// completed and then to approved. Reject sends a completed task back to a state from which it may
// be completed again. Each step checks the caller's side and the current status through
// requireTaskStatus, and logs to the connections between the two people when they differ. Every
// board is built by one local lambda: it takes the caller's group from groupOf, lets a per-board
// scorer fill the figures and the ranking value, and numbers the entries from highest to lowest.
// Group ids pass only through requireGroup.
struct RejectBody
{
    std::optional<QString> reason;
    // reason may be missing from the body.
    static RejectBody decode(const JsonReader &r) { return {r.optional<QString>("reason"_L1)}; }
};

QList<TaskTemplate> taskTemplates()
{
    // Turns UTF-8 literals into QStrings; the list is rebuilt on each call.
    const auto make
        = [](const char *emoji, const char *title, const char *description, qint64 minutes, const char *category) {
              return TaskTemplate{QString::fromUtf8(emoji), QString::fromUtf8(title), QString::fromUtf8(description),
                                  minutes, QString::fromUtf8(category)};
          };
    return {
        make("📚", "Read for 30 minutes", "A book, not a screen.", 30, "learning"),
        make("🧹", "Tidy your room", "Everything back in its place.", 20, "chores"),
        make("🏃", "Go for a run", "At least 20 minutes outside.", 30, "health"),
        make("🍽️", "Help with dinner", "Cook or set the table.", 15, "chores"),
        make("✏️", "Finish your homework", "All of today's assignments.", 45, "learning"),
        make("🎹", "Practise an instrument", "Twenty minutes of practice.", 25, "hobbies"),
    };
}

// How many days a leaderboard period covers, today included.
qint64 periodDays(const DevRequest &request)
{
    const auto period = queryItem(request, u"period"_s);
    if (!period)
        throw DevError{400, u"period is required"_s};
    requireOneOf(*period, {"day"_L1, vocab::kPeriodWeek, vocab::kPeriodMonth}, "period"_L1);
    // "day" gives 1, "week" 7 and "month" 30; requireOneOf above has already rejected anything
    // else.
    return *period == u"day"_s ? 1 : *period == vocab::kPeriodWeek ? 7 : 30;
}

void requireTaskStatus(const QMTask &task, std::initializer_list<QLatin1StringView> statuses)
{
    for (QLatin1StringView status : statuses) {
        if (task.status == status)
            return;
    }
    // The 409 names the current status, e.g. "The task is approved" when someone tries to complete
    // an approved task.
    throw DevError{409, u"The task is %1"_s.arg(task.status)};
}

} // namespace

void DevBackend::installTaskRoutes()
{
    // --- tasks ------------------------------------------------------------------
    addRoute("GET", u"/tasks"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto role = queryItem(request, u"role"_s);
        const auto groupId = queryItem(request, u"groupId"_s);
        // An unknown role is rejected before any filtering.
        if (role)
            requireOneOf(*role, {"assignee"_L1, "assigner"_L1}, "role"_L1);
        // Only "default" passes; any other id gives 404.
        if (groupId)
            m_state.requireGroup(*groupId);
        QList<QMTask> found;
        for (const QMTask &task : m_state.tasks) {
            const bool assignee = task.assigneeId == request.userId;
            const bool assigner = task.assignerId == request.userId;
            // Without a role, a task counts when the caller is on either side.
            const bool mine = !role ? assignee || assigner : *role == u"assignee"_s ? assignee : assigner;
            // A task without a groupId never matches a groupId filter.
            if (mine && (!groupId || task.groupId == groupId))
                found.append(task);
        }
        return reply(found);
    });

    // Without an assignee the task is the user's own; otherwise it goes to
    // someone in their group.
    addRoute("POST", u"/tasks"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<CreateTaskBody>(request);
        const QString assignee = body.assigneeId.value_or(request.userId);
        // Called for its 404 on an unknown assignee; the returned user is not used.
        m_state.user(assignee);
        // groupOf always includes the caller, so a task for oneself passes. Anyone else must be
        // linked to the caller by a connection in either direction.
        if (!m_state.sharesGroup(request.userId, assignee))
            throw DevError{403, u"Tasks can only be given to people in your group"_s};
        // addTask validates the body and throws before storing anything when a field is invalid.
        const QMTask task = m_state.addTask(body, request.userId, assignee);
        // A self-assigned task logs nothing. Otherwise every connection between the two people
        // gets the event.
        if (assignee != request.userId)
            m_state.logBetween(request.userId, assignee, vocab::kEventTaskAssigned,
                               u"Assigned the task \"%1\""_s.arg(task.title));
        return reply(task, 201);
    });

    addRoute("GET", u"/tasks/templates"_s, Access::authenticated,
             [](const DevRequest &) { return reply(taskTemplates()); });

    // A rejected task may be done again.
    addRoute("POST", u"/tasks/{id}/complete"_s, Access::authenticated, [this](const DevRequest &request) {
        const QJsonValue body = requestJson(request, true);
        std::optional<TaskProof> proof;
        // An empty object means no proof; any other body is decoded as a TaskProof.
        if (!(body.isObject() && body.toObject().isEmpty()))
            proof = decodeJson<TaskProof>(body);
        QMTask &task = m_state.task(request.captures.value(0));
        // The task is looked up before this check, so an unknown id gives 404 and someone else's
        // task gives 403.
        if (task.assigneeId != request.userId)
            throw DevError{403, u"Only the person the task was given to may complete it"_s};
        // Pending is a first attempt, rejected a retry.
        requireTaskStatus(task, {vocab::kTaskStatusPending, vocab::kTaskStatusRejected});
        // A proof is sent when the person gives one, also for a task that
        // asks for it; without one the completion stands on its own. The
        // proof belongs to this completion: an earlier one does not stay.
        if (proof) {
            requireText(proof->content, "content"_L1);
            m_state.taskProofs.insert(task.id, *proof);
        } else {
            m_state.taskProofs.remove(task.id);
        }
        task.status = vocab::kTaskStatusCompleted;
        task.completedAt = m_state.now();
        // Clears the reason of an earlier rejection.
        task.rejectedReason.reset();
        task.updatedAt = m_state.now();
        if (task.assignerId != task.assigneeId)
            m_state.logBetween(request.userId, task.assignerId, vocab::kEventTaskCompleted,
                               u"Completed the task \"%1\""_s.arg(task.title));
        return reply(task);
    });

    // Approval earns the assignee the task's minutes for today.
    addRoute("POST", u"/tasks/{id}/approve"_s, Access::authenticated, [this](const DevRequest &request) {
        QMTask &task = m_state.task(request.captures.value(0));
        // For a self-assigned task the assignee is also the assigner and may approve it.
        if (task.assignerId != request.userId)
            throw DevError{403, u"Only the person who gave the task may approve it"_s};
        requireTaskStatus(task, {vocab::kTaskStatusCompleted});
        task.status = vocab::kTaskStatusApproved;
        // earnedMinutesOn credits rewardMinutes on the UTC day of this timestamp, so the minutes
        // count only for today.
        task.approvedAt = m_state.now();
        task.updatedAt = m_state.now();
        if (task.assignerId != task.assigneeId)
            m_state.logBetween(request.userId, task.assigneeId, vocab::kEventTaskApproved,
                               u"Approved the task \"%1\""_s.arg(task.title));
        return reply(task);
    });

    addRoute("POST", u"/tasks/{id}/reject"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<RejectBody>(request, true);
        QMTask &task = m_state.task(request.captures.value(0));
        if (task.assignerId != request.userId)
            throw DevError{403, u"Only the person who gave the task may reject it"_s};
        requireTaskStatus(task, {vocab::kTaskStatusCompleted});
        task.status = vocab::kTaskStatusRejected;
        // An absent reason leaves the task with no reason, replacing any earlier one.
        task.rejectedReason = body.reason;
        task.updatedAt = m_state.now();
        if (task.assignerId != task.assigneeId)
            m_state.logBetween(request.userId, task.assigneeId, vocab::kEventTaskRejected,
                               u"Rejected the task \"%1\""_s.arg(task.title));
        return reply(task);
    });

    // --- group and leaderboards -------------------------------------------------
    addRoute("GET", u"/groups/{id}/dashboard"_s, Access::authenticated, [this](const DevRequest &request) {
        // The id only has to pass requireGroup; the board is always the caller's own group.
        m_state.requireGroup(request.captures.value(0));
        return reply(m_state.groupOf(request.userId));
    });

    // Each board ranks the members of the user's group; `score` gives an entry
    // its figures and the value it is ranked by, highest first.
    const auto leaderboard = [this](const DevRequest &request,
                                    const std::function<double(LeaderboardEntry &, const QString &)> &score) {
        const auto groupId = queryItem(request, u"groupId"_s);
        if (!groupId)
            throw DevError{400, u"groupId is required"_s};
        m_state.requireGroup(*groupId);
        QList<QPair<double, LeaderboardEntry>> ranked;
        // groupOf lists the caller first, then linked people in connection order.
        for (const GroupDashboardEntry &member : m_state.groupOf(request.userId)) {
            LeaderboardEntry entry;
            entry.userId = member.userId;
            entry.displayName = member.displayName;
            entry.role = member.role;
            // The scorer writes its figures into entry and returns the value to rank by.
            const double value = score(entry, member.userId);
            ranked.append({value, entry});
        }
        // Stable and descending, so ties keep group order, with the caller first among equals.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<LeaderboardEntry> entries;
        for (auto &[value, entry] : ranked) {
            // Ranks are positions: scores 5, 3 and 3 give ranks 1, 2 and 3, so tied entries do not
            // share a rank.
            entry.rank = entries.size() + 1;
            entries.append(entry);
        }
        return reply(entries);
    };

    addRoute("GET", u"/leaderboard/streak"_s, Access::authenticated, [this, leaderboard](const DevRequest &request) {
        return leaderboard(request, [this](LeaderboardEntry &entry, const QString &userId) {
            const Streak streak = m_state.streakOf(userId);
            entry.currentStreak = streak.currentStreakDays;
            entry.longestStreak = streak.longestStreakDays;
            // Ranked by the current streak; the longest streak is only shown.
            return double(streak.currentStreakDays);
        });
    });

    addRoute("GET", u"/leaderboard/focus"_s, Access::authenticated, [this, leaderboard](const DevRequest &request) {
        const qint64 days = periodDays(request);
        return leaderboard(request, [this, days](LeaderboardEntry &entry, const QString &userId) {
            qint64 minutes = 0;
            for (qint64 back = 0; back < days; ++back)
                minutes += m_state.focusMinutes.value(userId).value(m_state.today().addDays(-back));
            entry.focusMinutes = minutes;
            // Minutes become hours rounded to one decimal: 95 minutes gives round(15.83) = 16, so
            // 1.6 hours.
            entry.focusHours = std::round(double(minutes) / 6.0) / 10.0;
            return double(minutes);
        });
    });

    // Less screen time ranks higher.
    addRoute("GET", u"/leaderboard/screen-time"_s, Access::authenticated,
             [this, leaderboard](const DevRequest &request) {
                 const qint64 days = periodDays(request);
                 return leaderboard(request, [this, days](LeaderboardEntry &entry, const QString &userId) {
                     qint64 minutes = 0;
                     for (qint64 back = 0; back < days; ++back)
                         minutes += m_state.usedMinutesOn(userId, m_state.today().addDays(-back));
                     entry.totalScreenTimeMinutes = minutes;
                     // An integer average over the whole period, days without data included.
                     entry.avgDailyMinutes = minutes / days;
                     // Negated so that the descending sort puts the least screen time first.
                     return -double(minutes);
                 });
             });
}

} // namespace qm::dev
