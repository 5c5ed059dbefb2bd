# In a unity build, a source file whose internal names (anonymous namespace,
# static, constants, macros) clash with an earlier file of the same target
# compiles on its own: scripts/unity_clashes.py finds them at configure time.
find_package(Python3 COMPONENTS Interpreter QUIET)
function(velmoria_unity_exclusions)
  if(NOT CMAKE_UNITY_BUILD OR NOT Python3_Interpreter_FOUND)
    return()
  endif()
  set(_cpp ${ARGN})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/unity_clashes.py --exclusions ${_cpp}
                  OUTPUT_VARIABLE _alone RESULT_VARIABLE _rc)
  if(_rc EQUAL 0 AND _alone)
    set_source_files_properties(${_alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# The precompiled headers, built once by two anchor targets with the settings of
# the libraries (position-independent code) and of the test programs
# (position-independent executables); every library and test program reuses
# them. With a compiler cache, scripts/test.sh sets the sloppiness ccache needs.
function(velmoria_pch_anchors)
  if(NOT VELMORIA_PCH)
    return()
  endif()
  add_library(velmoria_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Anchor.cpp)
  target_link_libraries(velmoria_pch PRIVATE Velmoria::Juce)
  target_compile_options(velmoria_pch PRIVATE -Wall -Wextra -Wno-unused-parameter ${VELMORIA_SANITIZER_FLAGS})
  target_precompile_headers(velmoria_pch PRIVATE <juce_graphics/juce_graphics.h>)
  # clang stamps a precompiled header with its inputs' times, which a clone
  # elsewhere doesn't share: without the stamp the compiler cache can reuse it.
  set(_no_stamp)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(_no_stamp "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_compile_options(velmoria_pch PRIVATE ${_no_stamp})
  if(VELMORIA_BUILD_TESTS)
    add_executable(velmoria_test_pch ${PROJECT_SOURCE_DIR}/cmake/pch/TestAnchor.cpp)
    target_link_libraries(velmoria_test_pch PRIVATE Velmoria::Juce GTest::gtest)
    target_compile_options(velmoria_test_pch PRIVATE ${VELMORIA_SANITIZER_FLAGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    target_link_options(velmoria_test_pch PRIVATE ${VELMORIA_SANITIZER_FLAGS})
    target_compile_options(velmoria_test_pch PRIVATE ${_no_stamp})
    target_precompile_headers(velmoria_test_pch PRIVATE <juce_graphics/juce_graphics.h> <gtest/gtest.h>)
  endif()
endfunction()

# velmoria_library(<name> [DEPS targets...])
# One static library per folder: every .cpp of the folder and of its sub-folders
# (a folder past about 30 files is split by family) is compiled into it, except
# a tool/ sub-folder, which holds the sources of programs, and a sub-folder with
# a CMakeLists.txt of its own. The repository root
# is the include root.
function(velmoria_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB_RECURSE _hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _srcs EXCLUDE REGEX "/tool/")
  list(FILTER _hdrs EXCLUDE REGEX "/tool/")
  # A sub-folder with a CMakeLists.txt of its own is a target of its own.
  file(GLOB_RECURSE _own_lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_list IN LISTS _own_lists)
    get_filename_component(_dir ${_list} DIRECTORY)
    list(FILTER _srcs EXCLUDE REGEX "^${_dir}/")
    list(FILTER _hdrs EXCLUDE REGEX "^${_dir}/")
  endforeach()
  if(NOT _srcs)
    # A folder whose first code has not landed yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  velmoria_unity_exclusions(${_srcs})
  add_library(${name} STATIC ${_srcs} ${_hdrs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter ${VELMORIA_SANITIZER_FLAGS})
  target_link_options(${name} INTERFACE ${VELMORIA_SANITIZER_FLAGS})
  if(TARGET velmoria_pch)
    target_precompile_headers(${name} REUSE_FROM velmoria_pch)
  endif()
endfunction()

# velmoria_tests(<name> LABEL <unit|gl|gui> DEPS targets...)
# One GoogleTest executable per test folder; each test case is a CTest test
# carrying the label.
function(velmoria_tests name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  velmoria_unity_exclusions(${_srcs})
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # A fixture in an anonymous namespace is fine in a unity batch of tests.
  target_compile_options(${name} PRIVATE ${VELMORIA_SANITIZER_FLAGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_link_options(${name} PRIVATE ${VELMORIA_SANITIZER_FLAGS})
  if(TARGET velmoria_test_pch)
    # The precompiled headers are the framework's: a test program that uses
    # none of it still compiles with its include paths and settings.
    target_link_libraries(${name} PRIVATE Velmoria::Juce)
    target_precompile_headers(${name} REUSE_FROM velmoria_test_pch)
  endif()
  # The test executables of each label, buildable on their own (tests_unit, tests_gl).
  set_property(GLOBAL APPEND PROPERTY VELMORIA_TESTS_${ARG_LABEL} ${name})
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()
