/*
 * Forwards scanning to the shared ApplicationCatalogue and hashes an InstalledApp by its bundleId
 * alone.
 */
#include "Platform/InstalledApp.h"

#include "Platform/ApplicationCatalogue.h"

#include <QHashFunctions>

namespace qm {

QList<InstalledApp> InstalledApp::scan()
{
    return ApplicationCatalogue::shared().scan();
}

size_t qHash(const InstalledApp &app, size_t seed)
{
    return qHash(app.bundleId, seed);
}

} // namespace qm
