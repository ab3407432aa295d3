#pragma once

#include "Models/Json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace qm {

// One application inside a rule's application map.
struct AppInfo
{
    std::optional<QString> bundleId; // what the blocking engine recognises the application by
    std::optional<QString> packageName;
    std::optional<QString> executableName;
    QString name;

    static AppInfo decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

// A rule's applications by platform key (vocab::kPlatformMacos is the one
// this application reads); other keys are kept and sent back unchanged.
using AppInfoMap = QMap<QString, QList<AppInfo>>;

} // namespace qm
