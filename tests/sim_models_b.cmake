list(APPEND KINETRA_SIM_TEST_SOURCES
  sim/test_step.cpp
  sim/test_scope_probe.cpp
  sim/test_neuron_types.cpp
  sim/test_ipsp_level.cpp
  sim/test_soma.cpp
  sim/test_axon.cpp
)
