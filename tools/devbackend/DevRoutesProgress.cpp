// Streak, budget, screen-time and notification routes.
#include "DevBackend.h"
#include "DevRouteKit.h"

#include "Models/ScreenTimeReport.h"
#include "Models/Vocabulary.h"

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

namespace {

// Routes for a user's progress figures: streak and budget reads, today's usage report, per-device
// daily screen-time uploads with a week or month report, and notification preferences. Every route
// works on the caller's own data held in m_state. Usage reports and uploads both call markActive,
// which feeds the streak, and the budget and report read back what these writes stored. Each
// upload is checked field by field and normalised before it is stored, so later lookups can
// compare dates and device ids as plain text.
struct UsageBody
{
    qint64 usedMinutes;
    // Decoding fails when usedMinutes is absent; no other field is read.
    static UsageBody decode(const JsonReader &r) { return {r.required<qint64>("usedMinutes"_L1)}; }
};

// More applications than anyone uses in a day.
constexpr qsizetype kMaxAppEntries = 500;

// The day an upload is for: the calendar day of a date-time (UTC), or a
// calendar day as it stands.
QDate uploadDay(const QString &date)
{
    // A full date-time is converted to UTC before its day is taken, so an evening upload at a
    // negative offset counts on the next UTC day. Only text that is neither form gives a 400.
    if (const auto moment = parseBackendDate(date))
        return moment->toUTC().date();
    const QDate day = QDate::fromString(date, Qt::ISODate);
    if (!day.isValid())
        throw DevError{400, u"date must be a date or a date-time"_s};
    return day;
}

// Six enabled flags, returned to a user who has never stored preferences.
NotificationPreferences allOn()
{
    return NotificationPreferences{true, true, true, true, true, true};
}

} // namespace

// Every route here requires authentication, so request.userId always names the caller.
void DevBackend::installProgressRoutes()
{
    addRoute("GET", u"/stats/streak"_s, Access::authenticated,
             [this](const DevRequest &request) { return reply(m_state.streakOf(request.userId)); });

    addRoute("GET", u"/sharing/budget"_s, Access::authenticated,
             [this](const DevRequest &request) { return reply(m_state.budgetOf(request.userId)); });

    // The minutes used so far today; a later report replaces an earlier one.
    addRoute("POST", u"/sharing/report-usage"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto body = bodyAs<UsageBody>(request);
        requireRange(body.usedMinutes, 0, kMinutesPerDay, "usedMinutes"_L1);
        // Keyed by today's UTC date, so a second report on the same day overwrites the first while
        // earlier days keep their values.
        m_state.reportedMinutes[request.userId].insert(m_state.today(), body.usedMinutes);
        // Records the caller as seen now and active today, which is what streakOf counts.
        m_state.markActive(request.userId);
        return acknowledged();
    });

    // One day of one device; a later upload for the same device and day
    // replaces the earlier one.
    addRoute("POST", u"/screen-time/daily"_s, Access::authenticated, [this](const DevRequest &request) {
        DailyScreenTime day = bodyAs<DailyScreenTime>(request);
        requireRange(day.totalMinutes, 0, kMinutesPerDay, "totalMinutes"_L1);
        if (day.pickupCount)
            requireRange(*day.pickupCount, 0, 100'000, "pickupCount"_L1);
        if (day.appUsage) {
            if (day.appUsage->size() > kMaxAppEntries)
                throw DevError{400, u"appUsage holds more than %1 entries"_s.arg(kMaxAppEntries)};
            for (const AppUsageEntry &entry : *day.appUsage) {
                requireText(entry.identifier, "appUsage.identifier"_L1);
                requireRange(entry.minutes, 0, kMinutesPerDay, "appUsage.minutes"_L1);
            }
        }
        // An absent map becomes an empty one, leaving nothing to check.
        for (qint64 minutes : day.categoryTotals.value_or(QMap<QString, qint64>{}))
            requireRange(minutes, 0, kMinutesPerDay, "categoryTotals"_L1);
        // Stored as a plain ISO day so that the replacement below and the report's text
        // comparisons match uploads sent either as a date-time or as a day.
        day.date = uploadDay(day.date).toString(Qt::ISODate);
        // The owner comes from the session, never from the body.
        day.userId = request.userId;
        // Uploads without a device id all share one slot per day.
        day.deviceId = day.deviceId.value_or(QString(vocab::kUnknownDeviceId));
        day.createdAt = m_state.now();
        // Removing and then appending replaces the earlier upload and moves the new one to the end
        // of the list.
        m_state.screenTimeDays.removeIf([&](const DailyScreenTime &d) {
            return d.userId == day.userId && d.deviceId == day.deviceId && d.date == day.date;
        });
        m_state.screenTimeDays.append(day);
        m_state.markActive(request.userId);
        return acknowledged();
    });

    // The last 7 ("week") or 30 ("month") days, today included.
    addRoute("GET", u"/screen-time/report"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto period = queryItem(request, u"period"_s);
        if (!period)
            throw DevError{400, u"period is required"_s};
        requireOneOf(*period, {vocab::kPeriodWeek, vocab::kPeriodMonth}, "period"_L1);
        const qint64 length = *period == vocab::kPeriodWeek ? 7 : 30;
        const QDate end = m_state.today();
        // For "week", start is today minus 6 days, so both ends are included and the span is
        // exactly length days.
        const QDate start = end.addDays(1 - length);

        ScreenTimeReport report;
        report.period = *period;
        report.startDate = start.toString(Qt::ISODate);
        report.endDate = end.toString(Qt::ISODate);
        for (const DailyScreenTime &day : m_state.screenTimeDays) {
            // Calendar days in ISO form sort as text.
            if (day.userId == request.userId && day.date >= report.startDate && day.date <= report.endDate)
                report.days.append(day);
        }
        // Stable, so uploads from several devices for the same day keep the order they were stored
        // in.
        std::stable_sort(report.days.begin(), report.days.end(),
                         [](const DailyScreenTime &a, const DailyScreenTime &b) { return a.date < b.date; });
        for (const DailyScreenTime &day : report.days) {
            report.totalMinutes += day.totalMinutes;
            report.totalPickups += day.pickupCount.value_or(0);
        }
        // Divided by the whole period, not by the days that have data, and truncated: 705 minutes
        // in a week gives 100.
        report.avgDailyMinutes = report.totalMinutes / length;
        return reply(report);
    });

    addRoute("GET", u"/notifications/preferences"_s, Access::authenticated, [this](const DevRequest &request) {
        return reply(m_state.notificationPreferences.value(request.userId, allOn()));
    });

    addRoute("PUT", u"/notifications/preferences"_s, Access::authenticated, [this](const DevRequest &request) {
        const auto preferences = bodyAs<NotificationPreferences>(request);
        // The whole object replaces the stored one; fields are not merged.
        m_state.notificationPreferences.insert(request.userId, preferences);
        return reply(preferences);
    });
}

} // namespace qm::dev
