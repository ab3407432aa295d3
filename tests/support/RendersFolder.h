#pragma once

#include <QString>

namespace qm::test {

// Where tests that render widgets leave their pictures for people to look
// at: <build>/renders (QM_TEST_BUILD_DIR), or a folder below the temporary
// folder when the build folder is unknown. Made when missing.
QString rendersFolder();

} // namespace qm::test
