/*
 * Turns the wizard's stored choices into backend requests, sent one at a time in a fixed order: a
 * rule per category, then a schedule, then the device registration. apply decodes the stored bytes
 * and deletes them from the defaults before building any request with ruleFor and scheduleFor.
 * Each request sits in its own try block, so one failure does not stop the ones after it.
 */
#include "ViewModels/Auth/OnboardingSetupReplay.h"

#include "Models/Json.h"
#include "Models/Vocabulary.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/Text.h"
#include "Services/APIService.h"
#include "Services/ThisComputer.h"

#include <QTimeZone>

namespace qm {

namespace {

// The first count codes of vocab::kDayCodes, in that table's order; the index is not checked
// against the table's length.
QList<QString> days(qsizetype count)
{
    QList<QString> out;
    for (qsizetype i = 0; i < count; ++i)
        out.append(vocab::kDayCodes[i]);
    return out;
}

} // namespace

BlockRule OnboardingSetupReplay::ruleFor(const OnboardingSetup &setup, const QString &category, const QDateTime &now)
{
    BlockRule rule;
    // A fresh id on each call, so every category's rule is its own object even though the rest of
    // the setup is shared.
    rule.id = newUuidString();
    rule.category = category;
    rule.enabled = true;
    rule.unblockPolicy = setup.policy;
    // Cooldown hours go out only with the cooldown policy; under any other policy the rule keeps
    // its default.
    if (setup.policy == vocab::kPolicyCooldown)
        rule.cooldownHours = setup.cooldownHours;
    rule.createdAt = now;
    return rule;
}

BlockSchedule OnboardingSetupReplay::scheduleFor(const OnboardingSetup &setup, const QString &timeZoneId,
                                                 const TextLookup &t)
{
    BlockSchedule schedule;
    schedule.id = newUuidString();
    // Only the always choice maps to the always type; work, night, custom and any unknown word all
    // become recurring schedules.
    schedule.scheduleType = setup.scheduleType == vocab::kOnboardingScheduleAlways
        ? QString(vocab::kScheduleTypeAlways)
        : QString(vocab::kScheduleTypeRecurring);
    if (setup.scheduleType == vocab::kOnboardingScheduleAlways) {
        schedule.name = t(QString::fromLatin1(trKey("schedule.alwaysOn")));
    } else if (setup.scheduleType == vocab::kOnboardingScheduleWork) {
        schedule.name = t(QString::fromLatin1(trKey("onboarding.schedule.workTime")));
        schedule.days = days(5);
        schedule.startTime = QStringLiteral("09:00");
        schedule.endTime = QStringLiteral("17:00");
    } else if (setup.scheduleType == vocab::kOnboardingScheduleNight) {
        schedule.name = t(QString::fromLatin1(trKey("onboarding.schedule.sleepTime")));
        schedule.days = days(7);
        schedule.startTime = QStringLiteral("22:00");
        // Ends before it starts: the night window runs across midnight, from 22:00 to 07:00.
        schedule.endTime = QStringLiteral("07:00");
    } else if (setup.scheduleType == vocab::kOnboardingScheduleCustom) {
        schedule.name = t(QString::fromLatin1(trKey("onboarding.schedule.custom")));
        // Custom takes the stored start and end as they are and sets no days.
        schedule.startTime = setup.startTime;
        schedule.endTime = setup.endTime;
    } else {
        // An unknown schedule word becomes the name, with its words capitalized; it gets no days
        // or times.
        schedule.name = capitalizeWords(setup.scheduleType);
    }
    schedule.timezone = timeZoneId;
    schedule.enabled = true;
    return schedule;
}

QCoro::Task<> OnboardingSetupReplay::apply(Deps deps)
{
    const std::optional<QByteArray> stored = deps.defaults.data(keys::kOnboardingSetup);
    if (!stored)
        co_return;
    OnboardingSetup setup;
    try {
        setup = decodeJsonBytes<OnboardingSetup>(*stored);
    } catch (...) {
        // Left in place: a later sign-in reads it again.
        co_return;
    }
    // Gone before the first request, so that nothing is ever sent twice.
    deps.defaults.remove(keys::kOnboardingSetup);
    deps.defaults.sync();

    // Every request is built into a named task before it is awaited: the
    // compiler this builds with may destroy a temporary inside an awaited
    // expression twice.
    for (const QString &category : setup.categories) {
        try {
            // Each rule carries the clock's time at the moment it is built, so later rules may
            // have a slightly later createdAt.
            QCoro::Task<BlockRule> sent = deps.api.createBlockRule(ruleFor(setup, category, deps.clock.now()));
            co_await std::move(sent);
        } catch (...) {
        }
    }
    // A schedule goes out only when at least one category was chosen; the device is registered
    // either way.
    if (!setup.categories.isEmpty()) {
        const QString zone = deps.timeZoneId ? deps.timeZoneId() : QString::fromUtf8(QTimeZone::systemTimeZoneId());
        try {
            QCoro::Task<BlockSchedule> sent = deps.api.createSchedule(scheduleFor(setup, zone, deps.text));
            co_await std::move(sent);
        } catch (...) {
        }
    }
    try {
        QCoro::Task<QString> naming = deps.computerName ? deps.computerName() : ThisComputer::name();
        const QString name = co_await std::move(naming);
        QCoro::Task<QMDevice> sent = ThisComputer::registerDevice(deps.api, name);
        co_await std::move(sent);
    } catch (...) {
    }
}

} // namespace qm
