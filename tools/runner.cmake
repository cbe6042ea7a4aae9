# kinetra-run, the headless runner, over a small library that the example
# generator, the tests and the benchmark share.
add_library(kinetra_runner STATIC ${CMAKE_SOURCE_DIR}/tools/runner.cpp)
target_include_directories(kinetra_runner PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(kinetra_runner PUBLIC kinetra_ui)

add_executable(kinetra-run ${CMAKE_SOURCE_DIR}/tools/kinetra_run.cpp)
target_link_libraries(kinetra-run PRIVATE kinetra_runner)
set_target_properties(kinetra-run PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# The example plans are made by the program itself: this drives its windows
# and saves each plan (run by hand, see examples/README section in README.md).
add_executable(kinetra-make-examples ${CMAKE_SOURCE_DIR}/examples/make_examples.cpp)
target_link_libraries(kinetra-make-examples PRIVATE kinetra_runner Qt6::Test)
set_target_properties(kinetra-make-examples PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

if(KINETRA_BUILD_TESTS)
  enable_testing()
  # Every example plan through the real kinetra-run process.
  add_executable(runner_tests ${CMAKE_SOURCE_DIR}/tests/end_to_end/test_examples.cpp)
  target_link_libraries(runner_tests PRIVATE kinetra_runner Qt6::Test)
  target_compile_definitions(runner_tests PRIVATE
    KINETRA_RUN_PATH="$<TARGET_FILE:kinetra-run>"
    KINETRA_EXAMPLES_DIR="${CMAKE_SOURCE_DIR}/examples")
  add_dependencies(runner_tests kinetra-run)
  add_test(NAME runner COMMAND runner_tests)
  set_tests_properties(runner PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
