/*
 * Fake applications record each request made of them in calls and change only flags a test reads.
 * The fake workspace keeps a front application and a running list that tests set directly or
 * change through launch(), activate() and quit(), which also emit the matching Workspace signals
 * where the desktop would send them. While available is false, frontmostApplication() and
 * runningApplications() answer nothing, but the stored state is kept for when it is switched back
 * on.
 */
#include "support/FakeWorkspace.h"

namespace qm::test {

namespace {
// Each call returns a new id, one above the last; the counter is shared by the whole process.
qint64 nextFakePid()
{
    // Far above any real process id, so a fake is never taken for a real
    // process (or for the test's own).
    static qint64 next = 4'000'000'000;
    return ++next;
}
} // namespace

FakeApplication::FakeApplication(QString identity, QString displayName, QString executableName, qint64 pid)
    : m_identity(std::move(identity))
    , m_displayName(std::move(displayName))
    , m_executableName(std::move(executableName))
    , m_pid(pid != 0 ? pid : nextFakePid())
{
}

std::shared_ptr<FakeApplication> FakeApplication::make(QString identity, QString displayName, QString executableName,
                                                       qint64 pid)
{
    return std::make_shared<FakeApplication>(std::move(identity), std::move(displayName), std::move(executableName),
                                             pid);
}

WindowVisibility FakeApplication::visibility() const
{
    // windowsUnknown wins over hidden.
    if (windowsUnknown)
        return WindowVisibility::Unknown;
    return hidden ? WindowVisibility::Hidden : WindowVisibility::Shown;
}

void FakeApplication::hide()
{
    calls << QStringLiteral("hide");
    hidden = true;
}

bool FakeApplication::terminate()
{
    calls << QStringLiteral("terminate");
    // A second terminate of an ended application, or any of one naming no process, reports false
    // and changes nothing beyond the record.
    if (terminated || namesNoProcess)
        return false;
    // A refusing application still reports true but stays running.
    if (!refusesTerminate)
        terminated = true;
    return true;
}

bool FakeApplication::forceTerminate()
{
    calls << QStringLiteral("forceTerminate");
    if (terminated || namesNoProcess)
        return false;
    // Unlike terminate(), refusesTerminate is not consulted.
    terminated = true;
    return true;
}

QString FakeWorkspace::unavailableReason() const
{
    return available ? QString() : QStringLiteral("fake workspace switched off");
}

RunningApplicationPtr FakeWorkspace::frontmostApplication()
{
    // Counted even while unavailable.
    ++frontmostQueries;
    return available ? m_front : nullptr;
}

QList<RunningApplicationPtr> FakeWorkspace::runningApplications()
{
    return available ? m_running : QList<RunningApplicationPtr>();
}

void FakeWorkspace::launch(const RunningApplicationPtr &application)
{
    // Launching twice keeps one entry but sends the event each time.
    if (!m_running.contains(application))
        m_running << application;
    emit applicationLaunched(application);
}

void FakeWorkspace::launchUnannounced(const RunningApplicationPtr &application)
{
    if (!m_running.contains(application))
        m_running << application;
}

void FakeWorkspace::activate(const RunningApplicationPtr &application)
{
    if (!m_running.contains(application))
        m_running << application;
    m_front = application;
    emit applicationActivated(application);
}

void FakeWorkspace::showAgain(const RunningApplicationPtr &application)
{
    emit applicationShownAgain(application);
}

void FakeWorkspace::quit(const RunningApplicationPtr &application)
{
    m_running.removeAll(application);
    // Quitting a background application leaves the front as it is.
    if (m_front == application)
        m_front.reset();
}

} // namespace qm::test
