#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace qm {

// The first-run wizard's answers while it runs, starting from the values
// every onboarding window begins with. Not stored as it stands: the wizard's
// last page turns it into an OnboardingSetup.
struct OnboardingSelection
{
    QString userType;
    QString wakeUpTime = QStringLiteral("07:00");
    QString sleepTime = QStringLiteral("23:00");
    int screenHoursPerDay = 6;
    QSet<QString> selectedCategories;
    QString unblockPolicy = QStringLiteral("permanent");
    int cooldownHours = 48;
    int timedBlockMinutes = 30;
    QString scheduleType = QStringLiteral("always");
    QStringList customDays;
    QString startTime = QStringLiteral("09:00");
    QString endTime = QStringLiteral("18:00");
    bool morningReminder = false;
    bool eveningReminder = false;
    bool wantsAffiliate = false;

    friend bool operator==(const OnboardingSelection &, const OnboardingSelection &) = default;
};

} // namespace qm
