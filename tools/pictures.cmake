# kinetra-pictures: draws the seven reference pictures of the neuron types with
# the program's own soma model. Run it by hand after a change of the model:
#   QT_QPA_PLATFORM=offscreen build/tools/kinetra-pictures assets/pictures
add_executable(kinetra-pictures ${CMAKE_SOURCE_DIR}/tools/soma_pictures.cpp)
target_link_libraries(kinetra-pictures PRIVATE kinetra_sim Qt6::Gui)
set_target_properties(kinetra-pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
