# Passive compartments: cable constants, synapse, dendrite.
list(APPEND KINETRA_SIM_SOURCES
  cable_constants.cpp
  synapse.cpp
  dendrite.cpp
)
