# Persistence wired into the running program: the round trip through a plan
# file, the hand-written plan fixture and read-only starts.
list(APPEND KINETRA_UI_TEST_SOURCES ui/test_persistence_roundtrip.cpp)
