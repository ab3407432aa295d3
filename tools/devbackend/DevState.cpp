/*
 * In-memory state of the development backend, and the operations the route files run on it.
 * Records live in public lists and hashes. Lookups find one record and throw DevError with an HTTP
 * status: 404 when it is missing, 403 when it belongs to someone else. Streaks, budgets, group
 * boards and summaries are computed on each call from the stored records. Time comes from the
 * injected clock and is taken in UTC, so today() is the UTC calendar day that keys every per-day
 * map, and removing a connection or a user also removes the records tied to it.
 */
#include "DevState.h"

#include "Models/DateCoding.h"
#include "Models/Vocabulary.h"
#include "Platform/Text.h"

#include <QTimeZone>

#include <algorithm>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// Someone seen within this long counts as online.
constexpr qint64 kOnlineWindowSeconds = 10 * 60;

// Returns a pointer into the list, or nullptr when nothing matches; the pointer stays valid only
// until the list changes.
template <typename T, typename Predicate>
T *findIn(QList<T> &list, Predicate predicate)
{
    const auto it = std::find_if(list.begin(), list.end(), predicate);
    return it == list.end() ? nullptr : &*it;
}

} // namespace

DevState::DevState(const Clock &clock)
    : m_clock(clock)
{
}

QDateTime DevState::now() const
{
    // Timestamps set in this file come from here, normalised to UTC.
    return m_clock.now().toUTC();
}

QDate DevState::today() const
{
    // The UTC day, not the local one; it keys reports, active days and streaks.
    return now().date();
}

// --- lookups -------------------------------------------------------------------

const QMUser &DevState::user(const QString &id) const
{
    const auto it = users.constFind(id);
    if (it == users.constEnd())
        throw DevError{404, u"User not found"_s};
    return it.value();
}

std::optional<QString> DevState::userIdForEmail(const QString &email) const
{
    // A linear search that ignores case; with several matches, the first in hash order wins.
    for (const QMUser &candidate : users) {
        if (candidate.email.compare(email, Qt::CaseInsensitive) == 0)
            return candidate.id;
    }
    return std::nullopt;
}

QMDevice &DevState::device(const QString &id, const QString &owner)
{
    QMDevice *found = findIn(devices, [&](const QMDevice &d) { return d.id == id; });
    if (!found)
        throw DevError{404, u"Device not found"_s};
    // Existence is checked before ownership, so an unknown id gives 404 and someone else's device
    // 403.
    if (found->userId != owner)
        throw DevError{403, u"This device belongs to another account"_s};
    return *found;
}

SharingConnection &DevState::connection(const QString &id)
{
    SharingConnection *found = findIn(connections, [&](const SharingConnection &c) { return c.id == id; });
    if (!found)
        throw DevError{404, u"Connection not found"_s};
    return *found;
}

SharingConnection &DevState::controlledConnection(const QString &id, const QString &controllerId)
{
    // connection() throws 404 first for an unknown id.
    SharingConnection &found = connection(id);
    if (found.controllerUserId != controllerId)
        throw DevError{403, u"Only the controller of this connection may do this"_s};
    return found;
}

GuardianBlockRule &DevState::guardianRule(const QString &id, const QString &controllerId)
{
    GuardianBlockRule *found = findIn(guardianRules, [&](const GuardianBlockRule &r) { return r.id == id; });
    if (!found)
        throw DevError{404, u"Guardian rule not found"_s};
    if (found->controllerUserId != controllerId)
        throw DevError{403, u"Only the controller who set this rule may change it"_s};
    return *found;
}

QMTask &DevState::task(const QString &id)
{
    // There is no ownership check here; each task route checks the assigner or assignee itself.
    QMTask *found = findIn(tasks, [&](const QMTask &t) { return t.id == id; });
    if (!found)
        throw DevError{404, u"Task not found"_s};
    return *found;
}

// --- changes ---------------------------------------------------------------------------

QMTask &DevState::addTask(const CreateTaskBody &body, const QString &assignerId, const QString &assigneeId)
{
    // Checked on the trimmed title, so a title of blanks alone is rejected.
    if (body.title.trimmed().isEmpty())
        throw DevError{400, u"title must not be empty"_s};
    // The length limit counts the untrimmed title, while the trimmed one is stored.
    if (body.title.size() > 200)
        throw DevError{400, u"title must be at most 200 characters"_s};
    // 1440 is a full day in minutes.
    if (body.rewardMinutes < 0 || body.rewardMinutes > 24 * 60)
        throw DevError{400, u"rewardMinutes must be between 0 and 1440"_s};
    if (std::none_of(vocab::kRepeatOrder.begin(), vocab::kRepeatOrder.end(),
                     [&](QLatin1StringView repeat) { return body.repeatType == repeat; }))
        throw DevError{400, u"repeatType must be one of \"once\", \"daily\", \"weekly\""_s};
    if (body.groupId)
        requireGroup(*body.groupId);

    QMTask task;
    if (body.dueDate) {
        // A date-time, or a calendar day taken as its start.
        task.dueDate = parseBackendDate(*body.dueDate);
        if (!task.dueDate) {
            const QDate day = QDate::fromString(*body.dueDate, Qt::ISODate);
            if (!day.isValid())
                throw DevError{400, u"dueDate must be a date"_s};
            // A plain day becomes midnight UTC of that day.
            task.dueDate = day.startOfDay(Qt::UTC);
        }
    }
    task.id = newUuidString();
    task.groupId = body.groupId;
    task.assignerId = assignerId;
    task.assigneeId = assigneeId;
    task.title = body.title.trimmed();
    task.description = body.description;
    task.emoji = body.emoji;
    task.rewardMinutes = body.rewardMinutes;
    task.repeatType = body.repeatType;
    task.requiresProof = body.requiresProof;
    task.status = vocab::kTaskStatusPending;
    task.createdAt = now();
    task.updatedAt = now();
    // The name is copied at creation and is not refreshed later.
    task.assignerName = displayNameOf(assignerId);
    tasks.append(task);
    // Returns a reference into tasks, valid until the list next changes.
    return tasks.last();
}

// --- derived values ----------------------------------------------------------------

QString DevState::displayNameOf(const QString &userId) const
{
    const auto it = users.constFind(userId);
    // An unknown user gets an empty name.
    if (it == users.constEnd())
        return QString();
    if (it->displayName && !it->displayName->isEmpty())
        return *it->displayName;
    // Without a display name, the part of the email before the first @ is used.
    return it->email.section(u'@', 0, 0);
}

void DevState::markActive(const QString &userId)
{
    // Feeds isOnline and lastActiveAt.
    lastSeen.insert(userId, now());
    // A set per user, so repeated activity on one day counts once.
    activeDays[userId].insert(today());
}

bool DevState::isOnline(const QString &userId) const
{
    const auto it = lastSeen.constFind(userId);
    // True when the user was last seen at most 600 seconds ago.
    return it != lastSeen.constEnd() && it->secsTo(now()) <= kOnlineWindowSeconds;
}

Streak DevState::streakOf(const QString &userId) const
{
    QList<QDate> days = activeDays.value(userId).values();
    // The set's values come in no set order, so they are sorted before runs are counted.
    std::sort(days.begin(), days.end());

    Streak streak;
    qint64 run = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        // A run grows when a day follows the previous one by exactly one day and restarts at 1
        // otherwise. For example, days 1, 2, 3 and 5 give runs 1, 2, 3 and 1, so the longest
        // streak is 3.
        run = (i > 0 && days[i - 1].daysTo(days[i]) == 1) ? run + 1 : 1;
        streak.longestStreakDays = std::max(streak.longestStreakDays, run);
    }
    // With no active days every field keeps its Streak default.
    if (days.isEmpty())
        return streak;

    // The running streak still counts on the day after the last active one.
    const QDate last = days.last();
    streak.lastActiveDate = last.toString(Qt::ISODate);
    // A last active day two or more days before today breaks the current streak. The longest
    // streak and lastActiveDate are still returned.
    if (last.daysTo(today()) > 1)
        return streak;
    QDate start = last;
    // Walks back from the last day while each earlier day is in the list.
    while (days.contains(start.addDays(-1)))
        start = start.addDays(-1);
    // For example, being active yesterday and the two days before it makes start three days ago
    // and the streak 3.
    streak.currentStreakDays = start.daysTo(last) + 1;
    streak.streakStartDate = start.toString(Qt::ISODate);
    return streak;
}

qint64 DevState::usedMinutesOn(const QString &userId, QDate day) const
{
    // Usage reports and per-device uploads measure the same time; the larger
    // one is the better guess.
    qint64 uploaded = 0;
    // Uploads store their date as an ISO day, so text comparison matches.
    const QString date = day.toString(Qt::ISODate);
    for (const DailyScreenTime &entry : screenTimeDays) {
        if (entry.userId == userId && entry.date == date)
            uploaded += entry.totalMinutes;
    }
    // For example, a report of 90 and uploads of 40 and 30 from two devices give 90.
    return std::max(reportedMinutes.value(userId).value(day), uploaded);
}

qint64 DevState::earnedMinutesOn(const QString &userId, QDate day) const
{
    qint64 earned = 0;
    for (const QMTask &t : tasks) {
        // A task is credited on the UTC day it was approved, whatever its due date.
        if (t.assigneeId == userId && t.status == vocab::kTaskStatusApproved && t.approvedAt
            && t.approvedAt->toUTC().date() == day)
            earned += t.rewardMinutes;
    }
    return earned;
}

qint64 DevState::dailyLimitOf(const QString &userId) const
{
    std::optional<qint64> limit;
    for (const SharingConnection &c : connections) {
        // Zero limits are skipped; the smallest positive limit over the user's active connections
        // wins.
        if (c.controlledUserId == userId && c.isActive && c.dailyLimitMinutes > 0)
            limit = std::min(limit.value_or(c.dailyLimitMinutes), c.dailyLimitMinutes);
    }
    // For example, limits of 120, 0 and 90 give 90, and no limit at all gives 0.
    return limit.value_or(0);
}

qint64 DevState::taskCount(const QString &assigneeId, const QList<QLatin1StringView> &statuses) const
{
    return std::count_if(tasks.begin(), tasks.end(), [&](const QMTask &t) {
        return t.assigneeId == assigneeId
            && std::any_of(statuses.begin(), statuses.end(), [&](QLatin1StringView s) { return t.status == s; });
    });
}

qint64 DevState::activeRuleCount(const QString &userId) const
{
    qint64 count = std::count_if(blockRules.begin(), blockRules.end(),
                                 [&](const BlockRule &r) { return r.userId == userId && r.enabled; });
    // Guardian rules count whether or not their connection is active.
    count += std::count_if(guardianRules.begin(), guardianRules.end(),
                           [&](const GuardianBlockRule &r) { return r.controlledUserId == userId && r.enabled; });
    return count;
}

ScreenTimeBudget DevState::budgetOf(const QString &userId) const
{
    ScreenTimeBudget budget;
    budget.dailyLimitMinutes = dailyLimitOf(userId);
    budget.earnedMinutesToday = earnedMinutesOn(userId, today());
    budget.usedMinutesToday = usedMinutesOn(userId, today());
    budget.pendingTaskCount = taskCount(userId, {vocab::kTaskStatusPending});
    // Approved tasks count as completed too.
    budget.completedTaskCount = taskCount(userId, {vocab::kTaskStatusCompleted, vocab::kTaskStatusApproved});
    return budget;
}

SharingConnection DevState::connectionSeenBy(const SharingConnection &connection, const QString &viewerId) const
{
    SharingConnection seen = connection;
    // Anyone who is not the controlled user sees the controller role.
    seen.role = viewerId == connection.controlledUserId ? QString(vocab::kRoleControlled) : QString(kRoleController);
    seen.controllerName = displayNameOf(connection.controllerUserId);
    seen.controlledName = displayNameOf(connection.controlledUserId);
    return seen;
}

ControlledUserSummary DevState::summaryOf(const SharingConnection &connection) const
{
    const QString &userId = connection.controlledUserId;
    ControlledUserSummary summary;
    summary.id = connection.id;
    summary.userId = userId;
    summary.displayName = displayNameOf(userId);
    summary.screenTimeToday = usedMinutesOn(userId, today());
    // This connection's limit alone, not the smallest over all connections as in budgetOf.
    summary.dailyLimit = connection.dailyLimitMinutes;
    summary.earnedMinutes = earnedMinutesOn(userId, today());
    summary.pendingTasks = taskCount(userId, {vocab::kTaskStatusPending});
    summary.completedTasks = taskCount(userId, {vocab::kTaskStatusCompleted, vocab::kTaskStatusApproved});
    summary.streak = streakOf(userId).currentStreakDays;
    summary.isOnline = isOnline(userId);
    // lastActiveAt stays unset for a user who has never been seen.
    if (lastSeen.contains(userId))
        summary.lastActiveAt = lastSeen.value(userId);
    summary.flexibilityMode = connection.flexibilityMode;
    summary.customBlockMessage = connection.customBlockMessage;
    summary.blockIllustrationKey = connection.blockIllustrationKey;
    QList<GuardianBlockRule> rules;
    // Only the rules set through this connection.
    for (const GuardianBlockRule &rule : guardianRules) {
        if (rule.connectionId == connection.id)
            rules.append(rule);
    }
    summary.guardianRules = rules;
    return summary;
}

QList<GroupDashboardEntry> DevState::groupOf(const QString &userId) const
{
    // The caller always comes first as owner, even when missing from users.
    QList<QPair<QString, QString>> members{{userId, u"owner"_s}};
    const auto add = [&](const QString &id, const QString &role) {
        // Unknown users and anyone already listed are skipped, so the first role found for a
        // person is the one kept.
        if (users.contains(id)
            && std::none_of(members.begin(), members.end(), [&](const auto &m) { return m.first == id; }))
            members.append({id, role});
    };
    // Connections count whatever their isActive flag.
    for (const SharingConnection &c : connections) {
        if (c.controlledUserId == userId)
            add(c.controllerUserId, u"admin"_s);
        else if (c.controllerUserId == userId)
            add(c.controlledUserId, u"member"_s);
    }

    QList<GroupDashboardEntry> entries;
    for (const auto &[id, role] : members) {
        const Streak streak = streakOf(id);
        GroupDashboardEntry entry;
        entry.userId = id;
        entry.displayName = displayNameOf(id);
        entry.role = role;
        entry.streak = streak.currentStreakDays;
        entry.longestStreak = streak.longestStreakDays;
        entry.activeRules = activeRuleCount(id);
        entry.screenTimeToday = usedMinutesOn(id, today());
        entries.append(entry);
    }
    return entries;
}

bool DevState::sharesGroup(const QString &userId, const QString &otherId) const
{
    // True for the user themselves, since groupOf always lists them.
    const QList<GroupDashboardEntry> group = groupOf(userId);
    return std::any_of(group.begin(), group.end(), [&](const GroupDashboardEntry &e) { return e.userId == otherId; });
}

void DevState::requireGroup(const QString &groupId) const
{
    // Everyone has one group: themselves and the people linked with them.
    if (groupId != u"default"_s)
        throw DevError{404, u"Group not found"_s};
}

void DevState::logActivity(const QString &connectionId, const QString &actorId, QLatin1StringView eventType,
                           const QString &message, std::optional<QMap<QString, QString>> metadata)
{
    GuardianActivityEvent event;
    // Ids are sequential in creation order.
    event.id = nextActivityId++;
    event.connectionId = connectionId;
    event.actorUserId = actorId;
    event.eventType = eventType;
    event.message = message;
    event.metadata = std::move(metadata);
    event.createdAt = now();
    activity.append(event);
}

void DevState::logBetween(const QString &userA, const QString &userB, QLatin1StringView eventType,
                          const QString &message)
{
    // Every connection between the two people, in either direction, gets the event with userA as
    // actor. When they share no connection, nothing is logged.
    for (const SharingConnection &c : connections) {
        if ((c.controllerUserId == userA && c.controlledUserId == userB)
            || (c.controllerUserId == userB && c.controlledUserId == userA))
            logActivity(c.id, userA, eventType, message);
    }
}

void DevState::removeConnection(const QString &id)
{
    connections.removeIf([&](const SharingConnection &c) { return c.id == id; });
    // The connection's guardian rules and activity go with it.
    guardianRules.removeIf([&](const GuardianBlockRule &r) { return r.connectionId == id; });
    activity.removeIf([&](const GuardianActivityEvent &e) { return e.connectionId == id; });
}

void DevState::removeUser(const QString &userId)
{
    users.remove(userId);
    accessTokens.removeIf([&](QHash<QString, AccessGrant>::iterator it) { return it->userId == userId; });
    refreshTokens.removeIf([&](QHash<QString, QString>::iterator it) { return *it == userId; });
    spentRefreshTokens.removeIf([&](QHash<QString, SpentRefresh>::iterator it) { return it->userId == userId; });
    deviceAuthorizations.removeIf([&](const DeviceAuthorization &a) { return a.userId == userId; });
    devices.removeIf([&](const QMDevice &d) { return d.userId == userId; });
    pushRegistrations.removeIf([&](const PushRegistration &p) { return p.userId == userId; });
    lastSeen.remove(userId);
    blockRules.removeIf([&](const BlockRule &r) { return r.userId == userId; });
    schedules.removeIf([&](const BlockSchedule &s) { return s.userId == userId; });
    // A task goes when the user is on either side, and its proof goes with it.
    tasks.removeIf([&](const QMTask &t) {
        const bool theirs = t.assigneeId == userId || t.assignerId == userId;
        if (theirs)
            taskProofs.remove(t.id);
        return theirs;
    });
    activeDays.remove(userId);
    reportedMinutes.remove(userId);
    focusMinutes.remove(userId);
    screenTimeDays.removeIf([&](const DailyScreenTime &d) { return d.userId == userId; });
    notificationPreferences.remove(userId);
    sharingCodes.removeIf([&](const SharingCode &c) { return c.userId == userId; });
    // The ids are collected first because removeConnection changes connections, the list this loop
    // would otherwise still be iterating.
    QStringList ended;
    for (const SharingConnection &c : connections) {
        if (c.controllerUserId == userId || c.controlledUserId == userId)
            ended.append(c.id);
    }
    // Each call also drops the guardian rules and activity of the ended connection.
    for (const QString &id : ended)
        removeConnection(id);
}

} // namespace qm::dev
