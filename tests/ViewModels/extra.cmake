# Sign-in and its replay run against the development backend in-process.
target_link_libraries(${target} PRIVATE quillmoor_devbackend_lib)
