# The test window program: a plain xcb client whose windows carry the
# properties a test asks for (class, application id, process id, type).
if(NOT TARGET qm-x11-test-window)
  add_executable(qm-x11-test-window ${CMAKE_SOURCE_DIR}/tests/support/x11window/main.cpp)
  target_link_libraries(qm-x11-test-window PRIVATE PkgConfig::QM_XCB)
  set_target_properties(qm-x11-test-window PROPERTIES AUTOMOC OFF)
endif()
add_dependencies(${target} qm-x11-test-window)
target_compile_definitions(${target} PRIVATE
  QM_TEST_WINDOW_PROGRAM="$<TARGET_FILE:qm-x11-test-window>")
