/*
 * Mounts a tmpfs of the given size over a fresh temporary folder and records why when mounting
 * fails. On destruction it detaches the mount before QTemporaryDir removes the folder, since
 * members are destroyed after the destructor body. fill() lets dd write zeros until the file
 * system is full, then confirms this with statvfs.
 */
#include "support/SmallFilesystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace qm::test {

SmallFilesystem::SmallFilesystem(qint64 bytes)
{
    const QByteArray target = QFile::encodeName(m_dir.path());
    // For 1048576 bytes this gives "size=1048576,mode=0700", so only the mounting user can enter
    // the root folder.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    // Setuid bits and device files are ignored on the mount.
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
        m_mounted = true;
    else
        m_whyNot = QStringLiteral("a tmpfs could not be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallFilesystem::~SmallFilesystem()
{
    // Detached, so that a file still open somewhere cannot keep it mounted;
    // the folder is then removed empty.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString SmallFilesystem::path(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

bool SmallFilesystem::fill() const
{
    QProcess writer;
    writer.start(QStringLiteral("dd"),
                 {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + path(QStringLiteral("filler")),
                  QStringLiteral("bs=4096")});
    // Only that dd ended within 30 s is checked, not its exit code, because dd ends with an error
    // once no space is left.
    if (!writer.waitForFinished(30000))
        return false;
    struct statvfs st
    {
    };
    // The disk counts as full only when statvfs succeeds and reports no blocks available to
    // unprivileged users.
    return ::statvfs(QFile::encodeName(m_dir.path()).constData(), &st) == 0 && st.f_bavail == 0;
}

} // namespace qm::test
