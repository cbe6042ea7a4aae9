# The group set window: settings applied to a rubber-band selection of parts.
list(APPEND KINETRA_UI_SOURCES group_set.cpp)
list(APPEND KINETRA_UI_TEST_SOURCES ui/test_group_set.cpp)
