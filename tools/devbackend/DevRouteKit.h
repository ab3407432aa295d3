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

#include <algorithm>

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

// 404 "<What> not found".
[[noreturn]] void throwNotFound(const QString &what);

// The records of the list that belong to the user.
template <typename T>
QList<T> ownedBy(const QList<T> &list, const QString &userId)
{
    QList<T> mine;
    for (const T &record : list) {
        if (record.userId == userId)
            mine.append(record);
    }
    return mine;
}

// 409 when the list already holds a record with this id.
template <typename T>
void requireNewId(const QList<T> &list, const QString &id, const QString &what)
{
    if (std::any_of(list.begin(), list.end(), [&](const T &record) { return record.id == id; }))
        throw DevError{409, QStringLiteral("A %1 with this id already exists").arg(what)};
}

// Takes the user's record with this id out of the list: 404 when there is
// none, 403 when it belongs to another account.
template <typename T>
void removeOwned(QList<T> &list, const QString &id, const QString &userId, const QString &what)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const T &record) { return record.id == id; });
    if (it == list.end())
        throwNotFound(what);
    requireOwner(it->userId, userId, what);
    list.erase(it);
}

// A query item, decoded; none when absent.
std::optional<QString> queryItem(const DevRequest &request, const QString &name);

// Minutes in a day: the bound of every per-day figure the backend takes.
inline constexpr qint64 kMinutesPerDay = 24 * 60;

} // namespace qm::dev
