# The oscilloscope window, its chart, the range slider, the scope probe
# windows and the live clock.
list(APPEND KINETRA_UI_SOURCES
  scope_chart.cpp
  range_slider.cpp
  live_clock.cpp
  oscilloscope.cpp
  scope_probe_window.cpp
)
list(APPEND KINETRA_UI_TEST_SOURCES ui/test_oscilloscope.cpp)
list(APPEND KINETRA_E2E_TEST_SOURCES end_to_end/test_step_to_probe.cpp)
