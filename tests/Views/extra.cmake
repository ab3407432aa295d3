# The block window's X11 tests put a blocked application's window beside it:
# the test window program (shared with the X11 tests).
include(${CMAKE_SOURCE_DIR}/tests/support/x11window/target.cmake)
add_dependencies(${target} qm-x11-test-window)
target_compile_definitions(${target} PRIVATE
  QM_TEST_WINDOW_PROGRAM="$<TARGET_FILE:qm-x11-test-window>")
