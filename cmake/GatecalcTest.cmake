# gatecalc_test_unity(target): the target's sources compiled as one (a unity
# build). Test sources share GoogleTest's, the core's and the JSON and {fmt}
# headers, which one compile then reads, and whose templates it instantiates
# and optimises, once. For test code only: the programs' own objects go into
# the release files as each source compiles alone.
function(gatecalc_test_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
endfunction()

# gatecalc_add_test(name SOURCES ... LIBS ... [OWN_MAIN] [PREFIX prefix]
# [APART test...]): a GoogleTest executable registered with CTest. OWN_MAIN
# leaves main() to the test's sources; PREFIX goes before each test's name,
# for sources that two executables share. APART names (Suite.Test) the long
# tests that a cross build runs in runs of their own, beside the run of the
# rest, so that ctest -j runs them side by side.
function(gatecalc_add_test name)
  cmake_parse_arguments(ARG "OWN_MAIN" "PREFIX" "SOURCES;LIBS;APART" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  gatecalc_test_unity(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE gatecalc_scratch)
  gatecalc_warnings(${name})
  gatecalc_node_program(${name})
  if(CMAKE_CROSSCOMPILING)
    # One run of the whole executable under the emulator (qemu, wine, node): starting
    # it once per test would cost more than the tests. The APART tests have runs
    # of their own, registered first so that ctest starts them first; a name
    # that matches no test fails its run.
    foreach(apart IN LISTS ARG_APART)
      add_test(NAME ${name}.${apart} COMMAND ${name} --gtest_filter=${apart})
      set_tests_properties(${name}.${apart} PROPERTIES TIMEOUT 1800 COST 100
        FAIL_REGULAR_EXPRESSION "PASSED  \\] 0 tests")
    endforeach()
    set(rest)
    if(ARG_APART)
      list(JOIN ARG_APART ":" apart)
      set(rest --gtest_filter=-${apart})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${rest})
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
  else()
    # A value-parameterised test is named by its case's name or index alone:
    # GoogleTest prints a struct parameter as its bytes, pointers included,
    # which would name the test differently in each build.
    gtest_discover_tests(${name} TEST_PREFIX "${ARG_PREFIX}" NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 900)
  endif()
endfunction()
