# Start-up time and memory of the real program (needs the Qt side).
if(TARGET kinetra_ui)
  add_executable(bench_startup ${CMAKE_CURRENT_SOURCE_DIR}/bench_startup.cpp)
  target_link_libraries(bench_startup PRIVATE kinetra_ui benchmark::benchmark)
endif()
