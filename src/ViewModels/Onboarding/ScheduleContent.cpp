/*
 * Builds the schedule page from the onboarding selection. It makes four fixed cards and marks the
 * one whose id equals selection.scheduleType. It adds the day and time fields only when the custom
 * choice is selected.
 */
#include "ViewModels/Onboarding/ScheduleContent.h"

#include "Models/Vocabulary.h"

namespace qm {

ScheduleContent ScheduleContent::make(const OnboardingSelection &selection, const TextLookup &t)
{
    // trKey yields Latin-1 C strings, so this wrapper converts each key before it is looked up.
    const auto text = [&t](const char *key) { return t(QString::fromLatin1(key)); };
    ScheduleContent content;
    content.title = text(trKey("onboarding.schedule.title"));
    content.subtitle = text(trKey("onboarding.schedule.subtitle"));
    // The hours after the day texts are display text only: the replay
    // derives its own from the choice.
    const struct
    {
        QLatin1StringView id;
        QString emoji;
        QString name;
        QString description;
    } rows[] = {
        {vocab::kOnboardingScheduleAlways, QString::fromUtf8("\U0001F512"), text(trKey("schedule.alwaysOn")),
         text(trKey("schedule.alwaysOnDesc"))},
        {vocab::kOnboardingScheduleWork, QString::fromUtf8("\U0001F4BC"), text(trKey("onboarding.schedule.workTime")),
         text(trKey("onboarding.schedule.weekdays")) + QStringLiteral(", 9:00 - 17:00")},
        {vocab::kOnboardingScheduleNight, QString::fromUtf8("\U0001F319"), text(trKey("onboarding.schedule.sleepTime")),
         text(trKey("onboarding.schedule.everyday")) + QStringLiteral(", 22:00 - 07:00")},
        {vocab::kOnboardingScheduleCustom, QString::fromUtf8("\u2699\uFE0F"), text(trKey("onboarding.schedule.custom")),
         text(trKey("schedule.customDesc"))},
    };
    // Cards keep the table's order. At most one is selected, and none is when scheduleType matches
    // no id.
    for (const auto &row : rows)
        content.cards.append({QString(row.id), row.emoji, row.name, row.description, selection.scheduleType == row.id});
    // custom stays empty for any other choice, which hides the fields. The times shown are the
    // selection's own strings, passed through as they are.
    if (selection.scheduleType == vocab::kOnboardingScheduleCustom) {
        content.custom = Custom{text(trKey("onboarding.schedule.onTheseDays")), text(trKey("onboarding.schedule.from")),
                                selection.startTime, text(trKey("onboarding.schedule.to")), selection.endTime};
    }
    content.howItWorks = text(trKey("onboarding.schedule.howItWorks"));
    // Unlike the profile page, both flags are set to true here whatever is selected.
    content.continueButton = {text(trKey("common.continue")), true, true};
    return content;
}

} // namespace qm
