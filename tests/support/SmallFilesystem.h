#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qm::test {

// A small file system of its own (a tmpfs) that a test can fill up, so that
// a full disk is a real one for every process, not a limit on this one. It
// needs the right to mount (root); a test without it is skipped, saying why.
class SmallFilesystem
{
public:
    explicit SmallFilesystem(qint64 bytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;

    bool isMounted() const { return m_mounted; }
    // Why it could not be mounted.
    QString whyNot() const { return m_whyNot; }
    QString path(const QString &relative) const;

    // Another process writes into a file of its own until no block is left.
    // False when it did not end on a full disk.
    bool fill() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

} // namespace qm::test
