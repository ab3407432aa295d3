#include "Platform/ToplevelGrouping.h"

#include "Platform/ApplicationIdentityResolver.h"
#include "Platform/DesktopEntry.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Files.h"
#include "Platform/ProcessHandle.h"
#include "Platform/WindowedApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>
#include <unistd.h>

namespace qm {

using namespace Qt::StringLiterals;

namespace {
// The process's start time in clock ticks (field 22 of its stat line), to
// tell the oldest of several processes; max when unreadable.
quint64 startTimeOf(const QString &procDir)
{
    const QByteArray stat = readProcessFile(procDir + "/stat"_L1);
    // The command name (field 2) may hold spaces and parentheses: the
    // fields after it start after its last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::numeric_limits<quint64>::max();
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // Field 3 (state) is the first after the name; field 22 is the 20th.
    bool ok = false;
    const quint64 ticks = fields.value(19).toULongLong(&ok);
    return ok ? ticks : std::numeric_limits<quint64>::max();
}
} // namespace

// One application of a Wayland session: the toplevels of one process (or,
// for toplevels whose process is unknown, of one identity).
class ToplevelApplication final : public WindowedApplication
{
public:
    ToplevelApplication(std::weak_ptr<ToplevelGrouping> grouping, ApplicationIdentity identity, qint64 pid,
                        ProcessHandle process)
        : WindowedApplication(std::move(identity), pid, std::move(process))
        , m_grouping(std::move(grouping))
    {
    }

    // Only toplevel windows are listed by the protocols: every application
    // seen has one.
    bool isRegular() const override { return true; }

    WindowVisibility visibility() const override
    {
        auto grouping = m_grouping.lock();
        if (!grouping || !grouping->isConnected())
            return WindowVisibility::Unknown;
        grouping->backend()->catchUp();
        if (!grouping->isConnected())
            return WindowVisibility::Unknown;
        const QList<quint64> toplevels = grouping->toplevelsOf(this);
        // Its toplevels closed (or not yet complete): nothing tells whether
        // it is in view.
        if (toplevels.isEmpty())
            return WindowVisibility::Unknown;
        for (quint64 toplevel : toplevels) {
            const ToplevelState *state = grouping->state(toplevel);
            // The active toplevel is in view whatever else is said of it:
            // an application brought back must not be taken for hidden
            // (and terminated).
            if (state->activated)
                return WindowVisibility::Shown;
            if (!state->minimized && !grouping->backend()->isHiddenElsewhere(toplevel))
                return WindowVisibility::Shown;
        }
        return WindowVisibility::Hidden;
    }

    void hide() override
    {
        auto grouping = m_grouping.lock();
        if (!grouping || !grouping->isConnected())
            return;
        // Toplevels opened a moment ago are hidden too.
        grouping->backend()->catchUp();
        if (!grouping->isConnected())
            return;
        for (quint64 toplevel : grouping->toplevelsOf(this))
            grouping->backend()->hide(toplevel);
    }

    bool terminate() override
    {
        // A process it names is ended through the hold on it, or not at all.
        if (holdsProcess() || pid() > 0)
            return WindowedApplication::terminate();
        // No process to signal: its windows are asked to close, which ends
        // most applications.
        auto grouping = m_grouping.lock();
        if (!grouping || !grouping->isConnected())
            return false;
        const QList<quint64> toplevels = grouping->toplevelsOf(this);
        for (quint64 toplevel : toplevels)
            grouping->backend()->close(toplevel);
        return !toplevels.isEmpty();
    }

private:
    bool hasWindows() const override
    {
        auto grouping = m_grouping.lock();
        if (!grouping)
            return false;
        if (grouping->isConnected())
            grouping->backend()->catchUp();
        return !grouping->toplevelsOf(this).isEmpty();
    }

    std::weak_ptr<ToplevelGrouping> m_grouping;
};

ToplevelGrouping::ToplevelGrouping(ToplevelBackend &backend, std::shared_ptr<DesktopEntryIndex> entries,
                                   QString procRoot)
    : m_backend(&backend)
    , m_entries(std::move(entries))
    , m_procRoot(std::move(procRoot))
{
}

ToplevelGrouping::~ToplevelGrouping() = default;

void ToplevelGrouping::update(quint64 toplevel, const ToplevelState &state)
{
    auto it = m_toplevels.find(toplevel);
    // Identified before its app_id or its process was known: identified
    // again once it is, and told as a launch when that makes it new.
    const bool identifyAgain = it != m_toplevels.end()
        && ((it->identifiedWithoutAppId && !state.appId.isEmpty())
            || (it->application->pid() == 0 && state.pid > 1 && it->state.pid != state.pid));
    if (it == m_toplevels.end() || identifyAgain) {
        if (it == m_toplevels.end())
            it = m_toplevels.insert(toplevel, Toplevel{{}, nullptr, false, m_nextOrder++});
        it->state = state;
        it->identifiedWithoutAppId = state.appId.isEmpty();
        it->application = applicationFor(toplevel, state);
        forgetApplicationsWithoutToplevels();
        if (m_rule.isLaunch(*it->application))
            m_events << Event{Event::Kind::Launched, it->application};
    } else {
        // Restored without the focus (a task bar, a script): no activation
        // tells of it.
        const bool backInView = it->state.minimized && !state.minimized && !state.activated;
        it->state = state;
        if (backInView)
            m_events << Event{Event::Kind::ShownAgain, it->application};
    }
    noteActivation(toplevel);
}

void ToplevelGrouping::remove(quint64 toplevel)
{
    if (!m_toplevels.remove(toplevel))
        return;
    forgetApplicationsWithoutToplevels();
    noteActivation(0);
}

void ToplevelGrouping::markAllAnnounced()
{
    m_rule.ranBefore(m_applications);
    // What is in front now is the application a change moves from.
    m_events.removeIf([](const Event &e) { return e.kind == Event::Kind::Launched; });
    m_events.removeIf([](const Event &e) { return e.kind == Event::Kind::Activated; });
    m_events.removeIf([](const Event &e) { return e.kind == Event::Kind::ShownAgain; });
}

void ToplevelGrouping::disconnect()
{
    m_backend = nullptr;
    m_toplevels.clear();
    m_applications.clear();
    m_rule.reset();
    m_activeToplevel = 0;
    m_events.clear();
}

QList<ToplevelGrouping::Event> ToplevelGrouping::takeEvents()
{
    return std::exchange(m_events, {});
}

RunningApplicationPtr ToplevelGrouping::frontmost() const
{
    if (!m_activeToplevel)
        return nullptr;
    return m_toplevels.value(m_activeToplevel).application;
}

QList<RunningApplicationPtr> ToplevelGrouping::running() const
{
    QList<std::pair<quint64, RunningApplicationPtr>> ordered;
    QSet<const RunningApplication *> listed;
    QList<const Toplevel *> toplevels;
    for (const Toplevel &t : m_toplevels)
        toplevels << &t;
    std::sort(toplevels.begin(), toplevels.end(),
              [](const Toplevel *a, const Toplevel *b) { return a->order < b->order; });
    QList<RunningApplicationPtr> result;
    for (const Toplevel *t : std::as_const(toplevels)) {
        if (listed.contains(t->application.get()) || t->application->isTerminated())
            continue;
        listed.insert(t->application.get());
        result << t->application;
    }
    return result;
}

QList<quint64> ToplevelGrouping::toplevelsOf(const ToplevelApplication *application) const
{
    QList<std::pair<quint64, quint64>> found;
    for (auto it = m_toplevels.constBegin(); it != m_toplevels.constEnd(); ++it) {
        if (it->application.get() == application)
            found << std::pair{it->order, it.key()};
    }
    std::sort(found.begin(), found.end());
    QList<quint64> result;
    for (const auto &[order, id] : std::as_const(found))
        result << id;
    return result;
}

const ToplevelState *ToplevelGrouping::state(quint64 toplevel) const
{
    auto it = m_toplevels.constFind(toplevel);
    return it == m_toplevels.constEnd() ? nullptr : &it->state;
}

std::shared_ptr<ToplevelApplication> ToplevelGrouping::applicationFor(quint64 toplevel, const ToplevelState &state)
{
    qint64 pid = state.pid;
    if (pid <= 0)
        pid = m_backend->processOf(toplevel, state);
    // Ids 0 and 1 are never an application's.
    if (pid <= 1)
        pid = 0;

    WindowEvidence evidence;
    // A Wayland app_id is the desktop entry's id by convention; some
    // toolkits set their program's class instead, which StartupWMClass
    // names.
    evidence.toolkitApplicationId = state.appId;
    evidence.windowClassName = state.appId;
    evidence.pid = pid;
    const ApplicationIdentityResolver resolver(*m_entries, m_procRoot);
    ApplicationIdentity identity = resolver.resolve(evidence);
    if (identity.source == ApplicationIdentity::Source::None && !state.appId.isEmpty()) {
        identity.identity = state.appId.toLower();
        identity.displayName = state.appId;
    }
    if (pid == 0 && !state.appId.isEmpty()) {
        pid = scanForProcess(state.appId, identity.identity);
        if (pid > 0 && identity.executableName.isEmpty()) {
            evidence.pid = pid;
            identity.executableName = resolver.resolve(evidence).executableName;
        }
    }

    if (pid > 0) {
        const QString key = "pid:"_L1 + QString::number(pid);
        std::shared_ptr<ToplevelApplication> application = m_applications.value(key);
        // The process we knew under this id has ended: the toplevel belongs
        // to whoever has the id now.
        if (application && application->hasEnded())
            application.reset();
        // Its first toplevel named no app_id, so it went without a name;
        // now that one is known, the process is an application told anew,
        // with every toplevel it has.
        if (application && application->identity().isEmpty() && !identity.identity.isEmpty()) {
            auto named
                = std::make_shared<ToplevelApplication>(weak_from_this(), identity, pid, ProcessHandle::open(pid));
            for (Toplevel &t : m_toplevels) {
                if (t.application == application)
                    t.application = named;
            }
            m_rule.replace(application, named);
            application = named;
            m_applications.insert(key, application);
        }
        if (!application) {
            application
                = std::make_shared<ToplevelApplication>(weak_from_this(), identity, pid, ProcessHandle::open(pid));
            m_applications.insert(key, application);
        }
        return application;
    }
    const QString key = "id:"_L1 + identity.identity;
    std::shared_ptr<ToplevelApplication> application = m_applications.value(key);
    if (!application) {
        application = std::make_shared<ToplevelApplication>(weak_from_this(), identity, 0, ProcessHandle());
        m_applications.insert(key, application);
    }
    return application;
}

qint64 ToplevelGrouping::scanForProcess(const QString &appId, const QString &identity) const
{
    // Only processes of our own user count: whatever another user runs is
    // not this session's application, and never ours to signal. Our own
    // process is never taken either.
    const uid_t user = ::getuid();
    const qint64 self = ::getpid();
    const DesktopEntry *entry = m_entries->find(identity);
    const QString program = entry ? entry->program() : QString();
    struct Candidate
    {
        qint64 pid;
        bool byScope;
        quint64 started;
    };
    QList<Candidate> candidates;
    const QStringList pids = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : pids) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (!ok || pid <= 1 || pid == self)
            continue;
        const QString dir = m_procRoot + u'/' + name;
        if (QFileInfo(dir).ownerId() != user)
            continue;
        const ApplicationIdentityResolver::ControlGroupApplication scope
            = ApplicationIdentityResolver::applicationFromControlGroup(
                QString::fromUtf8(readProcessFile(dir + "/cgroup"_L1)));
        bool byScope = false;
        for (const QString &id : scope.desktopIds)
            byScope = byScope || id.compare(identity, Qt::CaseInsensitive) == 0
                || id.compare(appId, Qt::CaseInsensitive) == 0;
        bool byProgram = false;
        if (!byScope) {
            QString target = QFileInfo(dir + "/exe"_L1).symLinkTarget();
            if (target.endsWith(" (deleted)"_L1))
                target.chop(10);
            const QString executable = QFileInfo(target).fileName();
            byProgram = !executable.isEmpty()
                && ((!program.isEmpty() && executable == program)
                    || executable.compare(appId, Qt::CaseInsensitive) == 0);
        }
        if (byScope || byProgram)
            candidates << Candidate{pid, byScope, startTimeOf(dir)};
    }
    if (candidates.isEmpty())
        return 0;
    // A scope names the application better than a program name does; of
    // several processes, the oldest is the one that started the others.
    const auto best
        = std::min_element(candidates.cbegin(), candidates.cend(), [](const Candidate &a, const Candidate &b) {
              if (a.byScope != b.byScope)
                  return a.byScope;
              return a.started < b.started;
          });
    return best->pid;
}

void ToplevelGrouping::forgetApplicationsWithoutToplevels()
{
    QSet<const ToplevelApplication *> withToplevels;
    for (const Toplevel &t : std::as_const(m_toplevels))
        withToplevels.insert(t.application.get());
    for (auto it = m_applications.begin(); it != m_applications.end();) {
        if (withToplevels.contains(it->get()))
            ++it;
        else
            it = m_applications.erase(it);
    }
}

void ToplevelGrouping::noteActivation(quint64 updated)
{
    // The toplevel just updated to active is in front; else the one that
    // was stays so while it is still active; else any active one.
    auto isActive = [this](quint64 id) {
        auto it = m_toplevels.constFind(id);
        return it != m_toplevels.constEnd() && it->state.activated;
    };
    if (updated && isActive(updated)) {
        m_activeToplevel = updated;
    } else if (!isActive(m_activeToplevel)) {
        m_activeToplevel = 0;
        for (auto it = m_toplevels.constBegin(); it != m_toplevels.constEnd(); ++it) {
            if (it->state.activated) {
                m_activeToplevel = it.key();
                break;
            }
        }
    }
    if (RunningApplicationPtr application = frontmost(); m_rule.isActivation(application))
        m_events << Event{Event::Kind::Activated, application};
}

} // namespace qm
