#include "ViewModels/AppGate/MaintenanceContent.h"

namespace qm {

MaintenanceContent MaintenanceContent::make(const std::optional<QString> &message, const TextLookup &t)
{
    MaintenanceContent c;
    c.symbol = QStringLiteral("wrench.and.screwdriver.fill");
    c.title = t(QString::fromLatin1(trKey("extension.popup.maintenance")));
    // Only a missing message falls back: an empty one is what the backend said.
    c.message = message ? *message : t(QString::fromLatin1(trKey("extension.popup.maintenanceMsg")));
    c.pillText = c.title;
    return c;
}

} // namespace qm
