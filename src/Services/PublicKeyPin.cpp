#include "Services/PublicKeyPin.h"

#include <QCryptographicHash>
#include <QSslKey>

namespace qm {

namespace {

QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// One DER element: its tag and where its content lies.
struct DerElement
{
    unsigned char tag = 0;
    qsizetype contentStart = 0;
    qsizetype contentLength = 0;
    qsizetype end() const { return contentStart + contentLength; }
};

// Reads the element at `pos` of `der`, which must end by `limit`.
std::optional<DerElement> readElement(const QByteArray &der, qsizetype pos, qsizetype limit)
{
    if (pos + 2 > limit)
        return std::nullopt;
    DerElement element;
    element.tag = static_cast<unsigned char>(der[pos]);
    const auto first = static_cast<unsigned char>(der[pos + 1]);
    pos += 2;
    qsizetype length = 0;
    if (first < 0x80) {
        length = first;
    } else {
        const int count = first & 0x7F;
        if (count == 0 || count > 4 || pos + count > limit)
            return std::nullopt;
        for (int i = 0; i < count; ++i)
            length = (length << 8) | static_cast<unsigned char>(der[pos + i]);
        pos += count;
    }
    if (length < 0 || pos + length > limit)
        return std::nullopt;
    element.contentStart = pos;
    element.contentLength = length;
    return element;
}

} // namespace

const QByteArray PublicKeyPin::rsaAlgorithmIdentifier = fromHex("300D06092A864886F70D0101010500");
const QByteArray PublicKeyPin::ecP256AlgorithmIdentifier = fromHex("301306072A8648CE3D020106082A8648CE3D030107");
const QByteArray PublicKeyPin::ecP384AlgorithmIdentifier = fromHex("301006072A8648CE3D020106052B81040022");
const QByteArray PublicKeyPin::ecP521AlgorithmIdentifier = fromHex("301006072A8648CE3D020106052B81040023");

std::optional<QString> PublicKeyPin::spkiHash(const QSslKey &key)
{
    if (key.isNull() || key.type() != QSsl::PublicKey)
        return std::nullopt;
    return spkiHash(key.toDer());
}

std::optional<QString> PublicKeyPin::spkiHash(const QByteArray &der)
{
    // SubjectPublicKeyInfo ::= SEQUENCE { algorithm AlgorithmIdentifier,
    //                                     subjectPublicKey BIT STRING }
    const auto spki = readElement(der, 0, der.size());
    if (!spki || spki->tag != 0x30 || spki->end() != der.size())
        return std::nullopt;
    const auto algorithm = readElement(der, spki->contentStart, spki->end());
    if (!algorithm || algorithm->tag != 0x30)
        return std::nullopt;
    const auto bitString = readElement(der, algorithm->end(), spki->end());
    if (!bitString || bitString->tag != 0x03 || bitString->end() != spki->end() || bitString->contentLength < 1
        || der[bitString->contentStart] != 0)
        return std::nullopt;

    const QByteArray algorithmBytes = der.mid(spki->contentStart, algorithm->end() - spki->contentStart);
    QByteArray identifier;
    // RSA keys are pinned with the NULL parameters whatever the certificate
    // wrote; elliptic-curve keys only on the three named curves.
    static const QByteArray rsaWithoutParameters = fromHex("300B06092A864886F70D010101");
    if (algorithmBytes == rsaAlgorithmIdentifier || algorithmBytes == rsaWithoutParameters)
        identifier = rsaAlgorithmIdentifier;
    else if (algorithmBytes == ecP256AlgorithmIdentifier || algorithmBytes == ecP384AlgorithmIdentifier
             || algorithmBytes == ecP521AlgorithmIdentifier)
        identifier = algorithmBytes;
    else
        return std::nullopt;

    // Rebuilt in canonical DER, so that the digest is the one the pins were
    // computed from, however the certificate spelled its lengths.
    const QByteArray key = der.mid(bitString->contentStart + 1, bitString->contentLength - 1);
    QByteArray bitStringContent;
    bitStringContent.append('\0');
    bitStringContent.append(key);
    QByteArray encodedBitString;
    encodedBitString.append(char(0x03));
    encodedBitString.append(derLengthBytes(bitStringContent.size()));
    encodedBitString.append(bitStringContent);
    const QByteArray content = identifier + encodedBitString;
    QByteArray rebuilt;
    rebuilt.append(char(0x30));
    rebuilt.append(derLengthBytes(content.size()));
    rebuilt.append(content);
    return hash(rebuilt);
}

QByteArray PublicKeyPin::derLengthBytes(qsizetype length)
{
    if (length < 0x80)
        return QByteArray(1, char(length));
    QByteArray bigEndian;
    for (quint64 rest = quint64(length); rest != 0; rest >>= 8)
        bigEndian.prepend(char(rest & 0xFF));
    return char(0x80 | bigEndian.size()) + bigEndian;
}

QString PublicKeyPin::hash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64());
}

} // namespace qm
