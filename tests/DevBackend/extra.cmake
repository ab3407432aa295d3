# The backend is run in-process and driven over real HTTPS.
target_link_libraries(${target} PRIVATE quillmoor_devbackend_lib Qt6::Network)
# The program itself is started to see what it does at start.
add_dependencies(${target} quillmoor-devbackend)
target_compile_definitions(${target} PRIVATE QM_DEVBACKEND_BINARY="$<TARGET_FILE:quillmoor-devbackend>")
