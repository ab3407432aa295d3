#pragma once

#include "Services/TextLookup.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// What the maintenance window says: the backend's own message when it sent
// one (shown as plain text, an empty one included), else ours.
struct MaintenanceContent
{
    QString symbol;
    QString title;
    QString message;
    // The status pill beside the dot repeats the title.
    QString pillText;

    static MaintenanceContent make(const std::optional<QString> &message, const TextLookup &t);
};

} // namespace qm
