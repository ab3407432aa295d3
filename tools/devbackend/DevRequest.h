#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::dev {

// One request as the development backend received it.
struct DevRequest
{
    QByteArray method;
    // The path below "/v1", percent-encoding kept ("/devices/a%2Fb/heartbeat").
    QString path;
    // The query as sent, without "?".
    QString query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Filled while routing: the route's {placeholders}, decoded, and the
    // signed-in user of an authenticated route.
    QStringList captures;
    QString userId;

    // The first header of that name (any case); none when it was not sent.
    std::optional<QByteArray> header(const QByteArray &name) const;
    // The body as a JSON object; empty when it is none.
    QJsonObject jsonObject() const;
};

} // namespace qm::dev
