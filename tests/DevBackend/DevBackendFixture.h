#pragma once

// A development backend on a manual clock, and plain HTTPS requests to it that
// trust the development root: what any client of the backend would send.

#include "DevBackend.h"

#include "Models/Json.h"
#include "Platform/Clock.h"
#include "support/ManualClock.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace qm::test {

struct HttpReply
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    QJsonValue json() const;
    QJsonObject object() const { return json().toObject(); }
    QJsonArray array() const { return json().toArray(); }
    // The backend's message of an error reply.
    QString error() const { return object().value(QStringLiteral("error")).toString(); }
    // The body decoded as the client decodes it; fails the test when it does not.
    template <typename T>
    T as() const
    {
        try {
            return decodeJsonBytes<T>(body);
        } catch (const DecodingError &error) {
            ADD_FAILURE() << "reply does not decode: " << error.what() << "\n" << body.toStdString();
            return T{};
        }
    }
};

// Members are public so that tables of cases can reach them from lambdas.
class DevBackendTest : public ::testing::Test
{
public:
    DevBackendTest();
    void SetUp() override { ASSERT_TRUE(backend.listen()); }

    // `path` below "/v1"; a body is sent as it stands.
    HttpReply send(const QByteArray &method, const QString &path, const std::optional<QByteArray> &body = std::nullopt,
                   const QString &token = QString());
    // The same with a JSON body.
    HttpReply call(const QByteArray &method, const QString &path, const QJsonValue &body, const QString &token);
    HttpReply get(const QString &path, const QString &token) { return send("GET", path, std::nullopt, token); }
    // A request to the whole address (pages).
    HttpReply sendTo(const QByteArray &method, const QString &url, const std::optional<QByteArray> &body,
                     const QByteArray &contentType);

    // A signed-in user: their access token.
    QString signIn(const QString &id, const QString &displayName);

    HttpReply exchange(const QByteArray &method, const QString &url, const std::optional<QByteArray> &body,
                       const QByteArray &contentType, const QString &token);

    ManualClock clock;
    dev::DevBackend backend;
    QNetworkAccessManager network;
};

} // namespace qm::test
