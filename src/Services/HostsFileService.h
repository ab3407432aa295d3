#pragma once

#include "Hosts/HostsEditRunner.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace qm {

class Defaults;

// Keeps one marked section in the system hosts file that maps every blocked
// host to the loopback address, so that this computer's own look-ups of
// blocked websites fail.
//
// The section follows the list it is given: the rules' domains
// (applyBlocks) together with the running quick block's domains
// (setSessionDomains). It is rewritten when the hosts it should hold differ
// from the hosts it holds (it grows and it shrinks) and removed when both
// lists are empty. Callers always pass their full lists; the section's own
// expanded host names are never fed back in.
//
// Every change goes through one queue: one privileged edit runs at a time, and
// a call that arrives meanwhile is remembered; when the running edit ends, the
// newest state is written. Main thread only.
//
// The file is watched: when another program (a network manager, a VPN
// client) rewrites it and drops or changes the section, the section is
// compared again within about a second and written back when it differs.
class HostsFileService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(int blockedCount READ blockedCount WRITE setBlockedCount NOTIFY blockedCountChanged)

public:
    // `hostsPath` is only read here; the runner writes.
    HostsFileService(HostsEditRunner &runner, Defaults &defaults, QString hostsPath, QObject *parent = nullptr);

    static HostsFileService &shared();

    // The hosts listed inside the section, in file order (the domains, their
    // prefixed forms and related hosts). Empty when the file cannot be read.
    QStringList getBlockedDomains() const;

    // Reads the section as it stands and publishes what it found: isActive
    // when it lists a host, blockedCount the number of hosts listed. For a
    // screen that shows whether the section is in place before any rule was
    // applied. Returns the hosts listed.
    QStringList probeSection();

    // The section text for a list of domains.
    QString generateHostsEntries(const QStringList &domains) const;

    // The rules' domains. An empty list, with no quick block running, removes
    // the section.
    void applyBlocks(const QStringList &domains);

    // The rules' domains as last given (empty after removeBlocks()).
    const QStringList &ruleDomains() const { return m_ruleDomains; }

    // The running quick block's domains; an empty list when none runs.
    void setSessionDomains(const QStringList &domains);

    // Forgets both lists and removes the section.
    void removeBlocks();

    // A section with the requested hosts is believed to be in place.
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    // The number of domains last applied (the caller's, not the host lines).
    int blockedCount() const { return m_blockedCount; }
    void setBlockedCount(int count);

    // A privileged edit is running.
    bool isApplying() const { return m_isApplying; }

    // The pause between a change of the file by someone else and the look at
    // it; changes within it are looked at once.
    static constexpr int kWatchDelayMs = 1000;

signals:
    void isActiveChanged(bool isActive);
    void blockedCountChanged(int blockedCount);

private:
    QStringList requestedDomains() const;
    void update();
    void startEdit(HostsEditRunner::Command command, const QByteArray &section, const QString &key, int count);
    void publish(bool active, int count);
    void watchFile();
    void fileTouched();
    void compareAfterChange();

    HostsEditRunner &m_runner;
    Defaults &m_defaults;
    const QString m_hostsPath;
    QStringList m_ruleDomains;
    QStringList m_sessionDomains;
    bool m_isActive = false;
    int m_blockedCount = 0;
    bool m_isApplying = false;
    bool m_pending = false;
    QFileSystemWatcher m_watcher;
    QTimer m_watchDelay;
};

} // namespace qm
