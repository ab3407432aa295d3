#include "Services/KeychainService.h"

#include "Platform/Files.h"
#include "Platform/Log.h"
#include "Platform/Text.h"
#include "Services/SecretBytes.h"

#include "BuildConfig.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void KeychainService::save(const QString &key, const QString &value)
{
    const QString path = filePath(key);
    if (path.isEmpty())
        return;
    SecretBytes bytes(value.toUtf8());
    scramble(bytes.bytes());
    writeFileAtomically(path, bytes.bytes(), kPrivateFile);
}

std::optional<QString> KeychainService::load(const QString &key)
{
    const QString path = filePath(key);
    if (path.isEmpty())
        return std::nullopt;
    // Opened without waiting and kept only when it is a regular file: a FIFO
    // put in its place would block the open (and with it the start-up) until
    // someone writes to it, and a device may never stop giving bytes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        log(QStringLiteral("[Keychain] Ignored %1: not a regular file").arg(fileName(key)));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    SecretBytes bytes(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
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
