#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qm::test {

// A temporary folder tree that tests fill with files (desktop entries, a
// stand-in process table).
class FolderFixture
{
public:
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // Writes the file, creating its folders; returns its path.
    QString write(const QString &relative, const QByteArray &content) const;
    // Makes a symbolic link at relative pointing to target; returns its path.
    QString link(const QString &relative, const QString &target) const;

private:
    QTemporaryDir m_dir;
};

} // namespace qm::test
