/*
 * Turns a set of chosen bundle ids into a list that comes out the same on every run: catalogue
 * entries first, then leftover ids sorted.
 */
#include "ViewModels/SettingsTabs/ChosenApps.h"

#include <QStringList>

namespace qm {

QList<AppInfo> ChosenApps::inCatalogueOrder(const QList<InstalledApp> &catalogue, const QSet<QString> &chosen)
{
    QList<AppInfo> apps;
    QSet<QString> named;
    for (const InstalledApp &app : catalogue) {
        // named stops an id that the catalogue lists twice from being added twice.
        if (chosen.contains(app.bundleId) && !named.contains(app.bundleId)) {
            named.insert(app.bundleId);
            apps << AppInfo{app.bundleId, std::nullopt, std::nullopt, app.name};
        }
    }
    QStringList unnamed;
    for (const QString &bundleId : chosen) {
        if (!named.contains(bundleId))
            unnamed << bundleId;
    }
    // Sorting removes the set's own iteration order from the result.
    unnamed.sort();
    for (const QString &bundleId : unnamed)
        apps << AppInfo{bundleId, std::nullopt, std::nullopt, bundleId};
    return apps;
}

} // namespace qm
