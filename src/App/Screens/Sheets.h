#pragma once

class QWidget;

namespace qm {

class CreateRuleSheet;
class CreateScheduleSheet;
class CreateTaskSheet;
class QuickBlockSheet;
class TasksTabModel;
struct ShellContext;

// The sheets the main window's tabs open. Each makes a new model from what
// it needs, hands it to a new sheet over parent's window, opens the sheet
// window-modal without waiting and lets it delete itself with its model on
// closing.
struct Sheets
{
    // The rule editor (the catalogue read now).
    static CreateRuleSheet *presentCreateRule(ShellContext &context, QWidget *parent);
    // The quick block (the catalogue read now).
    static QuickBlockSheet *presentQuickBlock(ShellContext &context, QWidget *parent);
    static CreateScheduleSheet *presentCreateSchedule(ShellContext &context, QWidget *parent);
    // A task of the user's own, sent through the tasks tab's model, which
    // loads its lists again after the answer also when the sheet is closed.
    static CreateTaskSheet *presentCreateTask(TasksTabModel &tasks, QWidget *parent);
};

} // namespace qm
