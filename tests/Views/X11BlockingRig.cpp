/*
 * Builds a rig that blocks one application on a live X11 display. It writes a desktop entry for
 * the app into its own folder, indexes that folder and opens the X11 workspace on DISPLAY. Next it
 * makes a block window controller and a process monitor that lists the app's identity as blocked
 * and starts monitoring. Each block window the controller makes is recorded, together with its
 * actions and a running count, and handed to the test's callback if one was given.
 */
#include "X11BlockingRig.h"

#include "Platform/AppEvents.h"
#include "Platform/Clock.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Scheduler.h"
#include "Platform/X11Workspace.h"
#include "Services/ProcessMonitorService.h"
#include "ViewModels/BlockModal/BlockModalWindowController.h"
#include "Views/BlockModal/BlockModalWindow.h"

namespace qm::test {

X11BlockingRig::X11BlockingRig(const QString &appId, const QString &name, const QString &exec, WindowMade windowMade)
    : m_appId(appId)
    , m_windowMade(std::move(windowMade))
{
    m_folders.write(QStringLiteral("applications/%1.desktop").arg(appId),
                    QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(name, exec).toUtf8());
    // Indexed with the C locale, so the entry's plain Name is the one that is read.
    auto entries = std::make_shared<DesktopEntryIndex>(QStringList{m_folders.path(QStringLiteral("applications"))},
                                                       QStringLiteral("C"));
    // With no usable display this fails and m_error says why. The rig is then left with no
    // controller and no monitor.
    m_workspace = X11Workspace::open({qgetenv("DISPLAY"), entries}, &m_error);
    if (!m_workspace)
        return;

    m_controller = std::make_unique<BlockModalWindowController>(
        [this](const BlockScreenContent &content, const BlockScreenActions &actions) {
            auto window = std::make_unique<BlockModalWindow>(content, actions);
            m_shown = window->window();
            m_actions = actions;
            ++m_made;
            if (m_windowMade)
                m_windowMade(m_shown);
            return std::unique_ptr<BlockWindow>(std::move(window));
        },
        BlockModalWindowController::TamperReporter(), Clock::system(), TextLookup::translated(), AppEvents::shared());
    // The monitor needs the workspace and the controller, so it is made last.
    m_monitor = std::make_unique<ProcessMonitorService>(
        *m_workspace, *m_controller, m_notifier, [](const QStringList &) {}, Clock::system(), Scheduler::main(),
        m_browserTabs);
    m_monitor->configure({.customBlockedBundleIds = {identity()}});
    m_monitor->startMonitoring();
}

X11BlockingRig::~X11BlockingRig() = default;

} // namespace qm::test
