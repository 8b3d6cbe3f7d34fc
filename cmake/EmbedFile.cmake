# Turns a file into a C++ source that defines its bytes, for files the program
# carries inside itself (the face where the system has no fontconfig).
#
#   cmake -DINPUT=face.ttf -DOUTPUT=face.cpp -DSYMBOL=kEmbeddedFace -P EmbedFile.cmake
#
# Defines `const uint8_t SYMBOL[]` and `const size_t SYMBOLSize` in namespace
# zodavezo.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "EmbedFile: ${INPUT} is empty")
endif()
# Sixteen bytes a line keep the generated file readable and diffable.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by cmake/EmbedFile.cmake; do not edit.\n"
  "#include <cstddef>\n#include <cstdint>\n\nnamespace zodavezo {\n\n"
  "extern const uint8_t ${SYMBOL}[];\nextern const size_t ${SYMBOL}Size;\n"
  "const uint8_t ${SYMBOL}[] = {\n${bytes}};\n"
  "const size_t ${SYMBOL}Size = sizeof(${SYMBOL});\n\n}  // namespace zodavezo\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
