# ctest -P script: runs PROGRAM on FILTER, a list of GoogleTest patterns joined by ':', after checking that
# each pattern names a test case; a renamed case would otherwise leave its pattern matching nothing and
# the run would pass without it.
string(REPLACE ":" ";" patterns "${FILTER}")
foreach(pattern IN LISTS patterns)
  execute_process(COMMAND ${PROGRAM} --gtest_list_tests --gtest_filter=${pattern}
                  OUTPUT_VARIABLE listed RESULT_VARIABLE code)
  # a listed case is a line indented by two blanks under its suite's line
  if(NOT code EQUAL 0 OR NOT listed MATCHES "\n  [^ \n]")
    message(FATAL_ERROR "the pattern ${pattern} names no test case of ${PROGRAM}")
  endif()
endforeach()
execute_process(COMMAND ${PROGRAM} --gtest_brief=1 --gtest_filter=${FILTER} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${code}")
endif()
