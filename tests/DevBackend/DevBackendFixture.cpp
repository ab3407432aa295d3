/*
 * Runs a development backend whose time comes from the fixture's clock, and gives tests blocking
 * HTTPS calls to it that trust the backend's own root certificate. send and call build the URL
 * from the backend's base URL and add a bearer token; sendTo takes a full URL and sends no token;
 * all of them go through exchange, which waits for the reply and returns its status, content type
 * and body. signIn creates a verified user directly on the backend and returns its access token.
 */
#include "DevBackendFixture.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace qm::test {

using namespace Qt::Literals::StringLiterals;

namespace {

// Only the clock's address is stored, so the clock must outlive the backend.
dev::DevBackend::Options optionsWith(const Clock &clock)
{
    dev::DevBackend::Options options;
    options.clock = &clock;
    return options;
}

} // namespace

// An array body stays an array; anything else, invalid JSON included, gives an object, which is
// empty when parsing fails.
QJsonValue HttpReply::json() const
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isArray())
        return document.array();
    return document.object();
}

DevBackendTest::DevBackendTest()
    : backend(dev::DevBackend::developmentIdentity(), optionsWith(clock))
{
}

HttpReply DevBackendTest::sendTo(const QByteArray &method, const QString &url, const std::optional<QByteArray> &body,
                                 const QByteArray &contentType)
{
    return exchange(method, url, body, contentType, QString());
}

HttpReply DevBackendTest::send(const QByteArray &method, const QString &path, const std::optional<QByteArray> &body,
                               const QString &token)
{
    return exchange(method, backend.baseUrl() + path, body, "application/json", token);
}

HttpReply DevBackendTest::exchange(const QByteArray &method, const QString &url, const std::optional<QByteArray> &body,
                                   const QByteArray &contentType, const QString &token)
{
    QNetworkRequest request{QUrl(url)};
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QDir(dev::DevBackend::pkiDir()).filePath(u"root.pem"_s));
    request.setSslConfiguration(ssl);
    // HTTP/2 is turned off, so every exchange stays on HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // With no body the request carries none at all, which is not the same as an empty body.
    QNetworkReply *reply
        = body ? network.sendCustomRequest(request, method, *body) : network.sendCustomRequest(request, method);
    // Woken by the reply itself, not by polling: the tables send many requests.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The 60-second cap turns a backend that never answers into a failed expectation instead of a
    // hung test.
    QTimer::singleShot(std::chrono::seconds(60), &loop, &QEventLoop::quit);
    // The signal is connected only after sending, so a reply that has already finished would
    // otherwise leave the loop waiting for the full 60 seconds.
    if (!reply->isFinished())
        loop.exec();
    const bool finished = reply->isFinished();
    EXPECT_TRUE(finished) << method.toStdString() << " " << url.toStdString() << " got no answer";
    HttpReply result;
    // The status is 0 when no HTTP answer came.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    result.body = reply->readAll();
    reply->deleteLater();
    return result;
}

HttpReply DevBackendTest::call(const QByteArray &method, const QString &path, const QJsonValue &body,
                               const QString &token)
{
    return send(method, path, jsonBytes(body), token);
}

QString DevBackendTest::signIn(const QString &id, const QString &displayName)
{
    // The email is made from the id, so each id gives its own account.
    const QJsonObject user{{u"id"_s, id},
                           {u"email"_s, id + u"@example.com"_s},
                           {u"displayName"_s, displayName},
                           {u"emailVerified"_s, true}};
    return backend.signIn(user).accessToken;
}

} // namespace qm::test
