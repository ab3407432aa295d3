/*
 * Builds files and links under the fixture's temporary folder, creating missing parent folders
 * first; both return the full path whether or not the write or link succeeded.
 */
#include "support/FolderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm::test {

QString FolderFixture::write(const QString &relative, const QByteArray &content) const
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // If the file cannot be opened, nothing is written.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(content);
    return file;
}

QString FolderFixture::link(const QString &relative, const QString &target) const
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QFile::link does not replace an existing file, so whatever is at the path goes first.
    QFile::remove(file);
    QFile::link(target, file);
    return file;
}

} // namespace qm::test
