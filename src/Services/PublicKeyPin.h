#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QSslKey;

namespace qm {

// The digest a pin names: SHA-256 of a key's DER SubjectPublicKeyInfo, in
// standard Base64 (44 characters).
class PublicKeyPin
{
public:
    // The DER AlgorithmIdentifiers of RFC 5280 and RFC 5480 that a pinned key
    // may carry. Keys of other algorithms or other curves never match.
    static const QByteArray rsaAlgorithmIdentifier;
    static const QByteArray ecP256AlgorithmIdentifier;
    static const QByteArray ecP384AlgorithmIdentifier;
    static const QByteArray ecP521AlgorithmIdentifier;

    // The digest of a public key; none for a key of another algorithm or
    // curve, or one that cannot be read.
    static std::optional<QString> spkiHash(const QSslKey &key);
    // The same from a DER SubjectPublicKeyInfo.
    static std::optional<QString> spkiHash(const QByteArray &subjectPublicKeyInfo);

    // DER definite-length octets (X.690): one byte below 128, else 0x80 plus
    // the count of big-endian length bytes that follow.
    static QByteArray derLengthBytes(qsizetype length);
    // Base64 of the SHA-256 digest.
    static QString hash(const QByteArray &bytes);
};

} // namespace qm
