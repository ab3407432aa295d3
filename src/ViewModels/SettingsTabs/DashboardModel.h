#pragma once

#include "Services/TextLookup.h"
#include "ViewModels/SettingsTabs/DashboardContent.h"
#include "ViewModels/SettingsTabs/RuleRowContent.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <QObject>

#include <functional>

namespace qm {

class AppState;
class HostsFileService;
class ProcessMonitorService;

// The dashboard's model: the day at a glance from the store's values, the
// monitor's count of blocked attempts and whether websites are blocked here,
// redrawn as any of them changes, and one refresh of the store per visit.
//
// A visit is the tab being made (the model with it) or its window shown
// again after it was closed (the view says so through visitedAgain()). The
// refresh belongs to the store: leaving the tab never cancels it (a cancelled
// request would count as a failed load and mark the state offline); the
// model only stops listening.
class DashboardModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        AppState &state;
        ProcessMonitorService &monitor;
        // Switches the main window to a tab (view-all leads to the tasks).
        std::function<void(SettingsTab::Tag tag)> openSettingsToTab;
        // A category's block list for the rules' previews. None: the
        // store's folders, each list read once.
        RuleRowContent::BlockListLookup blockList = {};
        TextLookup text;
        // Whether websites are blocked here; none: taken as blocked.
        const HostsFileService *hosts = nullptr;
    };

    // Starts the first visit's refresh.
    explicit DashboardModel(Deps deps, QObject *parent = nullptr);
    ~DashboardModel() override;

    const DashboardContent &content() const { return m_content; }

    // The closed window was shown again: another visit, another refresh.
    void visitedAgain();
    // The task preview's view-all: the main window shows the tasks tab,
    // which retires this tab later.
    void viewAllTasks();

signals:
    void contentChanged();

private:
    void refresh();
    void reload();

    Deps m_deps;
    DashboardContent m_content;
};

} // namespace qm
