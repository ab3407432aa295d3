#include "Platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qm {

bool ensureFolder(const QString &path, QFileDevice::Permissions permissions)
{
    if (!QDir().mkpath(path))
        return false;
    if (permissions != QFileDevice::Permissions())
        return QFile::setPermissions(path, permissions);
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in
    // write()'s count: a buffered one is flushed at commit(), which then
    // renames a truncated file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (!file.setPermissions(permissions)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace qm
