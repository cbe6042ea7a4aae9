add_executable(bench_dispatch ${CMAKE_CURRENT_SOURCE_DIR}/bench_dispatch.cpp)
target_link_libraries(bench_dispatch PRIVATE kinetra_sim benchmark::benchmark)
list(APPEND KINETRA_BENCH_TARGETS bench_dispatch)
