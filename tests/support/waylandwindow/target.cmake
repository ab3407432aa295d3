# The Wayland test window program: Qt windows under a chosen app_id, on the
# compositor of $WAYLAND_DISPLAY. The Wayland tests and the Wayland benchmark
# both use it; whichever is configured first defines it.
if(NOT TARGET qm-wayland-test-window)
  add_executable(qm-wayland-test-window ${CMAKE_SOURCE_DIR}/tests/support/waylandwindow/main.cpp)
  target_link_libraries(qm-wayland-test-window PRIVATE Qt6::Gui)
  set_target_properties(qm-wayland-test-window PROPERTIES AUTOMOC OFF)
endif()
