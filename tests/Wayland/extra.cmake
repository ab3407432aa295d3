include(${CMAKE_SOURCE_DIR}/tests/support/waylandwindow/target.cmake)
add_dependencies(${target} qm-wayland-test-window)
target_compile_definitions(${target} PRIVATE
  QM_WAYLAND_TEST_WINDOW_PROGRAM="$<TARGET_FILE:qm-wayland-test-window>")
