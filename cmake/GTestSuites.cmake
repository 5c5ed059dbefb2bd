# Runs at ctest time (cmake -P style, from the include file velmoria_tests writes):
# lists the tests of one GoogleTest program and writes one CTest test per test
# suite into CTEST_FILE, "<suite>" running "<program> --gtest_filter=<suite>.*".
# A process per suite instead of per test case: the program's start (the
# sanitizers' runtime, the framework's static set-up) is paid a few hundred
# times, not once per case. A failing suite's output names the failing cases.
#
# Inputs: TEST_EXECUTABLE, CTEST_FILE, TEST_LABEL, TEST_WORKING_DIR,
# TEST_DISCOVERY_TIMEOUT.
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

string(REPLACE ";" "" _output "${_output}")
string(REPLACE "\n" ";" _lines "${_output}")
set(_script "")
set(_suite "")
foreach(_line IN LISTS _lines)
  # A suite line has no indent: "Suite." or "Prefix/Suite/0.  # TypeParam = ...".
  if(_line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( *#.*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    # Suites instantiated as "Shards/..." split one slow suite over processes on
    # purpose: each of their cases is a test of its own.
    if(NOT _suite MATCHES "^Shards/")
      string(APPEND _script
        "add_test([==[${_suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
        "set_tests_properties([==[${_suite}]==] PROPERTIES LABELS ${TEST_LABEL} WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
    endif()
  elseif(_suite MATCHES "^Shards/" AND _line MATCHES "^  ([A-Za-z0-9_/]+)( *#.*)?$")
    set(_case "${_suite}.${CMAKE_MATCH_1}")
    string(APPEND _script
      "add_test([==[${_case}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_case}]==])\n"
      "set_tests_properties([==[${_case}]==] PROPERTIES LABELS ${TEST_LABEL} WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${_script}")
