# The exit test's preloaded library (see ExitDelay.cpp). Plain C++ without Qt.
if(NOT TARGET qm-exit-delay)
  add_library(qm-exit-delay MODULE ${CMAKE_SOURCE_DIR}/tests/support/exitdelay/ExitDelay.cpp)
  set_target_properties(qm-exit-delay PROPERTIES AUTOMOC OFF PREFIX "lib")
  target_link_libraries(qm-exit-delay PRIVATE ${CMAKE_DL_LIBS})
endif()
