/*
 * Builds the daily routine page. It has wake and sleep sections of fixed clock-time chips and a
 * screen-time section of hour chips. Each section marks the chip that matches the current
 * selection.
 */
#include "ViewModels/Onboarding/DailyRoutineContent.h"

#include <array>

namespace qm {

namespace {

// Whole hours, the night running past midnight.
constexpr std::array<const char *, 6> kWakeOptions{"05:00", "06:00", "07:00", "08:00", "09:00", "10:00"};
constexpr std::array<const char *, 6> kSleepOptions{"21:00", "22:00", "23:00", "00:00", "01:00", "02:00"};
// Hours of screen time per day, shown as chips from "2h" to "12h".
constexpr std::array<int, 6> kScreenOptions{2, 4, 6, 8, 10, 12};

DailyRoutineContent::Section timeSection(DailyRoutineContent::Field field, const char *symbol, const QString &heading,
                                         const std::array<const char *, 6> &options, const QString &value)
{
    DailyRoutineContent::Section section{field, QString::fromLatin1(symbol), heading, 65, false, {}};
    for (const char *option : options) {
        const QString time = QString::fromLatin1(option);
        // A time chip carries its text as its value and 0 as its number. It is matched by exact
        // text, so a stored "7:00" selects nothing.
        section.chips.append({time, time, 0, time == value});
    }
    return section;
}

} // namespace

DailyRoutineContent DailyRoutineContent::make(const OnboardingSelection &selection, const TextLookup &t)
{
    DailyRoutineContent content;
    content.title = t(QString::fromLatin1(trKey("onboarding.routine.title")));
    content.subtitle = t(QString::fromLatin1(trKey("onboarding.routine.subtitle")));
    content.sections.append(timeSection(Field::wakeUpTime, "sunrise.fill",
                                        t(QString::fromLatin1(trKey("onboarding.routine.wakeUp"))), kWakeOptions,
                                        selection.wakeUpTime));
    content.sections.append(timeSection(Field::sleepTime, "moon.fill",
                                        t(QString::fromLatin1(trKey("onboarding.routine.sleep"))), kSleepOptions,
                                        selection.sleepTime));
    Section screen{Field::screenHoursPerDay,
                   QStringLiteral("iphone"),
                   t(QString::fromLatin1(trKey("onboarding.routine.screenTime"))),
                   55,
                   true,
                   {}};
    // Screen chips carry the hours as their number and an empty text value, the reverse of the
    // time chips.
    for (int hours : kScreenOptions)
        screen.chips.append({QString::number(hours) + u'h', {}, hours, hours == selection.screenHoursPerDay});
    content.sections.append(screen);
    // The continue button is usable whatever is chosen.
    content.continueButton = {t(QString::fromLatin1(trKey("common.continue"))), true, true};
    return content;
}

} // namespace qm
