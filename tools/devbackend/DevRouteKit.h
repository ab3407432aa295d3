#pragma once

// Small helpers shared by the route handlers: decoding bodies into records,
// encoding replies, and the checks every handler makes. A failed check throws
// DevError; a body that does not decode throws DecodingError. The router turns
// both into an error reply.

#include "DevReply.h"
#include "DevRequest.h"
#include "DevState.h"

#include "Models/Json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace qm::dev {

// The request body as JSON: strict UTF-8 and JSON, an object or array.
// An empty body is refused unless `emptyAsObject`, which reads it as {}.
QJsonValue requestJson(const DevRequest &request, bool emptyAsObject = false);

template <typename T>
T bodyAs(const DevRequest &request, bool emptyAsObject = false)
{
    return decodeJson<T>(requestJson(request, emptyAsObject));
}

template <typename T>
DevReply reply(const T &value, int status = 200)
{
    return DevReply::json(encodeJson(value), status);
}

// The acknowledgement answer: an object of Booleans.
DevReply acknowledged();

// 400 unless `minimum` <= value <= `maximum`.
void requireRange(qint64 value, qint64 minimum, qint64 maximum, QLatin1StringView field);
// 400 when the text is empty once blanks are trimmed.
void requireText(const QString &value, QLatin1StringView field);
// 400 unless the value is one of `allowed`.
void requireOneOf(const QString &value, std::initializer_list<QLatin1StringView> allowed, QLatin1StringView field);
// 403 unless the record belongs to the user.
void requireOwner(const std::optional<QString> &owner, const QString &userId, const QString &what);

// A query item, decoded; none when absent.
std::optional<QString> queryItem(const DevRequest &request, const QString &name);

// Minutes in a day: the bound of every per-day figure the backend takes.
inline constexpr qint64 kMinutesPerDay = 24 * 60;

} // namespace qm::dev
