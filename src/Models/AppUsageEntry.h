#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// One application's use on one day; identified by `identifier`.
struct AppUsageEntry
{
    QString identifier; // the application's bundle identifier
    std::optional<QString> name;
    qint64 minutes = 0;
    std::optional<QString> category;
    std::optional<qint64> openCount;

    static AppUsageEntry decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;

    const QString &id() const { return identifier; }
};

} // namespace qm
