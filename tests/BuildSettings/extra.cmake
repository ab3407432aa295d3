# The build-settings tests configure a small project that holds only
# cmake/BuildSettings.cmake, reusing this build's development certificates.
target_compile_definitions(${target} PRIVATE
  QM_CMAKE_COMMAND="${CMAKE_COMMAND}"
  QM_SETTINGS_PROJECT="${CMAKE_CURRENT_SOURCE_DIR}/BuildSettings/project"
  QM_BUILD_DEV_PKI_DIR="${QM_DEV_PKI_DIR}")
# The install test installs this build at prefixes of its own.
include(GNUInstallDirs)
add_dependencies(${target} quillmoor quillmoor-hosts-helper)
target_compile_definitions(${target} PRIVATE
  QM_BUILD_DIR="${CMAKE_BINARY_DIR}"
  QM_INSTALL_BINDIR="${CMAKE_INSTALL_BINDIR}"
  QM_INSTALL_LIBEXECDIR="${CMAKE_INSTALL_LIBEXECDIR}"
  QM_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}"
  QM_WEBSITE_URL="${QUILLMOOR_WEBSITE_URL}")
# The build script is run from the source tree.
target_compile_definitions(${target} PRIVATE QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
