# A stand-in for the running program (see main.cpp), for the end-to-end tests.
if(NOT TARGET qm-stand-in)
  add_executable(qm-stand-in ${CMAKE_SOURCE_DIR}/tests/support/standin/main.cpp)
  target_link_libraries(qm-stand-in PRIVATE Qt6::Core Qt6::DBus)
  set_target_properties(qm-stand-in PROPERTIES AUTOMOC ON)
endif()
