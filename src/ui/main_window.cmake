# The main window: start-up, palette, plan field, icons, wires, connection grid,
# and the dialog seam every window uses.
list(APPEND KINETRA_UI_SOURCES
  dialogs.cpp
  part_icon.cpp
  palette.cpp
  grid_view.cpp
  plan_field.cpp
  main_window.cpp
  startup.cpp
)
list(APPEND KINETRA_UI_TEST_SOURCES ui/ui_main.cpp ui/test_main_window.cpp)
