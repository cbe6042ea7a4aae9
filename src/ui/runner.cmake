# The headless runner kinetra-run, the example plan generator and their tests.
include(${CMAKE_SOURCE_DIR}/tools/runner.cmake)
