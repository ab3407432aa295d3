#include "Services/PublicKeyPin.h"

#include "Services/PinningDelegate.h"

#include "DevBackend.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace Qt::Literals::StringLiterals;

QString pkiFile(const QString &name)
{
    return QDir(dev::DevBackend::pkiDir()).filePath(name);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The DER inside a PEM file, and its digest as openssl would pin it.
QByteArray pemBody(const QByteArray &pem)
{
    QByteArray base64;
    for (const QByteArray &line : pem.split('\n')) {
        if (!line.startsWith("-----"))
            base64 += line.trimmed();
    }
    return QByteArray::fromBase64(base64);
}

QString digest(const QByteArray &der)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toBase64());
}

TEST(PublicKeyPinTest, DerLengthBytes)
{
    const struct
    {
        qsizetype length;
        const char *hex;
    } cases[] = {
        {0, "00"},       {1, "01"},       {127, "7f"},       {128, "8180"},       {255, "81ff"},
        {256, "820100"}, {270, "82010e"}, {65535, "82ffff"}, {65536, "83010000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PublicKeyPin::derLengthBytes(c.length).toHex(), QByteArray(c.hex)) << c.length;
}

TEST(PublicKeyPinTest, HashIsBase64OfSha256)
{
    EXPECT_EQ(PublicKeyPin::hash("abc"), u"ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="_s);
    EXPECT_EQ(PublicKeyPin::hash(QByteArray()).size(), 44);
}

TEST(PublicKeyPinTest, AlgorithmIdentifiersAreTheRfcBytes)
{
    EXPECT_EQ(PublicKeyPin::rsaAlgorithmIdentifier.size(), 15);
    EXPECT_EQ(PublicKeyPin::ecP256AlgorithmIdentifier.size(), 21);
    EXPECT_EQ(PublicKeyPin::ecP384AlgorithmIdentifier.size(), 18);
    EXPECT_EQ(PublicKeyPin::ecP521AlgorithmIdentifier.size(), 18);
    EXPECT_EQ(PublicKeyPin::ecP384AlgorithmIdentifier.toHex(), "301006072a8648ce3d020106052b81040022");
}

// Keys of every accepted kind hash to the digest of their SubjectPublicKeyInfo,
// as openssl computes it; other curves have none.
TEST(PublicKeyPinTest, SpkiHashOfKeys)
{
    const struct
    {
        const char *file;
        QSsl::KeyAlgorithm algorithm;
        bool pinnable;
    } cases[] = {
        {"rsa1024.pub.pem", QSsl::Rsa, true},
        {"p384.pub.pem", QSsl::Ec, true},
        {"p521.pub.pem", QSsl::Ec, true},
        {"secp256k1.pub.pem", QSsl::Ec, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray pem = readFile(pkiFile(QString::fromLatin1(c.file)));
        const QSslKey key(pem, c.algorithm, QSsl::Pem, QSsl::PublicKey);
        if (c.pinnable) {
            ASSERT_FALSE(key.isNull());
            EXPECT_EQ(PublicKeyPin::spkiHash(key), digest(pemBody(pem)));
        } else {
            EXPECT_FALSE(PublicKeyPin::spkiHash(key));
            EXPECT_FALSE(PublicKeyPin::spkiHash(pemBody(pem)));
        }
    }
}

TEST(PublicKeyPinTest, CertificateKeysMatchTheBuildPins)
{
    // The server (P-256) and intermediate (RSA 2048) keys, pinned by openssl at configure time.
    const QStringList expected = QString::fromLatin1(readFile(pkiFile(u"pins.txt"_s))).split(u';');
    const auto server = QSslCertificate::fromPath(pkiFile(u"server.pem"_s));
    const auto intermediate = QSslCertificate::fromPath(pkiFile(u"intermediate.pem"_s));
    ASSERT_EQ(server.size(), 1);
    ASSERT_EQ(intermediate.size(), 1);
    EXPECT_EQ(PublicKeyPin::spkiHash(server[0].publicKey()), expected.value(0));
    EXPECT_EQ(PublicKeyPin::spkiHash(intermediate[0].publicKey()), expected.value(1));
}

TEST(PublicKeyPinTest, MalformedInfoHasNoDigest)
{
    const QByteArray good = pemBody(readFile(pkiFile(u"p384.pub.pem"_s)));
    EXPECT_FALSE(PublicKeyPin::spkiHash(QByteArray()));
    EXPECT_FALSE(PublicKeyPin::spkiHash(good.left(good.size() - 1)));
    EXPECT_FALSE(PublicKeyPin::spkiHash(good + '\0'));
    EXPECT_FALSE(PublicKeyPin::spkiHash(QSslKey()));
}

TEST(PinningDelegateTest, ParsesOnlyWellFormedPins)
{
    const QString pin = u"ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="_s;
    EXPECT_EQ(PinningDelegate::parsePins(pin + u" ; "_s + pin + u";short;;"_s), QSet<QString>{pin});
    EXPECT_TRUE(PinningDelegate::parsePins(QString()).isEmpty());
    EXPECT_EQ(PinningDelegate::pinnedHashes().size(), 2);
}

TEST(PinningDelegateTest, AnyCertificateOfTheChainMayMatch)
{
    const auto identity = dev::DevBackend::developmentIdentity();
    const QStringList pins = dev::DevBackend().pins();
    ASSERT_EQ(pins.size(), 2);
    const QString other = PublicKeyPin::hash("other");
    EXPECT_TRUE(PinningDelegate({pins[0], other}).accepts(identity.chain));
    EXPECT_TRUE(PinningDelegate({pins[1], other}).accepts(identity.chain));
    EXPECT_FALSE(PinningDelegate({other}).accepts(identity.chain));
    EXPECT_FALSE(PinningDelegate({pins[0]}).accepts({}));
}

} // namespace
} // namespace qm
