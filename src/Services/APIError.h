#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace qm {

// The backend client's error. Every backend call fails with one of these or
// with the JSON coding error itself.
class APIError : public std::exception
{
public:
    enum class Kind {
        // The connection failed (refused, timed out, TLS refused, cancelled).
        transport,
        // The backend answered with a status outside 200-299.
        server,
        // Kept for completeness: a missing base address stops the program instead.
        misconfiguredBaseURL,
        // The base address followed by the path is no URL, or an identifier
        // cannot stand as a path segment.
        invalidURL,
        // The reply is not a JSON reply.
        invalidResponse,
        // The session could not be renewed; the user has to sign in again.
        unauthorized,
    };

    static APIError transport(const QString &message);
    static APIError server(int statusCode, const QString &message);
    static APIError misconfiguredBaseURL();
    static APIError invalidURL();
    static APIError invalidResponse();
    static APIError unauthorized();

    Kind kind() const { return m_kind; }
    // The HTTP status of a `server` error; 0 otherwise.
    int statusCode() const { return m_statusCode; }
    // The payload text: the transport failure's description or the backend's message.
    const QString &message() const { return m_message; }

    // The client's own text of the failure, in English ("Network error: …").
    // A screen says a `transport` failure in its own language instead
    // (userErrorText); the description of it goes to the log when it is made.
    QString errorDescription() const;
    // The text that tells what failed, for the log: the case with its status
    // and message ("server(503, \"Down for a moment\")"). Also what() gives.
    QString diagnosticText() const;
    const char *what() const noexcept override { return m_what.constData(); }

    friend bool operator==(const APIError &a, const APIError &b)
    {
        return a.m_kind == b.m_kind && a.m_statusCode == b.m_statusCode && a.m_message == b.m_message;
    }

private:
    APIError(Kind kind, int statusCode, QString message);

    Kind m_kind;
    int m_statusCode = 0;
    QString m_message;
    QByteArray m_what;
};

// The text a failure is shown to the user with: the client's own text for a
// backend error, the coding error's message, else what the error says of
// itself ("unknown error" for one that says nothing).
QString userFacingDescription(const std::exception_ptr &error);
QString userFacingDescription(const std::exception &error);

// The backend answered 404: what was asked for is not there. For a deletion
// that is what it wanted; for a lookup it is an answer, not a failure.
bool isNotFound(const std::exception_ptr &error);

} // namespace qm
