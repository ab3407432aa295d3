#include "Services/KeychainService.h"

#include "Platform/Files.h"
#include "Platform/Text.h"
#include "Services/SecretBytes.h"

#include "BuildConfig.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>

#include <signal.h>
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

namespace {

// No key's file has a name like this: keys' files have "-" escaped. A room
// is named after the process that took it, so that two programs of one
// profile never write into each other's room.
const QString kRoomPrefix = QStringLiteral("reserved-space");

// Rooms that no running program holds: left by a program that ended in the
// middle of a renewal, or by an earlier version (one file without a process).
void removeAbandonedRooms(const QString &dir)
{
    const QStringList names = QDir(dir).entryList({kRoomPrefix + u'*'}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        const QStringList parts = name.mid(kRoomPrefix.size()).split(u'-', Qt::SkipEmptyParts);
        bool isNumber = false;
        const qint64 pid = parts.isEmpty() ? 0 : parts.first().toLongLong(&isNumber);
        const bool held = isNumber && pid > 0 && pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
        if (!held)
            QFile::remove(QDir(dir).filePath(name));
    }
}

} // namespace

bool KeychainService::save(const QString &key, const QString &value)
{
    const QString path = filePath(key);
    if (path.isEmpty())
        return false;
    SecretBytes bytes(value.toUtf8());
    scramble(bytes.bytes());
    // Room reserved for this save is used first: by now the disk may have
    // no other room left. A room that fails is given back for the plain
    // write to use.
    if (!m_rooms.isEmpty() && bytes.bytes().size() <= kMaxTokenFileBytes) {
        const QString room = m_rooms.takeLast();
        if (writeFileIntoRoom(room, path, bytes.bytes()))
            return true;
        QFile::remove(room);
    }
    return writeFileAtomically(path, bytes.bytes(), kPrivateFile);
}

bool KeychainService::reserveSpace(qint64 bytes)
{
    releaseSpace();
    const QString dir = storageDir();
    if (dir.isEmpty())
        return false;
    removeAbandonedRooms(dir);
    const qint64 rooms = (bytes + kMaxTokenFileBytes - 1) / kMaxTokenFileBytes;
    for (qint64 i = 1; i <= rooms; ++i) {
        const QString room = QDir(dir).filePath(kRoomPrefix + QStringLiteral("-%1-%2").arg(::getpid()).arg(i));
        // Written as real bytes, not a hole, so the blocks are the file's own.
        if (!writeFileAtomically(room, QByteArray(qsizetype(kMaxTokenFileBytes), '\0'), kPrivateFile)) {
            releaseSpace();
            return false;
        }
        m_rooms.append(room);
    }
    return true;
}

void KeychainService::releaseSpace()
{
    for (const QString &room : std::as_const(m_rooms))
        QFile::remove(room);
    m_rooms.clear();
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
