#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/Onboarding/OnboardingSelection.h"

#include <QList>
#include <QString>

namespace qm {

// What the tasks and routines page shows: three example tasks with their
// rewards (not to be picked) and the two reminder switches as the selection
// holds them.
struct TasksRoutinesContent
{
    struct ExampleTask
    {
        QString emoji;
        QString title;
        QString reward;
        bool operator==(const ExampleTask &) const = default;
    };
    struct Reminder
    {
        QString icon;
        QString title;
        bool isOn = false;
        bool operator==(const Reminder &) const = default;
    };

    QString title;
    QString subtitle;
    QList<ExampleTask> exampleTasks;
    Reminder morning;
    Reminder evening;
    QString continueTitle;

    static TasksRoutinesContent make(const OnboardingSelection &selection, const TextLookup &text);
};

} // namespace qm
