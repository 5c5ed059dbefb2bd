# Third-party dependencies, all from Debian packages. Each becomes an imported
# or interface target that the folder libraries link by name.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)

pkg_check_modules(DEP_JUCE_SYS REQUIRED IMPORTED_TARGET libpng libjpeg freetype2 fontconfig libcurl x11)
pkg_check_modules(DEP_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(DEP_TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(DEP_LCMS REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(DEP_EGL REQUIRED IMPORTED_TARGET egl glesv2)

find_package(OpenCV 4 QUIET COMPONENTS core imgproc dnn objdetect)
if(NOT OpenCV_FOUND)
  pkg_check_modules(DEP_OPENCV REQUIRED IMPORTED_TARGET opencv4)
  add_library(velmoria_opencv INTERFACE)
  target_link_libraries(velmoria_opencv INTERFACE PkgConfig::DEP_OPENCV)
else()
  add_library(velmoria_opencv INTERFACE)
  target_include_directories(velmoria_opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS})
  target_link_libraries(velmoria_opencv INTERFACE ${OpenCV_LIBS})
endif()
add_library(Velmoria::OpenCV ALIAS velmoria_opencv)

# CImg is header-only; it must never open a display or pull in X11 itself. Its
# usage text would print the compile's date and time (__DATE__, __TIME__): left
# empty, a source that includes it compiles to the same text every time, so the
# compiler cache can reuse it (a fresh clone otherwise recompiled every such file).
add_library(velmoria_cimg INTERFACE)
target_compile_definitions(velmoria_cimg INTERFACE cimg_display=0 cimg_verbosity=0 cimg_use_cpp11=1
  "cimg_date=\"\"" "cimg_time=\"\"")
add_library(Velmoria::CImg ALIAS velmoria_cimg)

find_path(POTRACE_INCLUDE_DIR potracelib.h)
find_library(POTRACE_LIBRARY potrace)
add_library(velmoria_potrace INTERFACE)
if(POTRACE_INCLUDE_DIR AND POTRACE_LIBRARY)
  target_include_directories(velmoria_potrace INTERFACE ${POTRACE_INCLUDE_DIR})
  target_link_libraries(velmoria_potrace INTERFACE ${POTRACE_LIBRARY})
endif()
add_library(Velmoria::Potrace ALIAS velmoria_potrace)

pkg_check_modules(DEP_IMAGEQUANT QUIET IMPORTED_TARGET imagequant)
add_library(velmoria_imagequant INTERFACE)
if(DEP_IMAGEQUANT_FOUND)
  target_link_libraries(velmoria_imagequant INTERFACE PkgConfig::DEP_IMAGEQUANT)
else()
  find_library(IMAGEQUANT_LIBRARY imagequant)
  if(IMAGEQUANT_LIBRARY)
    target_link_libraries(velmoria_imagequant INTERFACE ${IMAGEQUANT_LIBRARY})
  endif()
endif()
add_library(Velmoria::ImageQuant ALIAS velmoria_imagequant)
