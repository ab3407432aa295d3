# The benchmarks' shared pieces, from bench/, which report through Google
# Benchmark.
find_package(benchmark REQUIRED)
target_link_libraries(${target} PRIVATE benchmark::benchmark)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
