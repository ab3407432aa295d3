/*
 * Converts the first-run wizard's choices to and from JSON so they can be stored and replayed
 * later. Categories, policy, cooldown, schedule choice and both times are read as required. The
 * user type and the three yes-or-no answers are optional and stay std::optional in the struct.
 */
#include "Models/OnboardingSetup.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

OnboardingSetup OnboardingSetup::decode(const JsonReader &r)
{
    return OnboardingSetup{
        .categories = r.required<QList<QString>>("categories"_L1),
        .policy = r.required<QString>("policy"_L1),
        .cooldownHours = r.required<qint64>("cooldownHours"_L1),
        .scheduleType = r.required<QString>("scheduleType"_L1),
        .startTime = r.required<QString>("startTime"_L1),
        .endTime = r.required<QString>("endTime"_L1),
        .userType = r.optional<QString>("userType"_L1),
        .morningReminder = r.optional<bool>("morningReminder"_L1),
        .eveningReminder = r.optional<bool>("eveningReminder"_L1),
        .wantsAffiliate = r.optional<bool>("wantsAffiliate"_L1),
    };
}

void OnboardingSetup::encode(JsonWriter &w) const
{
    w.required("categories"_L1, categories);
    w.required("policy"_L1, policy);
    // cooldownHours is written for every policy, not only cooldown, so a policy that ignores the
    // hours still carries a number, 0 by default.
    w.required("cooldownHours"_L1, cooldownHours);
    w.required("scheduleType"_L1, scheduleType);
    w.required("startTime"_L1, startTime);
    w.required("endTime"_L1, endTime);
    w.optional("userType"_L1, userType);
    w.optional("morningReminder"_L1, morningReminder);
    w.optional("eveningReminder"_L1, eveningReminder);
    w.optional("wantsAffiliate"_L1, wantsAffiliate);
}

} // namespace qm
