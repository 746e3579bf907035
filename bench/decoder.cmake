# Decoder benchmarks against two baselines: a plain copy of the picture and a
# pixel-by-pixel port. Built with the normal build, never run by the tests.
find_package(benchmark REQUIRED)
add_executable(nimbrel-bench ${CMAKE_CURRENT_LIST_DIR}/DecoderBench.cpp)
target_link_libraries(nimbrel-bench PRIVATE nimbrel_decoder benchmark::benchmark)
