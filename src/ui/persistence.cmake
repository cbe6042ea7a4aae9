# Persistence on the window side: the property savers over the widget tree
# and the plan commands of the "Body Plan" menu.
list(APPEND KINETRA_UI_SOURCES
  prop_savers.cpp
  plan_commands.cpp
)
list(APPEND KINETRA_UI_TEST_SOURCES ui/test_prop_savers.cpp ui/test_plan_commands.cpp)
