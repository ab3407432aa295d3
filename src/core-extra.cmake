include(${CMAKE_SOURCE_DIR}/resources/bundle.cmake)
