#include "Views/SettingsWindow/SettingsPages.h"

#include "Services/APIService.h"
#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/NotificationsTabModel.h"
#include "ViewModels/SettingsWindow/AccountTabModel.h"
#include "ViewModels/SettingsWindow/GroupTabModel.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/SettingsTabs/NotificationsTab.h"
#include "Views/SettingsWindow/AccountTab.h"
#include "Views/SettingsWindow/GroupTab.h"
#include "Views/SettingsWindow/TabPlaceholder.h"
#include "Views/ShellContext.h"

#include <array>

namespace qm {

namespace {

using TabMaker = QWidget *(*)(ShellContext &context, int tag);

QWidget *placeholder(ShellContext &, int tag)
{
    return new TabPlaceholder(L.t(QLatin1String(SettingsTab::withTag(tag)->labelKey)));
}

// Each of these tabs loads what it shows when it is made (a window restored
// from the tray sends no show event); the model goes with the view.
QWidget *groups(ShellContext &context, int)
{
    auto *model = new GroupTabModel({context.services.api});
    auto *view = new GroupTab(*model);
    model->setParent(view);
    return view;
}

QWidget *notifications(ShellContext &context, int)
{
    auto *model = new NotificationsTabModel({context.services.api});
    auto *view = new NotificationsTab(*model);
    model->setParent(view);
    return view;
}

QWidget *account(ShellContext &context, int)
{
    auto *model = new AccountTabModel({context.state, context.services.api});
    auto *view = new AccountTab(*model);
    model->setParent(view);
    return view;
}

// One slot per tag. A tab fills its own slot when it is built; until then the
// placeholder shows the tab's title. Each tab starts from its initial state
// at every visit; the notes say what that state is.
constexpr std::array<TabMaker, 12> kSlots{
    placeholder, // 0 dashboard: refreshes the application state at every visit
    placeholder, // 1 streak: week days labelled "M", "T", "W", "T", "F", "S", "S"
    placeholder, // 2 screen time: no report yet, loading, first period of "week" and "month"
    placeholder, // 3 protection
    placeholder, // 4 schedules: the create sheet closed
    placeholder, // 5 guardian: no controlled users, loading, empty link code
    placeholder, // 6 tasks: no tasks, first segment, status "all", loading, create sheet closed
    groups,      // 7 groups: no members, loading
    placeholder, // 8 devices: nothing of its own
    notifications, // 9 notifications: all six preferences on, loading, not saving
    account,     // 10 account: no confirmation, export or deletion under way, no error
    placeholder, // 11 about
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
