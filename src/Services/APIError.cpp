/*
 * Makes the backend client's errors and turns any failure into text for the user or the log. Each
 * factory builds one kind of APIError, and the constructor stores the log text once so that what()
 * can return it. userFacingDescription and isNotFound rethrow an exception_ptr so that its type
 * can be tested in the catch clauses.
 */
#include "Services/APIError.h"

#include "Models/Json.h"
#include "Platform/Log.h"

namespace qm {

APIError::APIError(Kind kind, int statusCode, QString message)
    : m_kind(kind)
    , m_statusCode(statusCode)
    , m_message(std::move(message))
{
    // what() returns a pointer into m_what, so the text is built once here and lives as long as
    // the error; the fields it reads are already set by the initializer list.
    m_what = diagnosticText().toUtf8();
}

APIError APIError::transport(const QString &message)
{
    // The screens say a failed connection in the user's language only; the
    // platform's own description of it (English) is kept here, once per
    // failure, for whoever reads the log.
    log(QStringLiteral("[APIService] Network error: ") + message);
    // Only server errors carry a status; every other kind uses 0, as statusCode() promises.
    return APIError(Kind::transport, 0, message);
}

APIError APIError::server(int statusCode, const QString &message)
{
    return APIError(Kind::server, statusCode, message);
}

APIError APIError::misconfiguredBaseURL()
{
    return APIError(Kind::misconfiguredBaseURL, 0, {});
}

APIError APIError::invalidURL()
{
    return APIError(Kind::invalidURL, 0, {});
}

APIError APIError::invalidResponse()
{
    return APIError(Kind::invalidResponse, 0, {});
}

APIError APIError::unauthorized()
{
    return APIError(Kind::unauthorized, 0, {});
}

QString APIError::diagnosticText() const
{
    const auto quoted = [](const QString &text) { return u'"' + text + u'"'; };
    switch (m_kind) {
    case Kind::transport:
        return QStringLiteral("transport(") + quoted(m_message) + u')';
    case Kind::server:
        // For example, server(503, "Down") gives: server(503, "Down").
        return QStringLiteral("server(%1, ").arg(m_statusCode) + quoted(m_message) + u')';
    case Kind::misconfiguredBaseURL:
        return QStringLiteral("misconfiguredBaseURL");
    case Kind::invalidURL:
        return QStringLiteral("invalidURL");
    case Kind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case Kind::unauthorized:
        return QStringLiteral("unauthorized");
    }
    // Reached only for a Kind value outside the listed cases.
    return {};
}

QString APIError::errorDescription() const
{
    switch (m_kind) {
    case Kind::transport:
        return QStringLiteral("Network error: ") + m_message;
    case Kind::server:
        return m_message;
    case Kind::misconfiguredBaseURL:
        return QStringLiteral("API base URL is not configured");
    case Kind::invalidURL:
        return QStringLiteral("Invalid URL");
    case Kind::invalidResponse:
        return QStringLiteral("Invalid response");
    case Kind::unauthorized:
        return QStringLiteral("Session expired");
    }
    return {};
}

QString userFacingDescription(const std::exception &error)
{
    // A backend error gives its English client text, a decoding error gives its message, and
    // anything else gives its what() read as UTF-8.
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return api->errorDescription();
    if (const auto *coding = dynamic_cast<const DecodingError *>(&error))
        return coding->message();
    return QString::fromUtf8(error.what());
}

QString userFacingDescription(const std::exception_ptr &error)
{
    try {
        // A null pointer skips the rethrow, and so does a non-std exception caught below; both end
        // as "unknown error".
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return userFacingDescription(e);
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

bool isNotFound(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const APIError &e) {
        // A transport failure or any other status counts as not-found false.
        return e.kind() == APIError::Kind::server && e.statusCode() == 404;
    } catch (...) {
    }
    return false;
}

} // namespace qm
