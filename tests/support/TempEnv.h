#pragma once

#include "Platform/DataPaths.h"
#include "Platform/Defaults.h"

#include <QTemporaryDir>

#include <memory>

namespace qm::test {

// A private data home and settings file for one test.
class TempEnv
{
public:
    TempEnv();
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    const DataPaths &paths() const { return m_paths; }
    Defaults &defaults() { return *m_defaults; }

private:
    QTemporaryDir m_dir;
    DataPaths m_paths;
    std::unique_ptr<Defaults> m_defaults;
};

} // namespace qm::test

namespace qm::test {
// The permission bits of a file (0600, 0700, ...), or -1 when it is missing.
int fileMode(const QString &path);
} // namespace qm::test
