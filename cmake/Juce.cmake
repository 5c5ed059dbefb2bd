# JUCE is compiled once, into one static library. Its modules are private to
# that library; consumers get only the include directories and the settings,
# so no test or program recompiles the framework.
set(JUCE_MODULES_DIR /usr/share/juce/modules CACHE PATH "Folder of the JUCE module sources")
if(NOT EXISTS ${JUCE_MODULES_DIR}/juce_core/juce_core.h)
  message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR} (install juce-modules-source)")
endif()

set(VELMORIA_JUCE_MODULES juce_core juce_data_structures juce_events juce_graphics juce_gui_basics juce_gui_extra)
set(VELMORIA_JUCE_DEFINITIONS
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0   # juce_core itself: cmake/juce/JuceCoreModule.cpp
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_USE_DARK_SPLASH_SCREEN=1
  JUCE_REPORT_APP_USAGE=0
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_DONT_DECLARE_PROJECTINFO=1
  JUCE_USE_XRANDR=1
  JUCE_USE_XINERAMA=1
  JUCE_USE_XCURSOR=1
  JUCE_USE_XSHM=1
  JUCE_USE_XRENDER=0
  JUCE_USE_FREETYPE=1
  JUCE_INCLUDE_PNGLIB_CODE=0
  JUCE_INCLUDE_JPEGLIB_CODE=0
  JUCE_INCLUDE_ZLIB_CODE=0
  $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1 _NDEBUG=1>)

set(_juce_sources)
foreach(m IN LISTS VELMORIA_JUCE_MODULES)
  if(m STREQUAL "juce_core")
    list(APPEND _juce_sources ${CMAKE_CURRENT_LIST_DIR}/juce/JuceCoreModule.cpp)
  else()
    list(APPEND _juce_sources ${JUCE_MODULES_DIR}/${m}/${m}.cpp)
  endif()
endforeach()
list(APPEND _juce_sources ${CMAKE_CURRENT_LIST_DIR}/juce/SharedImageSegments.cpp)

# A second build folder of the same settings (the sanitizer build) may reuse the
# framework library another build made: VELMORIA_JUCE_LIBRARY names it.
set(VELMORIA_JUCE_LIBRARY "" CACHE FILEPATH "A framework library built with the same settings, to reuse")
if(VELMORIA_JUCE_LIBRARY AND EXISTS ${VELMORIA_JUCE_LIBRARY})
  add_library(velmoria_juce STATIC IMPORTED GLOBAL)
  set_target_properties(velmoria_juce PROPERTIES IMPORTED_LOCATION ${VELMORIA_JUCE_LIBRARY})
  target_include_directories(velmoria_juce SYSTEM INTERFACE ${JUCE_MODULES_DIR})
  target_compile_definitions(velmoria_juce INTERFACE ${VELMORIA_JUCE_DEFINITIONS})
  target_link_libraries(velmoria_juce INTERFACE PkgConfig::DEP_JUCE_SYS ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)
else()
  add_library(velmoria_juce STATIC ${_juce_sources})
  target_include_directories(velmoria_juce SYSTEM PUBLIC ${JUCE_MODULES_DIR})
  target_compile_definitions(velmoria_juce PUBLIC ${VELMORIA_JUCE_DEFINITIONS})
  target_link_libraries(velmoria_juce PUBLIC PkgConfig::DEP_JUCE_SYS ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS} rt)
  # The framework's own sources are not ours to warn about; its modules are
  # separate translation units by design.
  target_compile_options(velmoria_juce PRIVATE -w)
  set_target_properties(velmoria_juce PROPERTIES UNITY_BUILD OFF)
endif()
# The framework's shared window images are private to this user and removed on any
# ending (juce/SharedImageSegments.cpp, built into the framework library).
target_link_options(velmoria_juce INTERFACE "LINKER:--wrap=shmget" "LINKER:--wrap=shmat")
add_library(Velmoria::Juce ALIAS velmoria_juce)
