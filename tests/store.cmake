list(APPEND KINETRA_STORE_TEST_SOURCES
  store/test_ini_document.cpp
  store/test_value_format.cpp
  store/test_text_and_zlib.cpp
  store/test_prop_save_file.cpp
)
