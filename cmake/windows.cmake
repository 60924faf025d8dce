# Windows build with the i686 mingw-w64 toolchain: the plug-in ardomeasurenumbers.fxt and the
# stand-in host FINALE.EXE. The compiler's runtimes are linked in, so neither needs a DLL
# beyond the system's.
enable_language(RC)
set(ARDO_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# The same source gives the same bytes, in any folder and on any machine: the folders vanish
# from whatever the compiler records of its file names, the linker writes no time stamps, and
# the plug-in carries no symbol table (its exports are all the host needs).
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
set(ARDO_REPRODUCIBLE_LINK -Wl,--no-insert-timestamp -s)

# The version resource, from the one version number of the tree.
set(ARDO_VERSION_SCRIPT ${CMAKE_BINARY_DIR}/generated/version.rc)
configure_file(${CMAKE_SOURCE_DIR}/resources/version.rc.in ${ARDO_VERSION_SCRIPT} @ONLY)

add_library(ardomeasurenumbers SHARED ${ARDO_PLUGIN_SOURCES} ${CMAKE_SOURCE_DIR}/shell/exports.cpp
  ${CMAKE_SOURCE_DIR}/shell/ardomeasurenumbers.def ${ARDO_RESOURCE_SCRIPT} ${ARDO_VERSION_SCRIPT})
target_include_directories(ardomeasurenumbers PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(ardomeasurenumbers PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ARDO_WARNINGS}>)
target_link_options(ardomeasurenumbers PRIVATE ${ARDO_STATIC_RUNTIME} ${ARDO_REPRODUCIBLE_LINK})
set_target_properties(ardomeasurenumbers PROPERTIES PREFIX "" SUFFIX ".fxt" OUTPUT_NAME ardomeasurenumbers
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The cross compiler must not see the build machine's own system headers, only the two
# header-only libraries.
set(ARDO_XINC ${CMAKE_BINARY_DIR}/cross-include)
file(MAKE_DIRECTORY ${ARDO_XINC})
file(CREATE_LINK ${ARDO_JSON_INCLUDE}/nlohmann ${ARDO_XINC}/nlohmann SYMBOLIC)
file(CREATE_LINK ${ARDO_CLI11_INCLUDE}/CLI ${ARDO_XINC}/CLI SYMBOLIC)

file(GLOB ARDO_MNHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/mnhost/*.cpp)
# The development host, under the file name the plug-in's host bridge looks up.
add_executable(mnhost ${ARDO_MNHOST_SOURCES} ${ARDO_HOST_SOURCES})
target_include_directories(mnhost PRIVATE ${CMAKE_SOURCE_DIR} ${ARDO_GENERATED_DIR})
target_include_directories(mnhost SYSTEM PRIVATE ${ARDO_XINC})
target_compile_options(mnhost PRIVATE ${ARDO_WARNINGS})
# The host's FX_ functions are exported under their plain names, as the plug-in looks them up.
target_link_options(mnhost PRIVATE ${ARDO_STATIC_RUNTIME} -Wl,--kill-at)
target_link_libraries(mnhost PRIVATE comctl32 gdi32 shell32)
set_target_properties(mnhost PROPERTIES OUTPUT_NAME FINALE SUFFIX ".EXE"
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
