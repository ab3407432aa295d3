/*
 * Builds the text of one schedule row from a stored schedule. subtitleOf composes the
 * days-and-times line, and make fills in the name, that subtitle, the rule count line and the
 * active badge through the text lookup.
 */
#include "ViewModels/SettingsTabs/ScheduleRowContent.h"

#include "Models/Vocabulary.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

QString ScheduleRowContent::subtitleOf(const BlockSchedule &schedule, const QString &separator, const TextLookup &t)
{
    // An always-on schedule shows only the fixed label, and its stored days and times are not
    // read.
    if (schedule.scheduleType == vocab::kScheduleTypeAlways)
        return u"24/7 \u2014 "_s + t(u"schedule.alwaysOn"_s);
    QStringList times;
    if (schedule.startTime)
        times << *schedule.startTime;
    if (schedule.endTime)
        times << *schedule.endTime;
    QStringList parts;
    // Absent days and an empty days list both give an empty string, so neither adds a part. For
    // example, days Mon and Tue with 09:00 and 17:00 and the arrow separator give "Mon, Tue ·
    // 09:00 → 17:00".
    const QString days = schedule.days ? schedule.days->join(u", "_s) : QString();
    if (!days.isEmpty())
        parts << days;
    const QString window = times.join(separator);
    if (!window.isEmpty())
        parts << window;
    return parts.join(u" \u00B7 "_s);
}

ScheduleRowContent ScheduleRowContent::make(const BlockSchedule &schedule, const QString &separator,
                                            const TextLookup &t)
{
    ScheduleRowContent c;
    c.id = schedule.id;
    c.name = schedule.name;
    c.subtitle = subtitleOf(schedule, separator, t);
    // With no rules, rulesLine stays absent rather than reading "0 ...". Otherwise the looked-up
    // text is lowercased after the count.
    if (!schedule.ruleIds.isEmpty())
        c.rulesLine = QString::number(schedule.ruleIds.size()) + u' ' + t(u"desktop.menuBar.activeRules"_s).toLower();
    c.enabled = schedule.enabled;
    c.badge = t(schedule.enabled ? u"common.active"_s : u"common.disabled"_s);
    return c;
}

} // namespace qm
