#pragma once

#include "Platform/AtSpiAddressWalk.h"
#include "Platform/AtSpiBusClient.h"

#include <QDeadlineTimer>

#include <optional>

namespace qm {

// The address walk's questions asked over a connection to the accessibility
// bus, each a blocking call that waits no longer than the walk has left.
// Used on one thread at a time (the reader's worker, or a benchmark).
class AtSpiBusTree final : public AtSpiTree
{
public:
    // Past this many entries a list is no answer: the walk looks at no more
    // objects than this in all, and a peer that lists more costs nothing to
    // decode.
    static constexpr qsizetype kMaxListEntries = AtSpiAddressWalk::kMaxObjects;

    explicit AtSpiBusTree(AtSpiBusClient &client);

    // The address of the session's accessibility bus: $AT_SPI_BUS_ADDRESS,
    // else what the bus launcher on the session bus answers. Empty when
    // there is none (no launcher: accessibility is off in this session).
    static QString busAddress(int timeoutMs);

    // Every answer after this moment is given up on.
    void setDeadline(QDeadlineTimer deadline) { m_deadline = deadline; }
    // What all answers together may bring in, in bytes; past it nothing more
    // is taken in. A peer may answer every question with a message at the
    // size limit whose first bytes are a valid answer: the deadline and the
    // number of objects alone would let each read decode some hundred
    // megabytes.
    void setByteBudget(qsizetype bytes) { m_bytesLeft = bytes; }

    std::optional<QList<AtSpiObject>> applications() override;
    std::optional<qint64> processIdOf(const QString &service) override;
    std::optional<QList<AtSpiObject>> children(const AtSpiObject &object) override;
    std::optional<quint32> role(const AtSpiObject &object) override;
    std::optional<quint64> states(const AtSpiObject &object) override;
    std::optional<QString> text(const AtSpiObject &object) override;
    std::optional<QString> name(const AtSpiObject &object) override;

private:
    std::optional<AtSpiBusClient::Body> call(const QString &service, const QString &path, const QString &interface,
                                             const QString &method,
                                             const QList<AtSpiBusClient::Argument> &arguments = {});
    std::optional<QList<AtSpiObject>> objectList(const QString &service, const QString &path);

    AtSpiBusClient &m_client;
    QDeadlineTimer m_deadline = QDeadlineTimer::Forever;
    std::optional<qsizetype> m_bytesLeft;
};

} // namespace qm
