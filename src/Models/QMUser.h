#pragma once

#include "Models/Json.h"

#include <QString>

#include <optional>

namespace qm {

// The signed-in user's account; identified by `id`.
struct QMUser
{
    QString id;
    QString email;
    std::optional<QString> displayName;
    std::optional<bool> emailVerified;

    static QMUser decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
