#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

// The two ways dates travel.
enum class DateCoding {
    // The backend's: RFC 3339 text, written in UTC without fractional seconds
    // ("2024-05-01T10:00:00Z"), read with or without them and with a zone
    // offset.
    Backend,
    // The state snapshot's and the stored onboarding setup's: a JSON number of
    // seconds since 2001-01-01T00:00:00Z.
    Reference,
};

// Strict RFC 3339 date-time: a date alone, a time without zone or any other
// text gives nothing.
std::optional<QDateTime> parseBackendDate(const QString &text);
QString formatBackendDate(const QDateTime &date);

inline constexpr qint64 kReferenceDateUnixSeconds = 978307200; // 2001-01-01T00:00:00Z
double toReferenceSeconds(const QDateTime &date);
QDateTime fromReferenceSeconds(double seconds);

} // namespace qm
