# The live oscilloscope: real window, real timer, a full table drawing on all
# four probes. Only built when the Qt side is.
if(TARGET kinetra_ui)
  add_executable(bench_live ${CMAKE_CURRENT_SOURCE_DIR}/bench_live.cpp)
  target_link_libraries(bench_live PRIVATE kinetra_ui benchmark::benchmark)
  list(APPEND KINETRA_BENCH_TARGETS bench_live)
endif()
