include(${CMAKE_SOURCE_DIR}/resources/bundle.cmake)
# X11 window information for the workspace of X11 sessions.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QM_XCB REQUIRED IMPORTED_TARGET GLOBAL xcb xcb-ewmh)
target_link_libraries(quillmoor_core PUBLIC PkgConfig::QM_XCB)
