#pragma once

#include "Services/ApplicationCatalogue.h"

#include <QMap>
#include <QString>

namespace qm::test {

// A catalogue of no application folders: it lists only what runs in the
// given workspace, and never reads the machine's own entries.
inline ApplicationCatalogue emptyCatalogue(Workspace &workspace)
{
    return ApplicationCatalogue({}, QStringLiteral("C"), workspace, [] { return QMap<QString, qint64>(); });
}

} // namespace qm::test
