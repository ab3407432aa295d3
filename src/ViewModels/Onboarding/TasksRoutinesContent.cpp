/*
 * Builds the tasks and routines page: three fixed example tasks with looked-up titles and rewards,
 * and the morning and evening switches.
 */
#include "ViewModels/Onboarding/TasksRoutinesContent.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

TasksRoutinesContent TasksRoutinesContent::make(const OnboardingSelection &selection, const TextLookup &t)
{
    TasksRoutinesContent c;
    c.title = t(u"onboarding.tasks.title"_s);
    c.subtitle = t(u"onboarding.tasks.subtitle"_s);
    // Books, a runner, a person in the lotus position.
    c.exampleTasks = {
        {u"\U0001F4DA"_s, t(u"onboarding.tasks.readBook"_s), t(u"onboarding.tasks.readBookReward"_s)},
        {u"\U0001F3C3"_s, t(u"onboarding.tasks.outdoor"_s), t(u"onboarding.tasks.outdoorReward"_s)},
        {u"\U0001F9D8"_s, t(u"onboarding.tasks.meditate"_s), t(u"onboarding.tasks.meditateReward"_s)},
    };
    // Each icon is a symbol name used as written. isOn comes straight from the selection, so each
    // switch shows the stored choice.
    c.morning = {u"sun.horizon.fill"_s, t(u"onboarding.tasks.morningReminder"_s), selection.morningReminder};
    c.evening = {u"moon.stars.fill"_s, t(u"onboarding.tasks.eveningReminder"_s), selection.eveningReminder};
    c.continueTitle = t(u"common.continue"_s);
    return c;
}

} // namespace qm
