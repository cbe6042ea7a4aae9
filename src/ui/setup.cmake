# Setup windows: neuron type selection, IPSP level, the Help menu with its
# pages and the About box; the reference pictures compiled in as resources.
list(APPEND KINETRA_UI_SOURCES
  neuron_select.cpp
  ipsp_window.cpp
  help.cpp
  ../../assets/pictures.qrc
)
list(APPEND KINETRA_UI_TEST_SOURCES ui/test_setup_windows.cpp)

# The help pages travel with the program: beside it in the build tree
# (build/app/help, where the program looks first) and in share/kinetra/help
# when installed.
add_custom_target(kinetra_help_pages ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/help ${CMAKE_BINARY_DIR}/app/help
  COMMENT "Copying the help pages beside the program"
  VERBATIM)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/help/ DESTINATION share/kinetra/help)

# The tool that draws the reference pictures (run by hand, not by the tests).
include(${CMAKE_SOURCE_DIR}/tools/pictures.cmake)
