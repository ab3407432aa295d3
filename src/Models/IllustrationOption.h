#pragma once

#include "Models/Json.h"

#include <QString>

namespace qm {

// One block-screen illustration that a guardian may choose; identified by
// `key`.
struct IllustrationOption
{
    QString key;
    QString name;
    QString category; // opaque text

    static IllustrationOption decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;

    const QString &id() const { return key; }
};

} // namespace qm
