#pragma once

#include <QString>

namespace qm {

// The palette colours an activity event's symbol is drawn in.
enum class EventTint { accent, success, warning, danger };

// The colour of an activity event's symbol by its type, compared exactly
// (case and blanks count): tampering and bypass attempts in danger,
// approved and completed tasks in success, a rejected task in warning,
// every other type in the accent.
EventTint eventColor(const QString &eventType);

} // namespace qm
