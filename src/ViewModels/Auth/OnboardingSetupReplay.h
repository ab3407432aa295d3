#pragma once

#include "Models/BlockRule.h"
#include "Models/BlockSchedule.h"
#include "Models/OnboardingSetup.h"
#include "Services/TextLookup.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace qm {

class APIService;
class Clock;
class Defaults;

// The first-run wizard's choices turned into the account's first objects
// once the user has signed in: one block rule per chosen category, one
// schedule, and this computer as a device. The stored choices are taken
// away before anything is sent, so they are applied at most once; every
// backend failure is passed over, so the sign-in never fails because of them.
class OnboardingSetupReplay
{
public:
    struct Deps
    {
        APIService &api;
        Defaults &defaults;
        const Clock &clock;
        // The name this computer registers under. Empty: the one the
        // start-up load registers it under.
        std::function<QCoro::Task<QString>()> computerName;
        // The zone the schedule runs in. Empty: the system's zone.
        std::function<QString()> timeZoneId;
        // The schedule's name is in the language of the sign-in's screen.
        TextLookup text;
    };

    // Sends what the stored choices ask for, one request after the other.
    // Nothing stored: nothing sent. Stored but unreadable: kept, nothing
    // sent. Never throws.
    static QCoro::Task<> apply(Deps deps);

    // The rule sent for one chosen category.
    static BlockRule ruleFor(const OnboardingSetup &setup, const QString &category, const QDateTime &now);
    // The schedule sent for the chosen schedule; names in the language of t.
    static BlockSchedule scheduleFor(const OnboardingSetup &setup, const QString &timeZoneId, const TextLookup &t);
};

} // namespace qm
