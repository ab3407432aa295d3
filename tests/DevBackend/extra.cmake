# The backend is run in-process and driven over real HTTPS.
target_link_libraries(${target} PRIVATE quillmoor_devbackend_lib Qt6::Network)
