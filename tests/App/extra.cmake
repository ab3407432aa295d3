# The end-to-end tests run the real program (and, through it, the test build
# of the hosts helper) against the development backend run in-process.
target_link_libraries(${target} PRIVATE quillmoor_devbackend_lib)
include(${CMAKE_SOURCE_DIR}/tests/support/exitdelay/target.cmake)
include(${CMAKE_SOURCE_DIR}/tests/support/standin/target.cmake)
add_dependencies(${target} quillmoor quillmoor-hosts-helper-test qm-exit-delay qm-stand-in)
target_compile_definitions(${target} PRIVATE QM_PROGRAM="$<TARGET_FILE:quillmoor>"
  QM_EXIT_DELAY_LIBRARY="$<TARGET_FILE:qm-exit-delay>" QM_STAND_IN="$<TARGET_FILE:qm-stand-in>")
