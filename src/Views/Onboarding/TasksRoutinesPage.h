#pragma once

#include "ViewModels/Onboarding/TasksRoutinesContent.h"

#include <QWidget>

#include <functional>

namespace qm {

class ReminderToggle;

// Page 8 of the first-run wizard: three example tasks with their rewards
// (to look at, not to pick) and the morning and evening reminder switches,
// which write the wizard's selection as they flip.
class TasksRoutinesPage : public QWidget
{
    Q_OBJECT
public:
    // `content` is made from the wizard's selection as it is now; a flip
    // hands the switch's new value to the wizard's write for that field.
    TasksRoutinesPage(TasksRoutinesContent content, std::function<void(bool)> setMorningReminder,
                      std::function<void(bool)> setEveningReminder, std::function<void()> onContinue,
                      std::function<void()> onBack, QWidget *parent = nullptr);

    ReminderToggle *morning() const { return m_morning; }
    ReminderToggle *evening() const { return m_evening; }

private:
    ReminderToggle *m_morning;
    ReminderToggle *m_evening;
};

} // namespace qm
