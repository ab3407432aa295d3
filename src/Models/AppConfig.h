#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// The backend's configuration for the application: maintenance and the
// lowest version allowed to run.
struct AppConfig
{
    bool maintenanceMode = false;
    std::optional<QString> maintenanceMessage;
    std::optional<QString> minVersion; // dot-separated numbers; empty text counts as absent
    std::optional<QString> forceUpdateMessage;
    std::optional<QString> forceUpdateUrl;

    static AppConfig decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
