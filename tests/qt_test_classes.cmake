# Read by CTest (through the directory's TEST_INCLUDE_FILES) each time it
# loads the test list: one entry `<prefix>.<Class>` per Qt Test class that
# the program registers, running that class alone on the offscreen platform.
# The classes come from the program itself (`<program> --classes`), so a new
# class gets its entry without anyone listing it. Set by the caller:
#   program  the test program's path
#   prefix   the first part of each entry's name
#   cmake    the cmake program (for the entry that reports a failed listing)
set(classes "")
set(listing_error "")
if(EXISTS "${program}")
  execute_process(
    COMMAND "${program}" --classes
    OUTPUT_VARIABLE classes
    ERROR_VARIABLE listing_error
    RESULT_VARIABLE listing_status
    TIMEOUT 60)
else()
  set(listing_status "not built")
endif()
string(STRIP "${classes}" classes)
if(NOT listing_status EQUAL 0 OR classes STREQUAL "")
  # An entry that fails, naming why, rather than a silently shorter list.
  add_test("${prefix}.classes" "${cmake}" -E echo
    "could not list the test classes of ${program}: ${listing_status} ${listing_error}")
  set_tests_properties("${prefix}.classes" PROPERTIES WILL_FAIL TRUE)
  return()
endif()
string(REPLACE "\n" ";" classes "${classes}")
foreach(class IN LISTS classes)
  add_test("${prefix}.${class}" "${program}" "${class}")
  set_tests_properties("${prefix}.${class}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
