#include "Services/ApplicationCatalogue.h"

#include "Platform/DesktopEntryIndex.h"
#include "Platform/Workspace.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace qm {

ApplicationCatalogue::ApplicationCatalogue(QStringList folders, QString locale, Workspace &workspace, UsageSource usage)
    : m_folders(std::move(folders))
    , m_locale(std::move(locale))
    , m_workspace(workspace)
    , m_usage(std::move(usage))
{
}

QList<InstalledApp> ApplicationCatalogue::scan() const
{
    QList<InstalledApp> apps;
    // Our own entry counts as seen from the start: neither its desktop entry
    // nor its running window is listed.
    QSet<QString> seen{QString(kOwnIdentity)};

    const DesktopEntryIndex index(m_folders, m_locale);
    for (const DesktopEntry &entry : index.entries()) {
        // Every id found counts as seen, also where the entry is left out: a
        // deleted or undisplayed application does not come back through the
        // running ones either.
        if (entry.id == kOwnIdentity)
            continue;
        seen.insert(entry.id);
        if (entry.hidden || entry.noDisplay || !entry.isApplication())
            continue;
        QIcon icon = entry.loadIcon();
        if (icon.isNull())
            icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
        apps << InstalledApp{entry.id, entry.name, entry.id, icon};
    }

    for (const RunningApplicationPtr &running : m_workspace.runningApplications()) {
        if (!running->isRegular())
            continue;
        const QString id = running->identity();
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        const QString name = running->displayName().isEmpty() ? id : running->displayName();
        apps << InstalledApp{id, name, id, running->icon()};
    }

    // Read once: the order must not change halfway through the sort.
    const QMap<QString, qint64> usage = m_usage ? m_usage() : QMap<QString, qint64>();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(), [&](const InstalledApp &a, const InstalledApp &b) {
        const qint64 usageA = usage.value(a.bundleId, 0);
        const qint64 usageB = usage.value(b.bundleId, 0);
        if (usageA != usageB)
            return usageA > usageB;
        return collator.compare(a.name, b.name) < 0;
    });
    return apps;
}

} // namespace qm
