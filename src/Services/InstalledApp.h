#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <cstddef>

namespace qm {

// One application of this computer as the pickers offer it. Entries are
// equal, and hash, by bundleId alone.
struct InstalledApp
{
    // The same text as bundleId: the entry's identity in lists.
    QString id;
    QString name;
    // The application's identity (its desktop-entry id).
    QString bundleId;
    // Null when the application reports none.
    QIcon icon;

    friend bool operator==(const InstalledApp &a, const InstalledApp &b) { return a.bundleId == b.bundleId; }

    // The catalogue of ApplicationCatalogue::shared(), made afresh.
    static QList<InstalledApp> scan();
};

size_t qHash(const InstalledApp &app, size_t seed = 0);

} // namespace qm
