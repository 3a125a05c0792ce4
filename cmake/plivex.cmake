# A sanitizer build compiles only what its tests link: PLIVEX_SOURCE_LIST names a file with one
# source per line, from the repository root (scripts/linked_sources.py writes it). Library sources
# not listed are left out, and test programs keep only their listed sources (none: no program).
set(PLIVEX_SOURCE_LIST "" CACHE FILEPATH "Compile only the sources listed in this file")
if(PLIVEX_SOURCE_LIST)
  file(STRINGS ${PLIVEX_SOURCE_LIST} plivex_listed)
  list(TRANSFORM plivex_listed PREPEND ${PROJECT_SOURCE_DIR}/)
  set_property(GLOBAL PROPERTY PLIVEX_LISTED_SOURCES ${plivex_listed})
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PLIVEX_SOURCE_LIST})
endif()

# plivex_keep_listed(<list variable>): drops the sources PLIVEX_SOURCE_LIST leaves out.
function(plivex_keep_listed var)
  if(NOT PLIVEX_SOURCE_LIST)
    return()
  endif()
  get_property(listed GLOBAL PROPERTY PLIVEX_LISTED_SOURCES)
  set(kept)
  foreach(src IN LISTS ${var})
    if(src IN_LIST listed)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# The standard headers most library units include: parsing them was more than half of a typical
# unit's compile time. One precompiled header, compiled with the first library and used by the
# others that share its flags and definitions (the core library's version macro: a library outside
# core's closure compiles its own); project headers stay out so that editing one rebuilds only its
# includers.
set(PLIVEX_LIBRARY_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib>
    <cstring> <functional> <limits> <map> <memory> <mutex> <ostream> <string> <string_view> <tuple>
    <unordered_map> <utility> <vector>)
function(plivex_library_pch target with_core)
  if(NOT with_core)
    target_precompile_headers(${target} PRIVATE ${PLIVEX_LIBRARY_PCH_HEADERS})
    return()
  endif()
  get_property(pch_owner GLOBAL PROPERTY PLIVEX_LIBRARY_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(${target} REUSE_FROM ${pch_owner})
  else()
    set_property(GLOBAL PROPERTY PLIVEX_LIBRARY_PCH_OWNER ${target})
    target_precompile_headers(${target} PRIVATE ${PLIVEX_LIBRARY_PCH_HEADERS})
  endif()
endfunction()

# Unity builds (PLIVEX_UNITY, which the test scripts set): each library and test program compiles
# its units in batches, which read the shared headers and instantiate their inline code once per
# batch instead of once per unit (six VAVO units: 14.3 CPU s alone, 9.2 s as one batch; under the
# sanitizers 29.2 s and 16.4 s). scripts/check_unity.py makes the batches: no two units of a batch
# share a file-local name or a macro, or use what the other declares file-locally.
option(PLIVEX_UNITY "Compile the units of each library and test program in batches" OFF)
# Larger batches read and instantiate the shared headers fewer times: under the sanitizers VAVO's
# units took 562 CPU s in batches of up to 8 and 431 s in batches of up to 64 (the largest step
# 66 s, 1.2 GB).
set(PLIVEX_UNITY_BATCH 64 CACHE STRING "Most units in a batch of a unity build")
# Sources (from the repository root) that compile alone all the same: the ThreadSanitizer stage
# links the thread tests' own objects to find the library units they need, and a batch would
# bring its other tests' needs along.
set(PLIVEX_UNITY_ALONE "" CACHE STRING "Sources that stay out of the unity batches")
# CI runs the programs labelled sanitize under the sanitizers only: its release build leaves them
# out of the default target (ctest -LE sanitize there), so they are not compiled and run twice.
option(PLIVEX_SKIP_SANITIZED_TESTS "Leave the test programs labelled sanitize out of the default target" OFF)

function(plivex_unity target)
  if(PLIVEX_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    set_property(GLOBAL APPEND PROPERTY PLIVEX_UNITY_TARGETS ${target})
  endif()
endfunction()

# Called once all targets are defined: puts the sources of each batch in one unity group (a source
# in none compiles alone).
function(plivex_unity_batches)
  get_property(targets GLOBAL PROPERTY PLIVEX_UNITY_TARGETS)
  if(NOT targets)
    return()
  endif()
  if(NOT Python_EXECUTABLE)
    find_package(Python 3 REQUIRED COMPONENTS Interpreter)
  endif()
  set(alone ${PLIVEX_UNITY_ALONE})
  list(TRANSFORM alone PREPEND ${PROJECT_SOURCE_DIR}/)
  set(listing "")
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()  # turned off where the target is defined
    endif()
    get_target_property(srcs ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(src IN LISTS srcs)
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
      if(NOT src IN_LIST alone)
        string(APPEND listing "${target}\t${src}\n")
      endif()
    endforeach()
  endforeach()
  set(listing_file ${CMAKE_BINARY_DIR}/unity_sources.txt)
  file(WRITE ${listing_file} "${listing}")
  execute_process(COMMAND ${Python_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_unity.py
                          --batches ${listing_file} ${PLIVEX_UNITY_BATCH}
                  OUTPUT_VARIABLE batched RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scripts/check_unity.py failed (${rc})")
  endif()
  string(REPLACE "\n" ";" batched "${batched}")
  foreach(line IN LISTS batched)
    if(line MATCHES "^([^\t]+)\t([^\t]+)\t([0-9]+)$")
      set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${CMAKE_MATCH_1}
                                  PROPERTIES UNITY_GROUP batch${CMAKE_MATCH_3})
    endif()
  endforeach()
endfunction()

# plivex_area(<name> [DEPS libs...])
# Builds src/<area> into the static library plivex_<name>; every .cpp below the folder is a source.
# Headers are included from src/ ("core/zr_vector.hpp").
function(plivex_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A subfolder with a CMakeLists.txt of its own is an area of its own, not part of this one.
  file(GLOB_RECURSE nested LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(sub IN LISTS nested)
    get_filename_component(sub_dir ${sub} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${sub_dir}/")
  endforeach()
  if(srcs AND PLIVEX_SOURCE_LIST)
    plivex_keep_listed(srcs)
    if(NOT srcs)
      # still a static library, so the area's own settings (generated sources, options) apply
      set(srcs ${CMAKE_CURRENT_BINARY_DIR}/plivex_unlinked.cpp)
      if(NOT EXISTS ${srcs})
        file(WRITE ${srcs} "// no source of this library is linked by the tests built here\n")
      endif()
    endif()
  endif()
  if(srcs)
    add_library(plivex_${name} STATIC ${srcs})
    plivex_unity(plivex_${name})
    target_include_directories(plivex_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(plivex_${name} PUBLIC Threads::Threads ${A_DEPS})
    if(name STREQUAL "core" OR "plivex_core" IN_LIST A_DEPS)
      plivex_library_pch(plivex_${name} ON)
    else()
      plivex_library_pch(plivex_${name} OFF)
    endif()
  else()
    add_library(plivex_${name} INTERFACE)
    target_include_directories(plivex_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(plivex_${name} INTERFACE Threads::Threads ${A_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY PLIVEX_LIBS plivex_${name})
endfunction()

# plivex_sanitized_at_o2(<target>)
# The LP solvers' test cases spend their sanitized time in the library's own loops: under the
# sanitizers these libraries compile at -O2 (VAVO's and ULMO's suites 10-25 % faster for a quarter
# more compile time of the two). GCC 12 crashes in its interprocedural constant propagation on some
# VAVO units at -O2 with the sanitizers, hence -fno-ipa-cp.
function(plivex_sanitized_at_o2 target)
  if(PLIVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -O2 -fno-ipa-cp)
  endif()
endfunction()

# plivex_fast_glue(<target>)
# Test code and the Python binding glue compile for build speed in the test build (RelWithDebInfo):
# -O1 with line tables only. The libraries under test keep the build type's -O2 -g; Release builds
# (the wheel, benchmarks) are untouched.
# Under the sanitizers the glue compiles at -Og: instrumented optimisation of the large test units
# (gtest macros, container templates) costs three times as much as the unoptimised build, while the
# libraries under test keep -O1.
function(plivex_fast_glue target)
  if(PLIVEX_SANITIZE OR PLIVEX_TSAN)
    target_compile_options(${target} PRIVATE -Og -g1)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  endif()
endfunction()

# The flags, include folders and definitions every test unit compiles with.
function(plivex_test_settings target)
  plivex_fast_glue(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/cpp)
  target_compile_definitions(${target} PRIVATE
    PLIVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PLIVEX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# plivex_case_test(<test> <program> <gtest filter> <labels> <cost>)
# A ctest test that runs the test cases of test_<program> matching the filter.
function(plivex_case_test test program filter labels cost)
  if(filter MATCHES ":")
    # each of several patterns must match on its own (the 0-tests check below sees only the sum)
    add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:test_${program}> -DFILTER=${filter}
             -P ${PROJECT_SOURCE_DIR}/cmake/run_cases.cmake WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  else()
    add_test(NAME ${test} COMMAND test_${program} --gtest_brief=1 --gtest_filter=${filter}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # a filter that no longer matches would pass without running anything
  set_tests_properties(${test} PROPERTIES LABELS "${labels}" TIMEOUT 900
                       FAIL_REGULAR_EXPRESSION "\\] 0 tests from")
  if(cost)
    set_tests_properties(${test} PROPERTIES COST ${cost})
  endif()
endfunction()

# plivex_test(<name> [FILES patterns...] [DEPS libs...] [LABELS labels...] [COST seconds] [SHARDS n]
#             [ALONE gtest-patterns...] [THREADED gtest-patterns...] [TIMED gtest-patterns...])
# One GoogleTest executable test_<name> from every .cpp in the current tests folder, or from the
# files matching FILES, so one folder can hold several programs that ctest runs side by side.
# COST (the program's seconds under the sanitizers on two cores) lets a first run, which has no timings
# of its own yet, start the long programs first instead of in folder order with one at the tail.
# SHARDS splits a long program's test cases into n ctest tests (<name>_0 ...; GoogleTest's sharding),
# so that ctest spreads them over its jobs instead of running the program alone at the tail.
# ALONE runs each matching test case as a ctest test of its own (<name>_alone_<k>, costed as the
# whole program so that it starts first), left out of the shards: a single case that takes most of
# the program's time would otherwise start wherever its shard falls in the order.
# LONG runs the matching test cases as one ctest test labelled long (and not with the program's
# labels), left out of the rest: cases of minutes that the default run skips (ctest -LE long).
# THREADED runs the matching test cases, which start several worker threads, as one ctest test
# (<name>_threads) that takes every core ctest may use, left out of the shards: worker threads that
# spin before they block lose most of their time to a test running beside them on a small machine
# (tenfold on two cores).
# TIMED runs the matching test cases, which hold a run to a bound of time or memory (most skip under
# the sanitizers), as one ctest test labelled timed (<name>_timed) of the release build, alone: the
# sanitizer stage of CI builds the program only there otherwise, and the bounds would go unchecked.
function(plivex_test name)
  cmake_parse_arguments(A "" "COST;SHARDS" "FILES;DEPS;LABELS;ALONE;THREADED;LONG;TIMED" ${ARGN})
  if(A_FILES)
    list(TRANSFORM A_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    file(GLOB srcs CONFIGURE_DEPENDS ${A_FILES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # a subfolder with its own CMakeLists.txt builds its own programs
    file(GLOB_RECURSE nested LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(sub IN LISTS nested)
      get_filename_component(sub_dir ${sub} DIRECTORY)
      list(FILTER srcs EXCLUDE REGEX "^${sub_dir}/")
    endforeach()
  endif()
  plivex_keep_listed(srcs)
  # The sanitizer build runs only the programs labelled sanitize (ctest -L sanitize).
  if(NOT srcs OR (PLIVEX_SANITIZE AND NOT "sanitize" IN_LIST A_LABELS))
    return()
  endif()
  add_executable(test_${name} ${srcs})
  if(PLIVEX_SKIP_SANITIZED_TESTS AND "sanitize" IN_LIST A_LABELS AND NOT A_TIMED)
    set_target_properties(test_${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  plivex_unity(test_${name})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} ZLIB::ZLIB GTest::gtest GTest::gtest_main)
  plivex_test_settings(test_${name})
  # One precompiled header for all test programs, compiled with the first of them and used by
  # the others, instead of once per program.
  get_property(pch_owner GLOBAL PROPERTY PLIVEX_TEST_PCH_OWNER)
  if(pch_owner)
    target_precompile_headers(test_${name} REUSE_FROM ${pch_owner})
  else()
    set_property(GLOBAL PROPERTY PLIVEX_TEST_PCH_OWNER test_${name})
    target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <algorithm> <cstdint> <functional> <map>
                              <memory> <random> <set> <string> <vector>)
  endif()
  set(rest)
  set(excluded)
  if(A_THREADED)
    list(JOIN A_THREADED ":" joined)
    plivex_case_test(${name}_threads ${name} ${joined} "${A_LABELS}" "${A_COST}")
    # as many processors as its most workers: on fewer cores than that (ctest -j) it runs alone
    set_tests_properties(${name}_threads PROPERTIES PROCESSORS 4)
    list(APPEND excluded ${A_THREADED})
  endif()
  if(A_TIMED AND NOT PLIVEX_SANITIZE)
    # bounds on time or memory that the sanitizers' instrumentation breaks: the release build runs
    # them alone (no other test beside them on a small machine); the sanitizer build keeps them in
    # its shards, where they skip or check the same paths for memory faults
    list(JOIN A_TIMED ":" joined)
    plivex_case_test(${name}_timed ${name} ${joined} "timed" "")
    set_tests_properties(${name}_timed PROPERTIES RUN_SERIAL TRUE)
    list(APPEND excluded ${A_TIMED})
  endif()
  if(A_LONG)
    list(JOIN A_LONG ":" joined)
    plivex_case_test(${name}_long ${name} ${joined} "long" "")
    set_tests_properties(${name}_long PROPERTIES TIMEOUT 3600)
    list(APPEND excluded ${A_LONG})
  endif()
  if(A_ALONE)
    set(k 0)
    foreach(pattern ${A_ALONE})
      plivex_case_test(${name}_alone_${k} ${name} ${pattern} "${A_LABELS}" "${A_COST}")
      math(EXPR k "${k} + 1")
    endforeach()
    list(APPEND excluded ${A_ALONE})
  endif()
  if(excluded)
    list(JOIN excluded ":" joined)
    set(rest --gtest_filter=-${joined})
  endif()
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1 ${rest}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" TIMEOUT 900)
    if(A_COST)
      set_tests_properties(${name} PROPERTIES COST ${A_COST})
    endif()
    return()
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    # A shard's test cases are its share of the program's; each shard runs in a process of its own.
    add_test(NAME ${name}_${i} COMMAND test_${name} --gtest_brief=1 ${rest}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}_${i} PROPERTIES LABELS "${A_LABELS}" TIMEOUT 900
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
    if(A_COST)
      math(EXPR cost "${A_COST} / ${A_SHARDS}")
      set_tests_properties(${name}_${i} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()
