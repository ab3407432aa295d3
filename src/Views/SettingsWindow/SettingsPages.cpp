#include "Views/SettingsWindow/SettingsPages.h"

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
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "ViewModels/SettingsWindow/SidebarContent.h"
#include "Views/GuardianDashboardView/GuardianDashboardView.h"
#include "Views/GuardianDashboardView/GuardianDialogs.h"
#include "Views/SettingsTabs/CreateRuleSheet.h"
#include "Views/SettingsTabs/CreateScheduleSheet.h"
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
#include "Views/ShellContext.h"

#include <array>

namespace qm {

namespace {

using TabMaker = QWidget *(*)(ShellContext &context, int tag);

// Made anew at every visit: the model starts the visit's refresh of the
// store; the model goes with the view.
QWidget *dashboard(ShellContext &context, int)
{
    auto *model
        = new DashboardModel({context.state, context.services.monitor, context.openSettingsToTab, {}, context.text});
    auto *view = new DashboardTab(*model);
    model->setParent(view);
    return view;
}

// The tab loads its two lists as it is made; the model goes with the view.
QWidget *tasks(ShellContext &context, int)
{
    auto *model = new TasksTabModel({context.services.api, context.text});
    auto *view = new TasksTab(*model);
    model->setParent(view);
    return view;
}

QWidget *protection(ShellContext &context, int)
{
    const EngineServices &services = context.services;
    auto *model = new ProtectionTabModel(
        {context.state, services.monitor, services.events, services.clock, services.scheduler, {}, context.text});
    ProtectionTab::Sheets sheets{
        [&context](QWidget *over) -> QDialog * { return CreateRuleSheet::present(context, over); },
        [&context](QWidget *over) -> QDialog * { return QuickBlockSheet::present(context, over); },
    };
    auto *view = new ProtectionTab(*model, std::move(sheets));
    model->setParent(view);
    return view;
}

// Each maker gives the model to its view: the window retires the view and
// the model goes with it.
QWidget *streak(ShellContext &context, int)
{
    auto *model = new StreakTabModel({context.state, context.services.clock, context.text});
    auto *view = new StreakTab(*model);
    model->setParent(view);
    return view;
}

QWidget *screenTime(ShellContext &context, int)
{
    auto *model = new ScreenTimeTabModel({ScreenTimeTabModel::fromApi(context.services.api), context.text});
    auto *view = new ScreenTimeTab(*model);
    model->setParent(view);
    return view;
}

QWidget *devices(ShellContext &context, int)
{
    auto *model = new DevicesTabModel({context.state, context.text});
    auto *view = new DevicesTab(*model);
    model->setParent(view);
    return view;
}

QWidget *about(ShellContext &context, int)
{
    auto *model = new AboutTabModel({context.desktop, QString::fromUtf8(build::kWebsiteUrl), context.text});
    auto *view = new AboutTab(*model, SidebarContent::headerFor(ResourceBundle::module()).icon);
    model->setParent(view);
    return view;
}

QWidget *schedules(ShellContext &context, int)
{
    auto *model = new ScheduleTabModel({context.state, context.text});
    auto *view = new ScheduleTab(*model, [&context](QWidget *over) { CreateScheduleSheet::present(context, over); });
    // The window retires the view; the model goes with it.
    model->setParent(view);
    return view;
}

// Each of these tabs loads what it shows when it is made (a window restored
// from the tray sends no show event); the model goes with the view.
QWidget *groups(ShellContext &context, int)
{
    auto *model = new GroupTabModel({context.services.api, context.text});
    auto *view = new GroupTab(*model);
    model->setParent(view);
    return view;
}

QWidget *notifications(ShellContext &context, int)
{
    auto *model = new NotificationsTabModel({context.services.api, context.text});
    auto *view = new NotificationsTab(*model);
    model->setParent(view);
    return view;
}

// The guardian tab loads as it is made; names and initials are cased by the
// rules of the user's language.
QWidget *guardian(ShellContext &context, int)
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

QWidget *account(ShellContext &context, int)
{
    auto *model = new AccountTabModel({context.state, context.services.api, context.text});
    auto *view = new AccountTab(*model);
    model->setParent(view);
    return view;
}

// One slot per tag. Each tab starts from its initial state at every visit;
// the notes say what that state is.
constexpr std::array<TabMaker, 12> kSlots{
    dashboard,     // 0 dashboard: refreshes the application state at every visit
    streak,        // 1 streak: week days labelled "M", "T", "W", "T", "F", "S", "S"
    screenTime,    // 2 screen time: no report yet, loading, first period of "week" and "month"
    protection,    // 3 protection: both sheets closed
    schedules,     // 4 schedules: the create sheet closed
    guardian,      // 5 guardian: no controlled users, loading, empty link code, nothing expanded
    tasks,         // 6 tasks: no tasks, first segment, status "all", loading, create sheet closed
    groups,        // 7 groups: no members, loading
    devices,       // 8 devices: nothing of its own
    notifications, // 9 notifications: all six preferences on, loading, not saving
    account,       // 10 account: no confirmation, export or deletion under way, no error
    about,         // 11 about
};

} // namespace

SettingsPages SettingsPages::standard(ShellContext &context)
{
    return SettingsPages([&context](int tag) { return kSlots.at(std::size_t(tag))(context, tag); });
}

QWidget *SettingsPages::make(int selectedTab) const
{
    return m_maker(SettingsTab::withTag(selectedTab) ? selectedTab : SettingsTab::kDashboard);
}

} // namespace qm
