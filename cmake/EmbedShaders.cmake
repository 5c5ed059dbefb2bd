# cmake -DSHADER_DIR=<folder> -DOUTPUT=<file.cpp> [-DHEADER=<include> -DTABLE=<name>] -P EmbedShaders.cmake
# Writes a C++ source holding every file under SHADER_DIR as a null-terminated byte
# array, with a table of names (paths relative to SHADER_DIR) in sorted order. The
# table is TABLE (default shaderFileTable) with its count TABLECount (default
# shaderFileCount), declared beside the header HEADER (default gpu/ShaderFiles.h),
# so a second library can embed its own folder without clashing names.
if(NOT HEADER)
  set(HEADER "gpu/ShaderFiles.h")
endif()
if(NOT TABLE)
  set(TABLE "shaderFileTable")
  set(_count "shaderFileCount")
else()
  set(_count "${TABLE}Count")
endif()
file(GLOB_RECURSE _files RELATIVE ${SHADER_DIR} ${SHADER_DIR}/*)
list(SORT _files)

set(_arrays "")
set(_table "")
set(_index 0)
foreach(_name IN LISTS _files)
  file(READ ${SHADER_DIR}/${_name} _hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(APPEND _arrays "// ${_name}\nconst unsigned char shaderFile${_index}[] = {\n    ${_bytes}0x00 };\n\n")
  string(APPEND _table "    { \"${_name}\", reinterpret_cast<const char*> (shaderFile${_index}) },\n")
  math(EXPR _index "${_index} + 1")
endforeach()

set(_text "// Generated from the embedded shader files by cmake/EmbedShaders.cmake; do not edit.\n#include \"${HEADER}\"\n\nextern const ShaderFileEntry ${TABLE}[];\nextern const int ${_count};\n\nnamespace\n{\n${_arrays}}\n\nconst ShaderFileEntry ${TABLE}[] = {\n${_table}    { nullptr, nullptr }\n};\n\nconst int ${_count} = ${_index};\n")
file(WRITE ${OUTPUT} "${_text}")
