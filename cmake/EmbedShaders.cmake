# cmake -DSHADER_DIR=<folder> -DOUTPUT=<file.cpp> -P EmbedShaders.cmake
# Writes a C++ source holding every file under SHADER_DIR as a null-terminated byte
# array, with a table of names (paths relative to SHADER_DIR) in sorted order.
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

set(_text "// Generated from the files under gpu/shaders by cmake/EmbedShaders.cmake; do not edit.\n#include \"gpu/ShaderFiles.h\"\n\nextern const ShaderFileEntry shaderFileTable[];\nextern const int shaderFileCount;\n\nnamespace\n{\n${_arrays}}\n\nconst ShaderFileEntry shaderFileTable[] = {\n${_table}    { nullptr, nullptr }\n};\n\nconst int shaderFileCount = ${_index};\n")
file(WRITE ${OUTPUT} "${_text}")
