/*
 * Implements the shared route checks and the readers of request bodies and query items. Each
 * failed check throws DevError with an HTTP status and a message, which the router turns into the
 * error reply. Handlers call these before they touch the backend state.
 */
#include "DevRouteKit.h"

#include <QStringList>
#include <QUrlQuery>

namespace qm::dev {

using namespace Qt::Literals::StringLiterals;

QJsonValue requestJson(const DevRequest &request, bool emptyAsObject)
{
    // A body of only blanks counts as empty, so "  \n" gives {} with emptyAsObject rather than a
    // parse error.
    if (request.body.trimmed().isEmpty()) {
        if (emptyAsObject)
            return QJsonObject{};
        throw DevError{400, u"A JSON body is required"_s};
    }
    return parseJsonBytes(request.body);
}

DevReply acknowledged()
{
    return DevReply::json(QJsonObject{{u"success"_s, true}});
}

void requireRange(qint64 value, qint64 minimum, qint64 maximum, QLatin1StringView field)
{
    if (value < minimum || value > maximum)
        throw DevError{400, u"%1 must be between %2 and %3"_s.arg(field).arg(minimum).arg(maximum)};
}

void requireText(const QString &value, QLatin1StringView field)
{
    if (value.trimmed().isEmpty())
        throw DevError{400, u"%1 must not be empty"_s.arg(field)};
}

void requireOneOf(const QString &value, std::initializer_list<QLatin1StringView> allowed, QLatin1StringView field)
{
    QStringList names;
    for (QLatin1StringView candidate : allowed) {
        if (value == candidate)
            return;
        // The quoted names are gathered only for the error text, e.g. "mode must be one of
        // "flexible", "permanent"".
        names.append(u"\"%1\""_s.arg(candidate));
    }
    throw DevError{400, u"%1 must be one of %2"_s.arg(field, names.join(u", "_s))};
}

void requireOwner(const std::optional<QString> &owner, const QString &userId, const QString &what)
{
    // An owner that is absent never equals a user id, so a record with no owner is refused with
    // 403 as well.
    if (owner != userId)
        throw DevError{403, u"This %1 belongs to another account"_s.arg(what)};
}

void throwNotFound(const QString &what)
{
    // Only the first letter is raised: "device" gives "Device not found".
    throw DevError{404, what.left(1).toUpper() + what.mid(1) + u" not found"_s};
}

std::optional<QString> queryItem(const DevRequest &request, const QString &name)
{
    const QUrlQuery query(request.query);
    if (!query.hasQueryItem(name))
        return std::nullopt;
    // An item that is present but empty, as in "days=", gives an empty string, not none.
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

} // namespace qm::dev
