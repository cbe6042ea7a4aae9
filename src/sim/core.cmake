list(APPEND KINETRA_SIM_SOURCES
  connection_table.cpp
  connection_rules.cpp
  dispatcher.cpp
  clock.cpp
)
