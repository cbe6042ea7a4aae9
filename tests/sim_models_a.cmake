list(APPEND KINETRA_SIM_TEST_SOURCES
  sim/test_cable_constants.cpp
  sim/test_synapse.cpp
  sim/test_dendrite.cpp
)
