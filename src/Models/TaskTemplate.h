#pragma once

#include "Models/Json.h"

#include <QString>

namespace qm {

// A ready-made task that a guardian can pick.
struct TaskTemplate
{
    QString emoji;
    QString title;
    QString description;
    qint64 rewardMinutes = 0;
    QString category; // free text from the backend

    static TaskTemplate decode(const JsonReader &reader);
    void encode(JsonWriter &writer) const;
};

} // namespace qm
