# Part windows (steps, synapses, dendrites, somas, axons) and the control views.
list(APPEND KINETRA_UI_SOURCES
  controls_widgets.cpp
  part_window.cpp
  step_frame.cpp
  synapse_frame.cpp
  dendrite_frame.cpp
  soma_frame.cpp
  axon_frame.cpp
)
list(APPEND KINETRA_UI_TEST_SOURCES ui/test_part_windows.cpp)
