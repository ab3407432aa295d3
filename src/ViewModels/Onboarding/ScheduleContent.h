#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/OnboardingContinue.h"
#include "ViewModels/Onboarding/OnboardingSelection.h"

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// The schedule page: when the blocks are in force.
struct ScheduleContent
{
    struct Card
    {
        QString id; // the schedule choice written
        QString emoji;
        QString name;
        QString description;
        bool selected = false;
        bool operator==(const Card &) const = default;
    };
    // Shown only while "custom" is chosen: the days and the fixed times.
    struct Custom
    {
        QString daysLabel;
        QString fromLabel;
        QString startTime;
        QString toLabel;
        QString endTime;
        bool operator==(const Custom &) const = default;
    };

    QString title;
    QString subtitle;
    QList<Card> cards;
    std::optional<Custom> custom;
    QString howItWorks;
    OnboardingContinue continueButton;

    static ScheduleContent make(const OnboardingSelection &selection, const TextLookup &t);
};

} // namespace qm
