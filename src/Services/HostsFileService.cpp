#include "Services/HostsFileService.h"

#include "Hosts/HostsFileCheck.h"
#include "Hosts/HostsSection.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Services/HostsHelperRunner.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace qm {

namespace {

const QString kTag = QStringLiteral("[HostsFile] ");

// What "qm_hosts_hash" holds: the domains exactly as given, in code-point
// order, joined with ",". (UTF-8 bytes sort in code-point order.)
QString keyFor(const QStringList &domains)
{
    std::vector<std::pair<QByteArray, qsizetype>> order;
    order.reserve(size_t(domains.size()));
    for (qsizetype i = 0; i < domains.size(); ++i)
        order.emplace_back(domains[i].toUtf8(), i);
    std::sort(order.begin(), order.end());
    QStringList sorted;
    sorted.reserve(domains.size());
    for (const auto &entry : order)
        sorted.append(domains[entry.second]);
    return sorted.join(u',');
}

} // namespace

HostsFileService::HostsFileService(HostsEditRunner &runner, Defaults &defaults, QString hostsPath, QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_defaults(defaults)
    , m_hostsPath(std::move(hostsPath))
{
    m_watchDelay.setSingleShot(true);
    m_watchDelay.setInterval(kWatchDelayMs);
    connect(&m_watchDelay, &QTimer::timeout, this, &HostsFileService::compareAfterChange);
    // The folder too: a file replaced atomically is a new file, which the
    // watch on the old one never sees.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &HostsFileService::fileTouched);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &HostsFileService::fileTouched);
    watchFile();
}

void HostsFileService::watchFile()
{
    const QString folder = QFileInfo(m_hostsPath).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_hostsPath) && QFileInfo::exists(m_hostsPath))
        m_watcher.addPath(m_hostsPath);
}

void HostsFileService::fileTouched()
{
    watchFile();
    // At most one look a second, after the writer has had time to finish.
    if (!m_watchDelay.isActive())
        m_watchDelay.start();
}

void HostsFileService::compareAfterChange()
{
    watchFile();
    // Only a section the program asked for is put back; with nothing asked
    // for, someone else's lines are none of its business. The comparison
    // runs the helper only when the section differs from the one asked for.
    if (requestedDomains().isEmpty())
        return;
    update();
}

QStringList HostsFileService::getBlockedDomains() const
{
    const std::optional<ReadBuffer> text = HostsFileCheck::readText(m_hostsPath);
    return text ? HostsSection::parseHosts(text->view()) : QStringList();
}

QStringList HostsFileService::probeSection()
{
    const QStringList hosts = getBlockedDomains();
    publish(!hosts.isEmpty(), int(hosts.size()));
    return hosts;
}

QString HostsFileService::generateHostsEntries(const QStringList &domains) const
{
    return QString::fromLatin1(HostsSection::generateHostsEntries(domains));
}

void HostsFileService::applyBlocks(const QStringList &domains)
{
    m_ruleDomains = domains;
    update();
}

void HostsFileService::setSessionDomains(const QStringList &domains)
{
    if (domains == m_sessionDomains)
        return;
    m_sessionDomains = domains;
    update();
}

void HostsFileService::removeBlocks()
{
    m_ruleDomains.clear();
    m_sessionDomains.clear();
    update();
}

void HostsFileService::setIsActive(bool active)
{
    if (m_isActive == active)
        return;
    m_isActive = active;
    emit isActiveChanged(active);
}

void HostsFileService::setBlockedCount(int count)
{
    if (m_blockedCount == count)
        return;
    m_blockedCount = count;
    emit blockedCountChanged(count);
}

QStringList HostsFileService::requestedDomains() const
{
    QStringList domains = m_ruleDomains;
    if (m_sessionDomains.isEmpty())
        return domains;
    QSet<QString> seen(m_ruleDomains.cbegin(), m_ruleDomains.cend());
    for (const QString &domain : m_sessionDomains) {
        if (!seen.contains(domain)) {
            seen.insert(domain);
            domains.append(domain);
        }
    }
    return domains;
}

void HostsFileService::update()
{
    if (m_isApplying) {
        // The newest state is written when the running edit ends.
        m_pending = true;
        return;
    }

    const QStringList domains = requestedDomains();
    if (domains.isEmpty()) {
        // The next list is compared with the file again, never taken as written.
        m_defaults.setString(keys::kHostsHash, QString());
        const std::optional<ReadBuffer> text = HostsFileCheck::readText(m_hostsPath);
        if (text && !HostsSection::hasMarkers(text->view())) {
            publish(false, 0);
            return;
        }
        startEdit(HostsEditRunner::Command::Remove, {}, {}, 0);
        return;
    }

    const int count = int(domains.size());
    const QString key = keyFor(domains);
    const QByteArray section = HostsSection::generateHostsEntries(domains);
    if (HostsFileCheck::holdsSameHosts(m_hostsPath, section)) {
        m_defaults.setString(keys::kHostsHash, key);
        publish(true, count);
        return;
    }
    // The stored list says what was written last, not what the file holds
    // now: a section removed or changed by hand since is written again. Only
    // a file that cannot be read at all leaves the stored list to decide.
    if (m_defaults.string(keys::kHostsHash).value_or(QString()) == key && QFileInfo::exists(m_hostsPath)
        && !QFileInfo(m_hostsPath).isReadable()) {
        publish(true, count);
        return;
    }
    startEdit(HostsEditRunner::Command::Apply, section, key, count);
}

void HostsFileService::startEdit(HostsEditRunner::Command command, const QByteArray &section, const QString &key,
                                 int count)
{
    m_isApplying = true;
    const bool removing = command == HostsEditRunner::Command::Remove;
    QPointer<HostsFileService> self(this);
    m_runner.run(command, section, [self, removing, key, count](const HostsEditRunner::Result &result) {
        for (const QString &message : result.messages)
            log(kTag + message);
        const QString failure
            = removing ? QStringLiteral("Failed to remove blocks") : QStringLiteral("Failed to apply blocks");
        if (!self) {
            if (!result.ok)
                log(kTag + failure);
            return;
        }
        self->m_isApplying = false;
        if (removing) {
            self->publish(false, 0);
        } else if (result.ok) {
            self->m_defaults.setString(keys::kHostsHash, key);
            self->publish(true, count);
        } else {
            self->m_defaults.setString(keys::kHostsHash, QString());
            self->publish(false, 0);
        }
        if (!result.ok)
            log(kTag + failure);

        if (!self->m_pending)
            return;
        self->m_pending = false;
        // A newer request than the one that just ended is written now. The
        // same request again is not: a refused write (a dismissed password
        // prompt) is tried again by the next call, not at once.
        const QStringList newest = self->requestedDomains();
        const bool sameAsAttempted = removing ? newest.isEmpty() : (!newest.isEmpty() && keyFor(newest) == key);
        if (!sameAsAttempted)
            self->update();
    });
}

void HostsFileService::publish(bool active, int count)
{
    setIsActive(active);
    setBlockedCount(count);
}

} // namespace qm
