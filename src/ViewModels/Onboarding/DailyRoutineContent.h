#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/OnboardingContinue.h"
#include "ViewModels/Onboarding/OnboardingSelection.h"

#include <QList>
#include <QString>

namespace qm {

// The daily routine page: wake-up time, bedtime and daily screen hours, one
// chip each from a fixed list. Nothing compares the three.
struct DailyRoutineContent
{
    enum class Field { wakeUpTime, sleepTime, screenHoursPerDay };

    struct Chip
    {
        QString text;
        QString time;  // the time written (wake-up and sleep)
        int hours = 0; // the hours written (screen time)
        bool chosen = false;
        bool operator==(const Chip &) const = default;
    };
    struct Section
    {
        Field field;
        QString symbol;
        QString heading;
        // The narrowest a chip's column may be.
        int minimumColumnWidth = 0;
        // A chosen chip is drawn in the danger colour (screen time), else
        // in the accent.
        bool chosenInDanger = false;
        QList<Chip> chips;
    };

    QString title;
    QString subtitle;
    QList<Section> sections;
    OnboardingContinue continueButton;

    static DailyRoutineContent make(const OnboardingSelection &selection, const TextLookup &t);
};

} // namespace qm
