#pragma once

#include "Platform/Scheduler.h"
#include "Services/TextLookup.h"
#include "ViewModels/MenuBarPopover/MenuBarPopoverContent.h"
#include "ViewModels/SettingsWindow/SettingsTab.h"

#include <QObject>

#include <functional>
#include <map>

namespace qm {

class AppEvents;
class AppState;
class Clock;
class DesktopActions;
class HostsFileService;
class ProcessMonitorService;

// The tray popover's model: it makes the content from the store's and the
// monitor's published values, makes it again when one of them changes, and
// carries out what each control asks for (copies through the desktop's
// clipboard seam). It keeps nothing of its own but the content.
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
        std::function<void(SettingsTab::Tag tab)> openSettingsToTab;
        const Clock &clock;
        Scheduler &scheduler;
        // The web front end's origin, for the invite link.
        QString webAppUrl;
        // Where the code and the invite link are copied to.
        DesktopActions &desktop;
        TextLookup text;
        // Whether websites are blocked here; none: not shown.
        const HostsFileService *hosts = nullptr;
    };

    // How long the quick-block row waits after choosing the protection tab
    // before asking for the quick-block sheet, so the tab is up to hear it.
    static constexpr std::chrono::milliseconds kQuickBlockSheetDelay{300};

    explicit MenuBarPopoverModel(Deps deps, QObject *parent = nullptr);
    ~MenuBarPopoverModel() override;

    // The values as they stand now.
    MenuBarPopoverInput input() const;
    const MenuBarPopoverContent &content() const { return m_content; }
    // Makes the content again from the values as they stand now: the
    // countdown and the figures are those of the moment the popover opens.
    void refresh();

    void perform(MenuBarPopoverContent::Action action);

signals:
    // The content was made again (a value it shows was assigned, or refresh()).
    void contentChanged();

private:
    void startQuickBlock();

    Deps m_deps;
    MenuBarPopoverContent m_content;
    // The delayed quick-block requests, kept until they fire; closing the
    // popover does not cancel them.
    std::map<quint64, Scheduler::TimerPtr> m_pending;
    quint64 m_nextPending = 0;
};

} // namespace qm
