#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <optional>

namespace qm::dev {

// What the development backend answers.
struct DevReply
{
    int status = 200;
    QByteArray body;
    // None sends no Content-Type at all.
    std::optional<QByteArray> contentType = QByteArray("application/json");
    // Further headers ("Set-Cookie", "Location").
    QList<QPair<QByteArray, QByteArray>> headers;
    // Held back this long before it is written.
    std::chrono::milliseconds delay{0};
    // Held back until DevBackend::releaseHeld().
    bool held = false;
    // The length the head announces instead of the body's own: a larger one
    // leaves the client waiting for bytes that never come.
    std::optional<qint64> announcedLength;
    // No length at all: the body ends where the server closes the connection.
    bool lengthUnannounced = false;
    // No answer at all: the connection closes once the request is read, as
    // one that drops on the way does.
    bool hangUp = false;

    static DevReply json(const QJsonValue &value, int status = 200);
    // The backend's error shape: {"error": message}.
    static DevReply error(int status, const QString &message);
    static DevReply raw(int status, QByteArray body, std::optional<QByteArray> contentType);
    static DevReply hungUp()
    {
        DevReply reply;
        reply.hangUp = true;
        return reply;
    }

    DevReply after(std::chrono::milliseconds wait) const
    {
        DevReply copy = *this;
        copy.delay = wait;
        return copy;
    }
    DevReply heldBack() const
    {
        DevReply copy = *this;
        copy.held = true;
        return copy;
    }
    DevReply announcing(qint64 length) const
    {
        DevReply copy = *this;
        copy.announcedLength = length;
        return copy;
    }
    DevReply withoutLength() const
    {
        DevReply copy = *this;
        copy.lengthUnannounced = true;
        return copy;
    }
    DevReply withHeader(const QByteArray &name, const QByteArray &value) const
    {
        DevReply copy = *this;
        copy.headers.append({name, value});
        return copy;
    }
};

} // namespace qm::dev
