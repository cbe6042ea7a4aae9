# The headless runner over an example plan and over a full table. Only built
# when the Qt side is.
if(TARGET kinetra_ui)
  add_executable(bench_runner ${CMAKE_CURRENT_SOURCE_DIR}/bench_runner.cpp)
  target_link_libraries(bench_runner PRIVATE kinetra_runner benchmark::benchmark)
  target_compile_definitions(bench_runner PRIVATE KINETRA_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
  list(APPEND KINETRA_BENCH_TARGETS bench_runner)
endif()
