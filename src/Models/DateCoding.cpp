/*
 * Parses and writes the backend's RFC 3339 date-times and converts to and from seconds since the
 * 2001 reference date. parseBackendDate checks a fixed layout character by character, reads a
 * fraction to millisecond precision and a zone, then builds the moment in UTC and moves it by the
 * offset.
 */
#include "Models/DateCoding.h"

#include <cmath>

namespace qm {

namespace {

// Reads exactly count ASCII digits starting at from. out changes only on success. For example,
// "05" read at position 5 gives 5. Text too short returns false rather than reading past the end.
bool digits(const QString &text, qsizetype from, qsizetype count, int &out)
{
    if (from + count > text.size())
        return false;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    out = value;
    return true;
}

} // namespace

std::optional<QDateTime> parseBackendDate(const QString &text)
{
    // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
    int year, month, day, hour, minute, second;
    // Twenty characters is the shortest accepted form: nineteen for the date and time plus a
    // one-character zone. This check also keeps text.at(19) within range.
    if (text.size() < 20 || !digits(text, 0, 4, year) || text.at(4) != QLatin1Char('-') || !digits(text, 5, 2, month)
        || text.at(7) != QLatin1Char('-') || !digits(text, 8, 2, day) || text.at(10) != QLatin1Char('T')
        || !digits(text, 11, 2, hour) || text.at(13) != QLatin1Char(':') || !digits(text, 14, 2, minute)
        || text.at(16) != QLatin1Char(':') || !digits(text, 17, 2, second))
        return std::nullopt;

    qsizetype pos = 19;
    int msecs = 0;
    if (text.at(pos) == QLatin1Char('.')) {
        ++pos;
        const qsizetype start = pos;
        // Fraction digits weigh 100, 10 and 1 ms. Later digits get scale 0 and are dropped, so
        // ".1239" gives 123 ms.
        int scale = 100;
        while (pos < text.size() && text.at(pos).isDigit() && text.at(pos).unicode() < 128) {
            msecs += (text.at(pos).unicode() - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
    }
    if (pos >= text.size())
        return std::nullopt;

    int offsetSeconds = 0;
    const QChar zone = text.at(pos);
    if (zone == QLatin1Char('Z')) {
        ++pos;
    } else if (zone == QLatin1Char('+') || zone == QLatin1Char('-')) {
        int oh, om;
        // digits refuses to run past the end, so a truncated offset such as "+0" fails here.
        if (!digits(text, pos + 1, 2, oh) || pos + 3 >= text.size() || text.at(pos + 3) != QLatin1Char(':')
            || !digits(text, pos + 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // For example, "+02:00" gives 7200 seconds, which is subtracted below, so 12:00+02:00
        // becomes 10:00 UTC.
        offsetSeconds = (oh * 3600 + om * 60) * (zone == QLatin1Char('-') ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;

    // QDate and QTime reject impossible fields such as month 13, February 30, hour 24 or second
    // 60.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Offsets up to 23:59 are valid, but a zone that far out is not one a
    // QTimeZone accepts: take the wall time as UTC and move it by the offset.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds).addMSecs(msecs);
}

// Milliseconds are not written, so a parsed fraction such as ".5" is lost on the way back.
QString formatBackendDate(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

double toReferenceSeconds(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - kReferenceDateUnixSeconds * 1000) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    // Rounds to the nearest millisecond: 0.0004 seconds becomes 0 ms and 0.0006 seconds becomes 1
    // ms.
    const qint64 msecs = qint64(std::llround(seconds * 1000.0)) + kReferenceDateUnixSeconds * 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

} // namespace qm
