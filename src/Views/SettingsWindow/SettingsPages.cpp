#include "Views/SettingsWindow/SettingsPages.h"

#include "Services/LocalizationManager.h"
#include "ViewModels/SettingsTabs/TasksTabModel.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"
#include "Views/SettingsTabs/TasksTab.h"
#include "Views/ShellContext.h"
#include "Views/SettingsWindow/TabPlaceholder.h"

#include <array>

namespace qm {

namespace {

using TabMaker = QWidget *(*)(ShellContext &context, int tag);

QWidget *placeholder(ShellContext &, int tag)
{
    return new TabPlaceholder(L.t(QLatin1String(SettingsTab::withTag(tag)->labelKey)));
}

// The tab loads its two lists as it is made; the model goes with the view.
QWidget *tasks(ShellContext &context, int)
{
    auto *model = new TasksTabModel({context.services.api});
    auto *view = new TasksTab(*model);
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
    tasks,       // 6 tasks: no tasks, first segment, status "all", loading, create sheet closed
    placeholder, // 7 groups: no members, loading
    placeholder, // 8 devices: nothing of its own
    placeholder, // 9 notifications: all six preferences on, loading, not saving
    placeholder, // 10 account: no confirmation, export or deletion under way, no error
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
