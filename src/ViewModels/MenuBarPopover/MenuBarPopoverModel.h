#pragma once

#include "Platform/Scheduler.h"
#include "ViewModels/MenuBarPopover/MenuBarPopoverContent.h"

#include <QObject>

#include <functional>
#include <map>

namespace qm {

class AppEvents;
class AppState;
class Clock;
class ProcessMonitorService;

// The tray popover's model: it makes the content from the store's and the
// monitor's published values, says when that may have changed, and carries
// out what each control asks for. It keeps nothing of its own.
class MenuBarPopoverModel : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        AppState &state;
        ProcessMonitorService &monitor;
        AppEvents &events;
        // Opens the main window on the tab with this tag.
        std::function<void(int tab)> openSettingsToTab;
        const Clock &clock;
        Scheduler &scheduler;
        // The web front end's origin, for the invite link.
        QString webAppUrl;
    };

    // How long the quick-block row waits after choosing the protection tab
    // before asking for the quick-block sheet, so the tab is up to hear it.
    static constexpr std::chrono::milliseconds kQuickBlockSheetDelay{300};

    explicit MenuBarPopoverModel(Deps deps, QObject *parent = nullptr);
    ~MenuBarPopoverModel() override;

    // The values as they stand now.
    MenuBarPopoverInput input() const;
    MenuBarPopoverContent content() const;

    void perform(MenuBarPopoverContent::Action action);

signals:
    // A published value of the store or the monitor was assigned.
    void contentChanged();

private:
    void startQuickBlock();
    void copyToClipboard(const QString &text);

    Deps m_deps;
    // The delayed quick-block requests, kept until they fire; closing the
    // popover does not cancel them.
    std::map<quint64, Scheduler::TimerPtr> m_pending;
    quint64 m_nextPending = 0;
};

} // namespace qm
