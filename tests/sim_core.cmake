list(APPEND KINETRA_SIM_TEST_SOURCES
  sim/test_connection_table.cpp
  sim/test_connection_rules.cpp
  sim/test_dispatcher.cpp
  sim/test_clock.cpp
)
