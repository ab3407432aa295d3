# The include check reads the source tree.
target_compile_definitions(${target} PRIVATE QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
