/*
 * Gives each test a temporary data folder and settings file, and reads a file's permission bits.
 */
#include "support/TempEnv.h"

namespace qm::test {

TempEnv::TempEnv()
    : m_paths(m_dir.filePath(QStringLiteral("data")))
    , m_defaults(std::make_unique<Defaults>(m_dir.filePath(QStringLiteral("config/quillmoor.ini"))))
{
}

} // namespace qm::test

#include <QFile>
#include <sys/stat.h>

namespace qm::test {
int fileMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    return int(st.st_mode & 07777);
}
} // namespace qm::test
