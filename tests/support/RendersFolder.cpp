/*
 * Appends "/renders" to QM_TEST_BUILD_DIR, or to "<temp>/quillmoor" when that is empty, and
 * creates the folder on each call. A build directory of /b gives /b/renders.
 */
#include "support/RendersFolder.h"

#include <QDir>

namespace qm::test {

QString rendersFolder()
{
    const QString build = qEnvironmentVariable("QM_TEST_BUILD_DIR");
    const QString folder
        = (build.isEmpty() ? QDir::tempPath() + QStringLiteral("/quillmoor") : build) + QStringLiteral("/renders");
    QDir().mkpath(folder);
    return folder;
}

} // namespace qm::test
