#pragma once

#include "Platform/UnreadableBrowserTabReader.h"
#include "ViewModels/BlockModal/BlockWindow.h"

#include "support/FakeNotifier.h"
#include "support/FolderFixture.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace qm {
class BlockModalWindowController;
class DesktopEntryIndex;
class ProcessMonitorService;
class X11Workspace;
} // namespace qm

namespace qm::test {

// Inside an X11 probe: the blocking engine as the program runs it on the
// display. The X11 workspace knows one application from its desktop entry
// (its id, its Name and Exec lines); the real block window controller makes
// real block windows; the monitor blocks that application and is started.
class X11BlockingRig
{
public:
    // Told of each block window as it is made.
    using WindowMade = std::function<void(QWidget *window)>;

    X11BlockingRig(const QString &appId, const QString &name, const QString &exec, WindowMade windowMade = {});
    ~X11BlockingRig();
    X11BlockingRig(const X11BlockingRig &) = delete;
    X11BlockingRig &operator=(const X11BlockingRig &) = delete;

    // The workspace could be opened and the monitor runs; when not, error()
    // says why.
    bool isRunning() const { return m_monitor != nullptr; }
    const QString &error() const { return m_error; }

    X11Workspace &workspace() { return *m_workspace; }
    BlockModalWindowController &controller() { return *m_controller; }
    ProcessMonitorService &monitor() { return *m_monitor; }
    // The application's identity as the monitor knows it.
    QString identity() const { return m_appId.toLower(); }

    // How many block windows were made, the newest one, and what its
    // buttons do.
    int made() const { return m_made; }
    QPointer<QWidget> &shown() { return m_shown; }
    const BlockScreenActions &actions() const { return m_actions; }

private:
    QString m_appId;
    WindowMade m_windowMade;
    FolderFixture m_folders;
    QString m_error;
    std::unique_ptr<X11Workspace> m_workspace;
    std::unique_ptr<BlockModalWindowController> m_controller;
    FakeNotifier m_notifier;
    UnreadableBrowserTabReader m_browserTabs;
    std::unique_ptr<ProcessMonitorService> m_monitor;
    int m_made = 0;
    QPointer<QWidget> m_shown;
    BlockScreenActions m_actions;
};

} // namespace qm::test
