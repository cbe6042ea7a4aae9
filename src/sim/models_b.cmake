# Step, soma, axon, scope probe, neuron types, IPSP level and the part factory.
list(APPEND KINETRA_SIM_SOURCES
  step.cpp
  scope_probe.cpp
  recording_chart.cpp
  neuron_types.cpp
  ipsp_level.cpp
  soma.cpp
  axon.cpp
  part_factory.cpp
)
