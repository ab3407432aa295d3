#include "Services/KeychainService.h"

#include "Platform/Files.h"
#include "Platform/Text.h"
#include "Services/SecretBytes.h"

#include "BuildConfig.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace qm {

static_assert(build::kTokenScrambleByte != 0, "a zero constant would store the tokens in the clear");

KeychainService::KeychainService(DataPaths paths, unsigned char scrambleByte)
    : m_paths(std::move(paths))
    , m_scrambleByte(scrambleByte)
{
    Q_ASSERT(scrambleByte != 0);
}

KeychainService &KeychainService::shared()
{
    static KeychainService store(DataPaths::standard());
    return store;
}

unsigned char KeychainService::defaultScrambleByte()
{
    return build::kTokenScrambleByte;
}

QString KeychainService::storageDir()
{
    if (!m_storageDir)
        m_storageDir = m_paths.appSupportSubfolder(QStringLiteral("secure"));
    return *m_storageDir;
}

QString KeychainService::fileName(const QString &key)
{
    // Everything but letters and digits is escaped, the unreserved marks too.
    const QByteArray encoded = QUrl::toPercentEncoding(key, QByteArray(), QByteArrayLiteral("-._~"));
    return encoded.isEmpty() ? key : QString::fromLatin1(encoded);
}

QString KeychainService::filePath(const QString &key)
{
    const QString dir = storageDir();
    if (dir.isEmpty())
        return {};
    return QDir(dir).filePath(fileName(key));
}

void KeychainService::scramble(QByteArray &bytes) const
{
    char *data = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        data[i] = char(static_cast<unsigned char>(data[i]) ^ m_scrambleByte);
}

bool KeychainService::save(const QString &key, const QString &value)
{
    const QString path = filePath(key);
    if (path.isEmpty())
        return false;
    SecretBytes bytes(value.toUtf8());
    scramble(bytes.bytes());
    return writeFileAtomically(path, bytes.bytes(), kPrivateFile);
}

namespace {

// No key's file has this name: keys' files have "-" escaped.
const QString kReservedSpaceFile = QStringLiteral("reserved-space");

} // namespace

bool KeychainService::reserveSpace(qint64 bytes)
{
    const QString dir = storageDir();
    // Written as real bytes, not a hole, so the blocks are the file's own.
    return !dir.isEmpty()
        && writeFileAtomically(QDir(dir).filePath(kReservedSpaceFile), QByteArray(qsizetype(bytes), '\0'),
                               kPrivateFile);
}

void KeychainService::releaseSpace()
{
    const QString dir = storageDir();
    if (!dir.isEmpty())
        QFile::remove(QDir(dir).filePath(kReservedSpaceFile));
}

std::optional<QString> KeychainService::load(const QString &key)
{
    const QString path = filePath(key);
    if (path.isEmpty())
        return std::nullopt;
    // A token is a few hundred bytes; a longer file is no token, and would
    // otherwise go out whole in every request's header.
    std::optional<QByteArray> stored = readStoredFile(path, kMaxTokenFileBytes, u"[Keychain]");
    if (!stored)
        return std::nullopt;
    SecretBytes bytes(std::move(*stored));
    scramble(bytes.bytes());
    return decodeUtf8Strict(bytes.bytes());
}

void KeychainService::remove(const QString &key)
{
    const QString path = filePath(key);
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace qm
