#pragma once

#include "Models/AppInfo.h"
#include "Services/InstalledApp.h"

#include <QList>
#include <QSet>
#include <QString>

namespace qm {

// The applications a rule names, from those chosen in the picker. The set
// has no order of its own: the catalogue's order comes first, each entry
// with its name and once; then the chosen identities the catalogue no
// longer lists, sorted, named by their identity. So the same choice makes
// the same list from run to run.
struct ChosenApps
{
    static QList<AppInfo> inCatalogueOrder(const QList<InstalledApp> &catalogue, const QSet<QString> &chosen);
};

} // namespace qm
