/*
 * Keeps a set of pinned public-key digests (Base64 SHA-256) and checks certificate chains against
 * it. pinnedHashes() parses the build's list once; parsePins() keeps only entries that decode to
 * 32 bytes. accepts() hashes each certificate's key through PublicKeyPin::spkiHash and stops at
 * the first pinned one. The report functions only log, and queue a signal.
 */
#include "Services/PinningDelegate.h"

#include "Platform/AppEvents.h"
#include "Platform/Log.h"
#include "Services/PublicKeyPin.h"

#include "BuildConfig.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSslKey>

namespace qm {

PinningDelegate::PinningDelegate(QSet<QString> pinnedHashes)
    : m_pins(std::move(pinnedHashes))
{
}

QSet<QString> PinningDelegate::pinnedHashes()
{
    // Parsed once, on the first call; every later call returns the same set.
    static const QSet<QString> pins = parsePins(QString::fromLatin1(build::kApiPins));
    return pins;
}

QSet<QString> PinningDelegate::parsePins(const QString &text)
{
    QSet<QString> pins;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pin = part.trimmed();
        const QByteArray digest = QByteArray::fromBase64(pin.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // 44 Base64 characters with padding encode exactly 32 bytes; an entry with invalid
        // characters decodes to nothing and is dropped.
        if (pin.size() == 44 && digest.size() == 32)
            pins.insert(pin);
    }
    return pins;
}

bool PinningDelegate::accepts(const QList<QSslCertificate> &chain) const
{
    for (const QSslCertificate &certificate : chain) {
        // A key that yields no digest is skipped; an empty chain is never accepted.
        const auto digest = PublicKeyPin::spkiHash(certificate.publicKey());
        if (digest && m_pins.contains(*digest))
            return true;
    }
    return false;
}

void PinningDelegate::reportMismatch(AppEvents &events)
{
    log(QStringLiteral("[Quillmoor] Certificate pin mismatch. Rejecting connection."));
    // Posted after the connection has been refused, never from inside it.
    QMetaObject::invokeMethod(
        &events, [&events] { emit events.qmCertificatePinningFailed(); }, Qt::QueuedConnection);
}

void PinningDelegate::reportTrustFailure(const QList<QSslError> &errors)
{
    QStringList descriptions;
    for (const QSslError &error : errors)
        descriptions.append(error.errorString());
    // An empty error list is logged as "unknown".
    const QString description
        = descriptions.isEmpty() ? QStringLiteral("unknown") : descriptions.join(QStringLiteral("; "));
    log(QStringLiteral("[Quillmoor] TLS trust evaluation failed: ") + description);
}

} // namespace qm
