/*
 * Hashes an entry by bundleId alone, matching operator==.
 */
#include "Services/InstalledApp.h"

#include <QHashFunctions>

namespace qm {

size_t qHash(const InstalledApp &app, size_t seed)
{
    return qHash(app.bundleId, seed);
}

} // namespace qm
