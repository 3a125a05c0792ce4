# plivex_area(<name> [DEPS libs...])
# Builds src/<area> into the static library plivex_<name>; every .cpp below the folder is a source.
# Headers are included from src/ ("core/zr_vector.hpp").
function(plivex_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(plivex_${name} STATIC ${srcs})
    target_include_directories(plivex_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(plivex_${name} PUBLIC Threads::Threads ${A_DEPS})
  else()
    add_library(plivex_${name} INTERFACE)
    target_include_directories(plivex_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(plivex_${name} INTERFACE Threads::Threads ${A_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY PLIVEX_LIBS plivex_${name})
endfunction()

# plivex_fast_glue(<target>)
# Test code and the Python binding glue compile for build speed in the test build (RelWithDebInfo):
# -O1 with line tables only. The libraries under test keep the build type's -O2 -g; Release builds
# (the wheel, benchmarks) are untouched.
# Under the sanitizers the glue compiles at -O0: instrumented optimisation of the large test units
# (gtest macros, container templates) costs three times as much as the unoptimised build, while the
# libraries under test keep -O1.
function(plivex_fast_glue target)
  if(PLIVEX_SANITIZE)
    target_compile_options(${target} PRIVATE -Og -g1)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  endif()
endfunction()

# plivex_test(<name> [FILES patterns...] [DEPS libs...] [LABELS labels...])
# One GoogleTest executable test_<name> from every .cpp in the current tests folder, or from the
# files matching FILES, so one folder can hold several programs that ctest runs side by side.
function(plivex_test name)
  cmake_parse_arguments(A "" "" "FILES;DEPS;LABELS" ${ARGN})
  if(A_FILES)
    list(TRANSFORM A_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    file(GLOB srcs CONFIGURE_DEPENDS ${A_FILES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} ZLIB::ZLIB GTest::gtest GTest::gtest_main)
  plivex_fast_glue(test_${name})
  target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <algorithm> <cstdint> <functional> <map>
                            <memory> <random> <set> <string> <vector>)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/cpp)
  target_compile_definitions(test_${name} PRIVATE
    PLIVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PLIVEX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" TIMEOUT 900)
endfunction()
