#include "Platform/WaylandWorkspace.h"

#include "Platform/DesktopEntry.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Log.h"
#include "Platform/WaylandConnection.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

namespace qm {

using namespace Qt::StringLiterals;

WaylandWorkspace::WaylandWorkspace(std::unique_ptr<WaylandConnection> connection,
                                   std::shared_ptr<DesktopEntryIndex> entries)
    : m_connection(std::move(connection))
    , m_entries(std::move(entries))
{
    if (!m_entries) {
        m_entries
            = std::make_shared<DesktopEntryIndex>(DesktopEntryIndex::standardFolders(), DesktopEntry::messagesLocale());
        // Applications installed while we run get their entries too.
        m_folderWatcher = new QFileSystemWatcher(this);
        for (const QString &folder : m_entries->folders()) {
            if (QDir(folder).exists())
                m_folderWatcher->addPath(folder);
        }
        std::weak_ptr<DesktopEntryIndex> weak = m_entries;
        connect(m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, [weak] {
            if (auto entries = weak.lock())
                entries->reload();
        });
    }
    ToplevelBackend &backend = *this;
    m_grouping = std::make_shared<ToplevelGrouping>(backend, m_entries);
}

WaylandWorkspace::~WaylandWorkspace()
{
    // The notifier watches the connection's socket, which goes with it.
    delete m_notifier;
    m_notifier = nullptr;
    m_grouping->disconnect();
}

bool WaylandWorkspace::start(QString *reason)
{
    // Two round trips: the first brings the toplevels, the second their
    // states (sent as each toplevel object is made).
    if (!m_connection->roundtrip() || !m_connection->roundtrip()) {
        if (reason)
            *reason = u"the Wayland compositor did not answer"_s;
        return false;
    }
    m_grouping->markAllAnnounced();

    m_notifier = new QSocketNotifier(m_connection->fileDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandWorkspace::readEvents);
    // Requests made between two turns of the loop (a hide from a slot) are
    // sent, and events read along with replies dispatched, before the loop
    // sleeps.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &WaylandWorkspace::readEvents);
    return true;
}

bool WaylandWorkspace::isAvailable() const
{
    return m_lostReason.isEmpty();
}

QString WaylandWorkspace::unavailableReason() const
{
    return m_lostReason;
}

RunningApplicationPtr WaylandWorkspace::frontmostApplication()
{
    catchUp();
    return m_grouping->frontmost();
}

QString WaylandWorkspace::frontWindowTitle()
{
    catchUp();
    const ToplevelState *state = m_grouping->state(m_grouping->activeToplevel());
    return state ? state->title : QString();
}

QList<RunningApplicationPtr> WaylandWorkspace::runningApplications()
{
    catchUp();
    return m_grouping->running();
}

void WaylandWorkspace::catchUp()
{
    if (!m_lostReason.isEmpty())
        return;
    if (!m_connection->dispatchAvailable()) {
        stopWatching(u"the connection to the Wayland compositor was lost"_s);
        return;
    }
    // Changes read here are told from the event loop, not from inside the
    // caller's question.
    if (m_grouping->hasEvents() && !m_emitPosted && !m_emitting) {
        m_emitPosted = true;
        QMetaObject::invokeMethod(this, &WaylandWorkspace::emitEvents, Qt::QueuedConnection);
    }
}

void WaylandWorkspace::readEvents()
{
    if (!m_lostReason.isEmpty())
        return;
    // The socket is always drained, or its notifier would fire without end.
    if (!m_connection->dispatchAvailable()) {
        stopWatching(u"the connection to the Wayland compositor was lost"_s);
        return;
    }
    emitEvents();
}

void WaylandWorkspace::emitEvents()
{
    m_emitPosted = false;
    // Called again from inside a slot of ours (a nested event loop): the
    // outer call tells what was noted once the slot returns.
    if (m_emitting)
        return;
    m_emitting = true;
    while (m_grouping->hasEvents()) {
        const QList<ToplevelGrouping::Event> events = m_grouping->takeEvents();
        for (const ToplevelGrouping::Event &event : events) {
            switch (event.kind) {
            case ToplevelGrouping::Event::Kind::Launched:
                emit applicationLaunched(event.application);
                break;
            case ToplevelGrouping::Event::Kind::Activated:
                if (requestsAnswered() && event.application == m_grouping->frontmost())
                    emit applicationActivated(event.application);
                break;
            case ToplevelGrouping::Event::Kind::ShownAgain:
                // Hidden again meanwhile (by an activation's block told
                // first): nothing is back.
                if (requestsAnswered() && event.application->visibility() == WindowVisibility::Shown)
                    emit applicationShownAgain(event.application);
                break;
            }
        }
    }
    m_emitting = false;
}

bool WaylandWorkspace::requestsAnswered()
{
    // An activation (or a return into view) is told only while it holds, as
    // the X11 workspace reads the active window when it acts on a change. A
    // slot may have hidden the application meanwhile (its launch was decided
    // first): the compositor is asked to catch up with what we asked of it,
    // and an application hidden by then is not told as in front: it would be
    // taken for one started hidden, and ended.
    if (std::exchange(m_requestSent, false) && !m_connection->roundtrip()) {
        stopWatching(u"the connection to the Wayland compositor was lost"_s);
        return false;
    }
    return true;
}

void WaylandWorkspace::stopWatching(const QString &reason)
{
    if (!m_lostReason.isEmpty())
        return;
    m_lostReason = reason;
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_grouping->disconnect();
    log(u"[Workspace] Applications can no longer be watched: "_s + reason);
}

} // namespace qm
