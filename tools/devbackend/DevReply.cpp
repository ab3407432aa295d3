/*
 * Builds DevReply values: JSON bodies written compactly, the {"error": message} shape, and raw
 * bodies with a chosen or absent content type.
 */
#include "DevReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qm::dev {

DevReply DevReply::json(const QJsonValue &value, int status)
{
    DevReply reply;
    reply.status = status;
    if (value.isArray())
        reply.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        reply.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else
        reply.body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    return reply;
}

DevReply DevReply::error(int status, const QString &message)
{
    return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}

DevReply DevReply::raw(int status, QByteArray body, std::optional<QByteArray> contentType)
{
    DevReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

} // namespace qm::dev
