# The test window program: a plain xcb client whose windows carry the
# properties a test asks for (class, application id, process id, type). The
# X11 tests and the X11 benchmark both use it; whichever is configured first
# defines it.
if(NOT TARGET qm-x11-test-window)
  add_executable(qm-x11-test-window ${CMAKE_SOURCE_DIR}/tests/support/x11window/main.cpp)
  target_link_libraries(qm-x11-test-window PRIVATE PkgConfig::QM_XCB)
  set_target_properties(qm-x11-test-window PROPERTIES AUTOMOC OFF)
endif()
