# The shipped block lists are read from the source tree.
target_compile_definitions(${target} PRIVATE QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The store is tested against the development backend in-process.
target_link_libraries(${target} PRIVATE quillmoor_devbackend_lib)
