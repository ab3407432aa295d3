# The key check reads the source tree.
target_compile_definitions(${target} PRIVATE QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Backend tests run against the development backend in-process.
target_link_libraries(${target} PRIVATE quillmoor_devbackend_lib)
