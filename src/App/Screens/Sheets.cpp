/*
 * Opens the sheets of the main window's tabs through one helper. Each function builds a new model
 * from the shell context or from the tasks tab's model. present then makes the sheet own that
 * model and opens the sheet window-modal.
 */
#include "App/Screens/Sheets.h"

#include "App/Screens/ShellContext.h"
#include "ViewModels/SettingsTabs/CreateRuleModel.h"
#include "ViewModels/SettingsTabs/CreateScheduleModel.h"
#include "ViewModels/SettingsTabs/CreateTaskSheetModel.h"
#include "ViewModels/SettingsTabs/QuickBlockModel.h"
#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/CreateScheduleSheet.h"
#include "Views/SettingsTabs/CreateTaskSheet.h"
#include "Views/SettingsTabs/QuickBlockSheet.h"

#include <QTimeZone>

namespace qm {

namespace {

// One way for every sheet: the model goes with the sheet, which deletes
// itself on closing.
template <typename Sheet, typename Model>
Sheet *present(Model *model, QWidget *parent)
{
    // The sheet is built over the model first and then becomes the model's parent, so the model is
    // deleted together with the sheet.
    auto *sheet = new Sheet(*model, parent);
    model->setParent(sheet);
    sheet->openWindowModal();
    return sheet;
}

} // namespace

CreateRuleSheet *Sheets::presentCreateRule(ShellContext &context, QWidget *parent)
{
    return present<CreateRuleSheet>(
        new CreateRuleModel({context.state, context.services.catalogue, context.services.clock, context.text}), parent);
}

QuickBlockSheet *Sheets::presentQuickBlock(ShellContext &context, QWidget *parent)
{
    // The quick block is given the system time zone as it stands when the sheet opens.
    return present<QuickBlockSheet>(
        new QuickBlockModel({context.services.monitor, context.services.catalogue, context.services.clock,
                             QTimeZone::systemTimeZone(), context.text}),
        parent);
}

CreateScheduleSheet *Sheets::presentCreateSchedule(ShellContext &context, QWidget *parent)
{
    return present<CreateScheduleSheet>(new CreateScheduleModel({context.state, {}, context.text}), parent);
}

CreateTaskSheet *Sheets::presentCreateTask(TasksTabModel &tasks, QWidget *parent)
{
    return present<CreateTaskSheet>(new CreateTaskSheetModel(tasks), parent);
}

} // namespace qm
