# The helper's end-to-end tests run the real programs: the test build on
# temporary files, the release build only where it refuses before touching
# any file.
add_dependencies(${target} quillmoor-hosts-helper-test quillmoor-hosts-helper)
target_compile_definitions(${target} PRIVATE
  QM_TEST_HELPER_BINARY="$<TARGET_FILE:quillmoor-hosts-helper-test>"
  QM_RELEASE_HELPER_BINARY="$<TARGET_FILE:quillmoor-hosts-helper>")

# The kill cases run the helper once for each stretch of its run, which the
# default time limit does not fit under the sanitizers on a loaded machine.
# Their names are known only once the binary has listed them, so the limit
# is set by a file ctest reads after the listed tests (deferred to the end of
# this folder, behind every area's list).
cmake_language(DEFER CALL set_property DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
  "${CMAKE_CURRENT_SOURCE_DIR}/HostsHelper/KillTestTimeouts.cmake")
