/*
 * Codes one activity-log entry to and from JSON; id and the four texts are required, while
 * metadata and createdAt may be absent or null.
 */
#include "Models/GuardianActivityEvent.h"

namespace qm {

using namespace Qt::Literals::StringLiterals;

// Every metadata value must be a string; a null value fails at a path such as metadata["key"].
GuardianActivityEvent GuardianActivityEvent::decode(const JsonReader &r)
{
    // Whether createdAt is read as backend text or as reference seconds comes from the reader.
    return GuardianActivityEvent{
        .id = r.required<qint64>("id"_L1),
        .connectionId = r.required<QString>("connectionId"_L1),
        .actorUserId = r.required<QString>("actorUserId"_L1),
        .eventType = r.required<QString>("eventType"_L1),
        .message = r.required<QString>("message"_L1),
        .metadata = r.optional<QMap<QString, QString>>("metadata"_L1),
        .createdAt = r.optional<QDateTime>("createdAt"_L1),
    };
}

void GuardianActivityEvent::encode(JsonWriter &w) const
{
    w.required("id"_L1, id);
    w.required("connectionId"_L1, connectionId);
    w.required("actorUserId"_L1, actorUserId);
    w.required("eventType"_L1, eventType);
    w.required("message"_L1, message);
    w.optional("metadata"_L1, metadata);
    w.optional("createdAt"_L1, createdAt);
}

} // namespace qm
