# Runs at ctest time (cmake -P style, from the include file velmoria_tests writes):
# lists the tests of one GoogleTest program and writes its CTest tests into
# CTEST_FILE. A suite that takes long runs alone, as "<suite>" running
# "<program> --gtest_filter=<suite>.*"; the short suites of a program run
# together, a few at a time, as "<suite>+<suite>+..." with one filter naming
# them all. Under the sanitizers a test program's start and exit (their runtime,
# the framework's static set-up, a display connection) cost one to two and a half
# processor seconds, more than most suites' own cases: a process per suite paid
# that some five hundred times. A failing entry's output names the failing cases.
#
# Inputs: TEST_EXECUTABLE, CTEST_FILE, TEST_LABEL, TEST_WORKING_DIR,
# TEST_DISCOVERY_TIMEOUT, and TEST_COST_FILE: the suites' seconds from an earlier
# run ("<name> <runs> <seconds>" lines, tests/ctest_costs.txt). A suite it does
# not know is taken for a short one.
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE _output
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  string(REPLACE "\n" "\n    " _output "${_output}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n    ${_output}")
endif()

# A suite of this many seconds or more runs alone; a group holds at most this
# many seconds of suites, and at most this many suites.
set(_alone_seconds 8)
set(_group_seconds 24)
set(_group_suites 12)

if(DEFINED TEST_COST_FILE AND EXISTS "${TEST_COST_FILE}")
  file(STRINGS "${TEST_COST_FILE}" _cost_lines)
  foreach(_line IN LISTS _cost_lines)
    if(_line MATCHES "^([^ ]+) [0-9]+ ([0-9.]+)$")
      set("_cost_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

string(REPLACE ";" "" _output "${_output}")
string(REPLACE "\n" ";" _lines "${_output}")
set(_script "")
set(_suite "")
set(_group "")
set(_group_filter "")
set(_group_cost 0)
set(_group_count 0)

macro(_add_entry _name _filter)
  string(APPEND _script
    "add_test([==[${_name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_filter}]==])\n"
    "set_tests_properties([==[${_name}]==] PROPERTIES LABELS ${TEST_LABEL} WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
endmacro()
macro(_end_group)
  if(_group_count GREATER 0)
    _add_entry("${_group}" "${_group_filter}")
  endif()
  set(_group "")
  set(_group_filter "")
  set(_group_cost 0)
  set(_group_count 0)
endmacro()

foreach(_line IN LISTS _lines)
  # A suite line has no indent: "Suite." or "Prefix/Suite/0.  # TypeParam = ...".
  if(_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( *#.*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    # Suites instantiated as "Shards/..." split one slow suite over processes on
    # purpose: each of their cases is a test of its own.
    if(NOT _suite MATCHES "^Shards/")
      set(_cost 0)
      if(DEFINED "_cost_${_suite}")
        set(_cost "${_cost_${_suite}}")
      endif()
      # Whole seconds are enough to sort suites into groups.
      string(REGEX REPLACE "\\..*" "" _cost "${_cost}")
      if(_cost GREATER_EQUAL _alone_seconds)
        _add_entry("${_suite}" "${_suite}.*")
      else()
        math(EXPR _after "${_group_cost} + ${_cost}")
        if(_group_count GREATER_EQUAL _group_suites OR _after GREATER _group_seconds)
          _end_group()
          set(_after "${_cost}")
        endif()
        if(_group_count GREATER 0)
          string(APPEND _group "+")
          string(APPEND _group_filter ":")
        endif()
        string(APPEND _group "${_suite}")
        string(APPEND _group_filter "${_suite}.*")
        set(_group_cost "${_after}")
        math(EXPR _group_count "${_group_count} + 1")
      endif()
    endif()
  elseif(_suite MATCHES "^Shards/" AND _line MATCHES "^  ([A-Za-z0-9_/]+)( *#.*)?$")
    set(_case "${_suite}.${CMAKE_MATCH_1}")
    _add_entry("${_case}" "${_case}")
  endif()
endforeach()
_end_group()
file(WRITE "${CTEST_FILE}" "${_script}")
