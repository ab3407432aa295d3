#pragma once

#include <QList>
#include <QSet>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

namespace qm {

class AppEvents;

// The pin check of the backend's connections. The system's trust evaluation
// runs first (during the TLS handshake); a chain it trusts is then accepted
// only when one of its certificates carries a pinned key, wherever in the
// chain that certificate stands.
class PinningDelegate
{
public:
    explicit PinningDelegate(QSet<QString> pinnedHashes);

    // The build's pins (";"-separated Base64 digests).
    static QSet<QString> pinnedHashes();
    // Splits a ";"-separated list; entries that are no 44-character Base64
    // SHA-256 digest are dropped.
    static QSet<QString> parsePins(const QString &text);

    const QSet<QString> &pins() const { return m_pins; }

    // True when a key of the chain is pinned.
    bool accepts(const QList<QSslCertificate> &chain) const;

    // Logs the mismatch and queues qmCertificatePinningFailed on the main
    // thread; the caller cancels the connection.
    static void reportMismatch(AppEvents &events);
    // Logs a chain the system does not trust.
    static void reportTrustFailure(const QList<QSslError> &errors);

private:
    QSet<QString> m_pins;
};

} // namespace qm
