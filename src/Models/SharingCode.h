#pragma once

#include "Models/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

// The signed-in user's own sharing code, which another user types in to
// link the two accounts.
struct SharingCode
{
    QString code;
    QString userId;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> expiresAt;
    bool isActive = false;

    static SharingCode decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
