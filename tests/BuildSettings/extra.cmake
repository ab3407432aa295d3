# The build-settings tests configure a small project that holds only
# cmake/BuildSettings.cmake, reusing this build's development certificates.
target_compile_definitions(${target} PRIVATE
  QM_CMAKE_COMMAND="${CMAKE_COMMAND}"
  QM_SETTINGS_PROJECT="${CMAKE_CURRENT_SOURCE_DIR}/BuildSettings/project"
  QM_BUILD_DEV_PKI_DIR="${QM_DEV_PKI_DIR}")
# The desktop entry as it is installed.
include(GNUInstallDirs)
target_compile_definitions(${target} PRIVATE
  QM_INSTALLED_DESKTOP_ENTRY="${CMAKE_BINARY_DIR}/generated/quillmoor.desktop"
  QM_INSTALLED_PROGRAM="${CMAKE_INSTALL_FULL_BINDIR}/quillmoor")
