# The benchmarks' shared pieces, from bench/, which report through Google
# Benchmark.
find_package(benchmark REQUIRED)
target_link_libraries(${target} PRIVATE benchmark::benchmark)
target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
# The benchmark script is run from the source tree.
target_compile_definitions(${target} PRIVATE QM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
