# Writes the dialog resource script into a C++ source as one text constant.
file(READ ${INPUT} script)
set(delimiter "ardo_rc_script")
string(FIND "${script}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "the resource script contains the embedding delimiter")
endif()
file(WRITE ${OUTPUT}
"// Generated from resources/ardomeasurenumbers.rc; do not edit.\n"
"extern \"C\" __attribute__((visibility(\"default\"))) const char ArdoResourceScript[] =\n"
"R\"${delimiter}(${script})${delimiter}\";\n")
