#pragma once

#include "Models/Json.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The first-run wizard's choices, kept under the settings key
// qm_onboarding_setup until the first sign-in replays them.
struct OnboardingSetup
{
    QList<QString> categories; // vocab category ids, without "custom"
    QString policy;
    qint64 cooldownHours = 0;
    QString scheduleType; // vocab::kOnboardingSchedule*, not a schedule type
    QString startTime;
    QString endTime;
    std::optional<QString> userType; // vocab::kUserType*
    std::optional<bool> morningReminder;
    std::optional<bool> eveningReminder;
    std::optional<bool> wantsAffiliate;

    static OnboardingSetup decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
