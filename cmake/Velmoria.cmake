# Unity batches: each library and test program compiles its sources in groups
# of up to CMAKE_UNITY_BUILD_BATCH_SIZE files. Two files whose internal names
# (anonymous namespace, static, constants, macros) or file-scope using-directives
# would meet in one batch go into different groups; a file whose internal name
# one of our headers declares at global scope compiles alone.
# scripts/unity_clashes.py decides, once for every target at the end of the
# configuration (velmoria_unity_groups), which writes each batch as a source file
# of the target; velmoria_unity_sources registers a target.
#
# The interpreter is found by name: the scripts need nothing of FindPython3, whose
# seven starts of the interpreter (its version, paths and build settings) took a
# third of a fresh configuration.
find_program(VELMORIA_PYTHON3 python3)
function(velmoria_unity_sources target)
  if(NOT CMAKE_UNITY_BUILD OR NOT VELMORIA_PYTHON3)
    return()
  endif()
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_cpp)
  foreach(_src IN LISTS _srcs)
    if(_src MATCHES "\\.(cpp|cc|cxx|c)$")
      if(NOT IS_ABSOLUTE ${_src})
        set(_src ${_dir}/${_src})
      endif()
      list(APPEND _cpp ${_src})
    endif()
  endforeach()
  if(_cpp)
    set_property(GLOBAL APPEND PROPERTY VELMORIA_UNITY_TARGETS ${target})
    set_property(GLOBAL PROPERTY VELMORIA_UNITY_SOURCES_${target} ${_cpp})
  endif()
endfunction()

# Every target defined in a folder and the folders below it, into the global
# property VELMORIA_ALL_TARGETS.
function(_velmoria_collect_targets dir)
  get_property(_here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set_property(GLOBAL APPEND PROPERTY VELMORIA_ALL_TARGETS ${_here})
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _velmoria_collect_targets(${_sub})
  endforeach()
endfunction()

# The batches are files of our own, not CMake's unity sources: CMake's name each
# file by its absolute path, so a clone in another folder compiles different text
# and the compiler cache can only match it after running the preprocessor. Ours
# include a file of the checkout by its path from the checkout's root (an include
# folder of every target that has such files), so they read the same everywhere.
function(velmoria_unity_groups)
  if(NOT CMAKE_UNITY_BUILD OR NOT VELMORIA_PYTHON3)
    return()
  endif()
  # Targets made without our functions (tools, the framework library, anchors)
  # are batched by the same rules.
  _velmoria_collect_targets(${PROJECT_SOURCE_DIR})
  get_property(_all GLOBAL PROPERTY VELMORIA_ALL_TARGETS)
  get_property(_registered GLOBAL PROPERTY VELMORIA_UNITY_TARGETS)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    get_target_property(_unity ${_t} UNITY_BUILD)
    if(_unity AND NOT _t IN_LIST _registered
       AND _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      velmoria_unity_sources(${_t})
    endif()
  endforeach()
  get_property(_targets GLOBAL PROPERTY VELMORIA_UNITY_TARGETS)
  if(NOT _targets)
    return()
  endif()
  # A batch compiles with its target's settings only, so a file with settings of
  # its own (the fuzzed readers' coverage instrumentation, fuzz/CMakeLists.txt)
  # shares a batch only with files of the same settings, and that batch compiles
  # with them. The files of each such set go to scripts/unity_clashes.py as a
  # target of their own, "target@N", whose batches are named settingsN_batchM.
  set(_own_settings COMPILE_OPTIONS COMPILE_DEFINITIONS SKIP_PRECOMPILE_HEADERS)
  set(_listing "")
  foreach(_t IN LISTS _targets)
    get_property(_cpp GLOBAL PROPERTY VELMORIA_UNITY_SOURCES_${_t})
    set(_batchable)
    set(_sets "")
    foreach(_src IN LISTS _cpp)
      # A file a folder keeps out of the batches by hand stays out, and so do
      # C files and files the build makes.
      get_source_file_property(_skip ${_src} TARGET_DIRECTORY ${_t} SKIP_UNITY_BUILD_INCLUSION)
      if(_skip OR NOT _src MATCHES "\\.(cpp|cc|cxx)$" OR _src MATCHES "^${CMAKE_BINARY_DIR}/")
        continue()
      endif()
      set(_set "")
      foreach(_p IN LISTS _own_settings)
        get_source_file_property(_v ${_src} TARGET_DIRECTORY ${_t} ${_p})
        if(_v)
          string(REPLACE ";" " " _v "${_v}")
          string(APPEND _set "${_p}=${_v},")
        endif()
      endforeach()
      if(NOT _set)
        list(APPEND _batchable ${_src})
        continue()
      endif()
      list(FIND _sets "${_set}" _n)
      if(_n EQUAL -1)
        list(LENGTH _sets _n)
        list(APPEND _sets "${_set}")
        set(_batchable_${_n})
        # The set's first file lends its settings to the set's batches.
        set_property(GLOBAL PROPERTY VELMORIA_SETTINGS_FROM_${_t}_settings${_n} ${_src})
      endif()
      list(APPEND _batchable_${_n} ${_src})
    endforeach()
    string(APPEND _listing "${_t}\t${_batchable}\n")
    list(LENGTH _sets _count)
    if(_count GREATER 0)
      math(EXPR _last "${_count} - 1")
      foreach(_n RANGE ${_last})
        string(APPEND _listing "${_t}@${_n}\t${_batchable_${_n}}\n")
      endforeach()
    endif()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/unity_sources.txt "${_listing}")
  execute_process(COMMAND ${VELMORIA_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/unity_clashes.py
                          --groups ${CMAKE_BINARY_DIR}/unity_sources.txt ${CMAKE_UNITY_BUILD_BATCH_SIZE}
                  OUTPUT_VARIABLE _groups RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(WARNING "scripts/unity_clashes.py failed: every file compiles on its own")
    set(_groups "")
  endif()
  string(REPLACE "\n" ";" _lines "${_groups}")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^\t@]+)(@[0-9]+)?\t([^\t]+)\t([^\t]+)$")
      set(_t ${CMAKE_MATCH_1})
      set(_f ${CMAKE_MATCH_3})
      set(_b ${CMAKE_MATCH_4})
      if(CMAKE_MATCH_2)
        string(REPLACE "@" "settings" _b "${CMAKE_MATCH_2}_${_b}")
      endif()
      set_property(GLOBAL APPEND PROPERTY VELMORIA_BATCH_${_t}_${_b} ${_f})
      set_property(GLOBAL APPEND PROPERTY VELMORIA_BATCHES_${_t} ${_b})
    endif()
  endforeach()
  foreach(_t IN LISTS _targets)
    set_target_properties(${_t} PROPERTIES UNITY_BUILD OFF)
    get_property(_batches GLOBAL PROPERTY VELMORIA_BATCHES_${_t})
    if(NOT _batches)
      continue()
    endif()
    list(REMOVE_DUPLICATES _batches)
    get_target_property(_dir ${_t} SOURCE_DIR)
    get_target_property(_bindir ${_t} BINARY_DIR)
    get_target_property(_srcs ${_t} SOURCES)
    set(_kept)
    foreach(_src IN LISTS _srcs)
      set(_full ${_src})
      if(NOT IS_ABSOLUTE ${_full} AND NOT _full MATCHES "^\\$<")
        set(_full ${_dir}/${_src})
      endif()
      list(APPEND _kept ${_full})
    endforeach()
    set(_batch_files)
    set(_in_root FALSE)
    foreach(_b IN LISTS _batches)
      get_property(_files GLOBAL PROPERTY VELMORIA_BATCH_${_t}_${_b})
      list(LENGTH _files _count)
      if(_count LESS 2)
        continue()   # one file compiles as it is
      endif()
      set(_text "/* A batch of ${_t}'s sources, compiled as one (cmake/Velmoria.cmake). */\n")
      foreach(_f IN LISTS _files)
        if(_f MATCHES "^${PROJECT_SOURCE_DIR}/")
          file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_f})
          set(_in_root TRUE)
        else()
          set(_rel ${_f})
        endif()
        string(APPEND _text "#include \"${_rel}\"\n")
        list(REMOVE_ITEM _kept ${_f})
      endforeach()
      set(_batch_file ${_bindir}/batches/${_t}/${_b}.cxx)
      # Written only when the text changes, so a new configuration rebuilds nothing.
      file(CONFIGURE OUTPUT ${_batch_file} CONTENT "${_text}" @ONLY)
      list(APPEND _batch_files ${_batch_file})
      if(_b MATCHES "^(settings[0-9]+)_")
        get_property(_from GLOBAL PROPERTY VELMORIA_SETTINGS_FROM_${_t}_${CMAKE_MATCH_1})
        foreach(_p IN LISTS _own_settings)
          get_source_file_property(_v ${_from} TARGET_DIRECTORY ${_t} ${_p})
          if(_v)
            set_source_files_properties(${_batch_file} TARGET_DIRECTORY ${_t} PROPERTIES ${_p} "${_v}")
          endif()
        endforeach()
      endif()
    endforeach()
    set_property(TARGET ${_t} PROPERTY SOURCES ${_kept} ${_batch_files})
    if(_in_root)
      target_include_directories(${_t} PRIVATE ${PROJECT_SOURCE_DIR})
    endif()
  endforeach()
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
    target_compile_options(velmoria_test_pch PRIVATE ${VELMORIA_TEST_SANITIZER_FLAGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    target_link_options(velmoria_test_pch PRIVATE ${VELMORIA_SANITIZER_FLAGS})
    target_compile_options(velmoria_test_pch PRIVATE ${_no_stamp})
    target_precompile_headers(velmoria_test_pch PRIVATE <juce_graphics/juce_graphics.h> <gtest/gtest.h>)
  endif()
endfunction()

# velmoria_look_tool(<targets...>)
# Programs a person runs to look at pictures or figures (samples, screenshots,
# the style sheet, the render hashes), which no test runs. The sanitizer build is
# the test build: it leaves them out of what it builds by default (each can still
# be built there by name), as it leaves out the benchmarks; the Release build
# builds them as before.
function(velmoria_look_tool)
  if(VELMORIA_SANITIZE)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL TRUE)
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
  add_library(${name} STATIC ${_srcs} ${_hdrs})
  velmoria_unity_sources(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter ${VELMORIA_SANITIZER_FLAGS})
  target_link_options(${name} INTERFACE ${VELMORIA_SANITIZER_FLAGS})
  if(TARGET velmoria_pch)
    target_precompile_headers(${name} REUSE_FROM velmoria_pch)
  endif()
endfunction()

# velmoria_tests(<name> LABEL <unit|gl|gui> DEPS targets...)
# One GoogleTest executable per test folder; each test suite is a CTest test
# carrying the label (each test case with -DVELMORIA_CTEST_PER_CASE=ON).
function(velmoria_tests name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  # A test program that needs a display holds the framework for its whole run.
  # It ignores X errors as the program does, through a library of its own (built
  # once; Xlib's names stay out of the test sources).
  if(ARG_LABEL STREQUAL "gui")
    list(APPEND _srcs ${PROJECT_SOURCE_DIR}/tests/support/GuiTestEnvironment.cpp)
    if(NOT TARGET velmoria_x_errors_ignored)
      add_library(velmoria_x_errors_ignored STATIC ${PROJECT_SOURCE_DIR}/tests/support/XErrorsIgnored.cpp)
      target_include_directories(velmoria_x_errors_ignored PRIVATE ${PROJECT_SOURCE_DIR})
      target_link_libraries(velmoria_x_errors_ignored PUBLIC X11)
    endif()
  endif()
  add_executable(${name} ${_srcs})
  velmoria_unity_sources(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(ARG_LABEL STREQUAL "gui")
    target_link_libraries(${name} PRIVATE velmoria_x_errors_ignored)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # A fixture in an anonymous namespace is fine in a unity batch of tests.
  target_compile_options(${name} PRIVATE ${VELMORIA_TEST_SANITIZER_FLAGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_link_options(${name} PRIVATE ${VELMORIA_SANITIZER_FLAGS})
  if(TARGET velmoria_test_pch)
    # The precompiled headers are the framework's: a test program that uses
    # none of it still compiles with its include paths and settings.
    target_link_libraries(${name} PRIVATE Velmoria::Juce)
    target_precompile_headers(${name} REUSE_FROM velmoria_test_pch)
  endif()
  # The test executables of each label, buildable on their own (tests_unit, tests_gl).
  set_property(GLOBAL APPEND PROPERTY VELMORIA_TESTS_${ARG_LABEL} ${name})
  if(VELMORIA_CTEST_PER_CASE)
    gtest_discover_tests(${name}
      PROPERTIES LABELS ${ARG_LABEL}
      DISCOVERY_TIMEOUT 60
      DISCOVERY_MODE PRE_TEST)
  else()
    # One CTest test per test suite, listed when ctest starts (as gtest's own
    # PRE_TEST discovery does): see cmake/GTestSuites.cmake.
    set(_base "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites")
    file(GENERATE OUTPUT "${_base}_include.cmake" CONTENT
"if(EXISTS \"$<TARGET_FILE:${name}>\")
  if(NOT EXISTS \"${_base}_tests.cmake\" OR
     NOT \"${_base}_tests.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${name}>\" OR
     NOT \"${_base}_tests.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"${_base}_tests.cmake\" IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==] OR
     NOT \"${_base}_tests.cmake\" IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/tests/ctest_costs.txt]==])
    set(TEST_EXECUTABLE [==[$<TARGET_FILE:${name}>]==])
    set(CTEST_FILE [==[${_base}_tests.cmake]==])
    set(TEST_LABEL ${ARG_LABEL})
    set(TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(TEST_DISCOVERY_TIMEOUT 60)
    set(TEST_COST_FILE [==[${PROJECT_SOURCE_DIR}/tests/ctest_costs.txt]==])
    include([==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==])
  endif()
  include(\"${_base}_tests.cmake\")
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
  endif()
endfunction()

# velmoria_build_path(<target> <MACRO> <path>)
# Defines MACRO in the target's sources as the path (a file of the build or of the
# checkout; a generator expression such as $<TARGET_FILE:...> will do). The
# compile command holds it relative to the target's own folder and the program
# makes it whole when it runs (tests/support/BuildPaths.h): a path as it stands
# would differ in every checkout, and a compiler cache shared between checkouts
# could reuse nothing compiled with it.
function(velmoria_build_path target macro path)
  target_compile_definitions(${target} PRIVATE
    "${macro}=velmoriaBuildPath(\"$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>\")")
endfunction()

# velmoria_cached_command(OUTPUTS files... [INPUTS files or folders...]
#                         COMMANDS program args... [AND program args...]
#                         DEPENDS ... COMMENT text)
# A build-time generator step whose outputs depend only on the generator programs,
# their arguments and the INPUTS: scripts/cached_outputs.py runs it, or copies
# what an earlier build on this machine made of the same (a fresh clone then
# draws nothing again). Without python3 the commands simply run.
function(velmoria_cached_command)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "COMMENT" "OUTPUTS;INPUTS;COMMANDS;DEPENDS")
  if(VELMORIA_PYTHON3)
    set(inputs "")
    if(arg_INPUTS)
      set(inputs --inputs ${arg_INPUTS})
    endif()
    string(REPLACE ";AND;" ";--and;" commands "${arg_COMMANDS}")
    add_custom_command(
      OUTPUT ${arg_OUTPUTS}
      COMMAND ${VELMORIA_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/cached_outputs.py
              --source-dir ${PROJECT_SOURCE_DIR} --build-dir ${CMAKE_BINARY_DIR}
              ${inputs} --outputs ${arg_OUTPUTS} -- ${commands}
      DEPENDS ${arg_DEPENDS} ${PROJECT_SOURCE_DIR}/scripts/cached_outputs.py
      COMMENT "${arg_COMMENT}"
      VERBATIM)
  else()
    set(steps "")
    set(step "")
    foreach(word IN LISTS arg_COMMANDS)
      if(word STREQUAL "AND")
        list(APPEND steps COMMAND ${step})
        set(step "")
      else()
        list(APPEND step ${word})
      endif()
    endforeach()
    list(APPEND steps COMMAND ${step})
    add_custom_command(
      OUTPUT ${arg_OUTPUTS}
      ${steps}
      DEPENDS ${arg_DEPENDS}
      COMMENT "${arg_COMMENT}"
      VERBATIM)
  endif()
endfunction()
