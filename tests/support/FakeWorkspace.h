#pragma once

#include "Platform/Workspace.h"

#include <QStringList>

#include <memory>

namespace qm::test {

// A running application whose state the test sets and whose operations are
// recorded. hide() hides it; terminate() ends it unless it refuses;
// forceTerminate() always ends it; neither sends anything to one that names
// no process.
class FakeApplication : public RunningApplication
{
public:
    FakeApplication(QString identity, QString displayName, QString executableName = {}, qint64 pid = 0);

    static std::shared_ptr<FakeApplication> make(QString identity, QString displayName, QString executableName = {},
                                                 qint64 pid = 0);

    QString identity() const override { return m_identity; }
    QString displayName() const override { return m_displayName; }
    QString executableName() const override { return m_executableName; }
    qint64 pid() const override { return m_pid; }
    bool isRegular() const override { return regular; }
    QIcon icon() const override { return appIcon; }
    WindowVisibility visibility() const override;
    bool isTerminated() const override { return terminated; }

    void hide() override;
    bool terminate() override;
    bool forceTerminate() override;

    // What the test sets.
    bool regular = true;
    QIcon appIcon;
    bool hidden = false;
    // None of its windows is known to the desktop (yet): neither in view
    // nor hidden, whatever `hidden` says.
    bool windowsUnknown = false;
    bool terminated = false;
    // terminate() is sent but the application keeps running.
    bool refusesTerminate = false;
    // The desktop names no process for it (its windows say they run on
    // another machine): terminate() and forceTerminate() send nothing.
    bool namesNoProcess = false;

    // What the application was asked to do, in order: "hide", "terminate",
    // "forceTerminate".
    QStringList calls;
    int count(const QString &call) const { return int(calls.count(call)); }

private:
    QString m_identity;
    QString m_displayName;
    QString m_executableName;
    qint64 m_pid;
};

using FakeApplicationPtr = std::shared_ptr<FakeApplication>;

// A desktop the test drives: it sets the front application and the running
// list, and sends launch and activation events.
class FakeWorkspace : public Workspace
{
    Q_OBJECT
public:
    using Workspace::Workspace;

    bool isAvailable() const override { return available; }
    QString unavailableReason() const override;
    RunningApplicationPtr frontmostApplication() override;
    QString frontWindowTitle() override { return frontTitle; }
    QList<RunningApplicationPtr> runningApplications() override;

    void setFrontmost(RunningApplicationPtr application) { m_front = std::move(application); }
    // The active window's title, as the desktop tells it.
    QString frontTitle;
    void setRunning(QList<RunningApplicationPtr> applications) { m_running = std::move(applications); }

    // Adds the application to the running list and sends the launch event.
    void launch(const RunningApplicationPtr &application);
    // Adds the application to the running list with no launch event, as when
    // the event was lost.
    void launchUnannounced(const RunningApplicationPtr &application);
    // Puts the application in front (and in the running list) and sends the
    // activation event.
    void activate(const RunningApplicationPtr &application);
    // Sends the event of one of the application's windows coming back into
    // view while the front stays as it is (the test says whether it is in
    // view).
    void showAgain(const RunningApplicationPtr &application);
    // Takes the application out of the running list (and out of front).
    void quit(const RunningApplicationPtr &application);

    bool available = true;
    // How often the front application was asked for.
    int frontmostQueries = 0;

private:
    RunningApplicationPtr m_front;
    QList<RunningApplicationPtr> m_running;
};

} // namespace qm::test
