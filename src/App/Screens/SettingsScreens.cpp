#include "App/Screens/SettingsScreens.h"

#include "App/Screens/GuardianDialogs.h"
#include "App/Screens/Sheets.h"
#include "App/Screens/ShellContext.h"
#include "BuildConfig.h"
#include "Platform/ResourceBundle.h"
#include "Services/APIService.h"
#include "State/AppState.h"
#include "ViewModels/GuardianDashboardView/GuardianDashboardModel.h"
#include "ViewModels/SettingsTabs/DashboardModel.h"
#include "ViewModels/SettingsTabs/NotificationsTabModel.h"
#include "ViewModels/SettingsTabs/ProtectionTabModel.h"
#include "ViewModels/SettingsTabs/ScheduleTabModel.h"
#include "ViewModels/SettingsTabs/StreakTabModel.h"
#include "ViewModels/SettingsTabs/TasksTabModel.h"
#include "ViewModels/SettingsWindow/AboutTabModel.h"
#include "ViewModels/SettingsWindow/AccountTabModel.h"
#include "ViewModels/SettingsWindow/DevicesTabModel.h"
#include "ViewModels/SettingsWindow/GroupTabModel.h"
#include "ViewModels/SettingsWindow/ScreenTimeTabModel.h"
#include "ViewModels/SettingsWindow/SettingsWindowModel.h"
#include "ViewModels/SettingsWindow/SidebarContent.h"
#include "Views/GuardianDashboardView/GuardianDashboardView.h"
#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/CreateScheduleSheet.h"
#include "Views/SettingsTabs/CreateTaskSheet.h"
#include "Views/SettingsTabs/DashboardTab.h"
#include "Views/SettingsTabs/NotificationsTab.h"
#include "Views/SettingsTabs/ProtectionTab.h"
#include "Views/SettingsTabs/QuickBlockSheet.h"
#include "Views/SettingsTabs/ScheduleTab.h"
#include "Views/SettingsTabs/StreakTab.h"
#include "Views/SettingsTabs/TasksTab.h"
#include "Views/SettingsWindow/AboutTab.h"
#include "Views/SettingsWindow/AccountTab.h"
#include "Views/SettingsWindow/DevicesTab.h"
#include "Views/SettingsWindow/GroupTab.h"
#include "Views/SettingsWindow/ScreenTimeTab.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "Views/Shell/ScreenHost.h"

#include <QPointer>

#include <array>

namespace qm {

namespace {

using TabMaker = QWidget *(*)(ShellContext &context);

// Made anew at every visit: the model starts the visit's refresh of the
// store; the model goes with the view.
QWidget *dashboard(ShellContext &context)
{
    auto *model = new DashboardModel({.state = context.state,
                                      .monitor = context.services.monitor,
                                      .openSettingsToTab = context.openSettingsToTab,
                                      .text = context.text,
                                      .hosts = &context.services.hosts});
    auto *view = new DashboardTab(*model);
    model->setParent(view);
    return view;
}

// The tab loads its two lists as it is made; the model goes with the view.
// The create sheet sends through the tab's model, and opens only while that
// model is there.
QWidget *tasks(ShellContext &context)
{
    auto *model = new TasksTabModel({context.services.api, context.text});
    auto *view = new TasksTab(*model, [model = QPointer<TasksTabModel>(model)](QWidget *over) -> CreateTaskSheet * {
        return model ? Sheets::presentCreateTask(*model, over) : nullptr;
    });
    model->setParent(view);
    return view;
}

QWidget *protection(ShellContext &context)
{
    const EngineServices &services = context.services;
    auto *model = new ProtectionTabModel({context.state,
                                          services.monitor,
                                          services.events,
                                          services.clock,
                                          services.scheduler,
                                          {},
                                          context.text,
                                          &services.hosts});
    ProtectionTab::Sheets sheets{
        [&context](QWidget *over) -> QDialog * { return Sheets::presentCreateRule(context, over); },
        [&context](QWidget *over) -> QDialog * { return Sheets::presentQuickBlock(context, over); },
    };
    auto *view = new ProtectionTab(*model, std::move(sheets));
    model->setParent(view);
    return view;
}

// Each maker gives the model to its view: the window retires the view and
// the model goes with it.
QWidget *streak(ShellContext &context)
{
    auto *model = new StreakTabModel({context.state, context.services.clock, context.text});
    auto *view = new StreakTab(*model);
    model->setParent(view);
    return view;
}

QWidget *screenTime(ShellContext &context)
{
    auto *model = new ScreenTimeTabModel({ScreenTimeTabModel::fromApi(context.services.api), context.text});
    auto *view = new ScreenTimeTab(*model);
    model->setParent(view);
    return view;
}

QWidget *devices(ShellContext &context)
{
    auto *model = new DevicesTabModel({context.state, context.text});
    auto *view = new DevicesTab(*model);
    model->setParent(view);
    return view;
}

QWidget *about(ShellContext &context)
{
    auto *model = new AboutTabModel({context.desktop, QString::fromUtf8(build::kWebsiteUrl), context.text});
    auto *view = new AboutTab(*model, SidebarContent::headerFor(ResourceBundle::module()).icon);
    model->setParent(view);
    return view;
}

QWidget *schedules(ShellContext &context)
{
    auto *model = new ScheduleTabModel({context.state, context.text});
    auto *view = new ScheduleTab(*model, [&context](QWidget *over) { Sheets::presentCreateSchedule(context, over); });
    // The window retires the view; the model goes with it.
    model->setParent(view);
    return view;
}

// Each of these tabs loads what it shows when it is made (a window restored
// from the tray sends no show event); the model goes with the view.
QWidget *groups(ShellContext &context)
{
    auto *model = new GroupTabModel({context.services.api, context.text});
    auto *view = new GroupTab(*model);
    model->setParent(view);
    return view;
}

QWidget *notifications(ShellContext &context)
{
    auto *model = new NotificationsTabModel({context.services.api, context.text});
    auto *view = new NotificationsTab(*model);
    model->setParent(view);
    return view;
}

// The guardian tab loads as it is made; names and initials are cased by the
// rules of the user's language.
QWidget *guardian(ShellContext &context)
{
    auto *model = new GuardianDashboardModel({.state = context.state,
                                              .api = context.services.api,
                                              .clock = context.services.clock,
                                              .scheduler = context.services.scheduler,
                                              .desktop = context.desktop,
                                              .text = context.text,
                                              .casing = context.text.casing()});
    // The sheets' models belong to the dashboard's model, so a request still
    // running when its sheet closes ends and refreshes the tab.
    auto *view = new GuardianDashboardView(
        *model, GuardianDialogs::forCard(model, context.services.api, context.services.catalogue, context.text));
    model->setParent(view);
    return view;
}

QWidget *account(ShellContext &context)
{
    auto *model = new AccountTabModel({context.state, context.services.api, context.text});
    auto *view = new AccountTab(*model);
    model->setParent(view);
    return view;
}

// Each tag with its maker. Each tab starts from its initial state at every
// visit; the notes say what that state is.
struct TabSlot
{
    SettingsTab::Tag tag;
    TabMaker make;
};

constexpr std::array<TabSlot, 12> kSlots{{
    // refreshes the application state at every visit
    {SettingsTab::Tag::Dashboard, dashboard},
    // week days labelled "M", "T", "W", "T", "F", "S", "S"
    {SettingsTab::Tag::Streak, streak},
    // no report yet, loading, first period of "week" and "month"
    {SettingsTab::Tag::ScreenTime, screenTime},
    // both sheets closed
    {SettingsTab::Tag::Protection, protection},
    // the create sheet closed
    {SettingsTab::Tag::Schedule, schedules},
    // no controlled users, loading, empty link code, nothing expanded
    {SettingsTab::Tag::Guardian, guardian},
    // no tasks, first segment, status "all", loading, create sheet closed
    {SettingsTab::Tag::Tasks, tasks},
    // no members, loading
    {SettingsTab::Tag::Groups, groups},
    // nothing of its own
    {SettingsTab::Tag::Devices, devices},
    // all six preferences on, loading, not saving
    {SettingsTab::Tag::Notifications, notifications},
    // no confirmation, export or deletion under way, no error
    {SettingsTab::Tag::Account, account},
    {SettingsTab::Tag::About, about},
}};

TabMaker makerFor(SettingsTab::Tag tag)
{
    for (const TabSlot &slot : kSlots) {
        if (slot.tag == tag)
            return slot.make;
    }
    return dashboard;
}

} // namespace

SettingsPages standardSettingsPages(ShellContext &context)
{
    return SettingsPages([&context](SettingsTab::Tag tag) { return makerFor(tag)(context); });
}

SettingsWindow *makeSettingsWindow(ShellContext &context, SettingsTab::Tag startTab)
{
    auto *model = new SettingsWindowModel(int(startTab), SidebarContent::headerFor(ResourceBundle::module()),
                                          context.text, context.text.casing());
    model->follow(context.state);
    return hostScreen<SettingsWindow>(model,
                                      SettingsWindow::Deps{context.services.events, standardSettingsPages(context)});
}

} // namespace qm
