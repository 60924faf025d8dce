# Native build: the Win32 layer of our own, the plug-in as a library that the host loads at
# run time, the host, and the tests.

file(GLOB ARDO_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/src/*.cpp)
# Shared, so that the host and the plug-in it loads see one registry of modules and windows.
add_library(ardowin32 SHARED ${ARDO_PLATFORM_SOURCES})
target_include_directories(ardowin32 PUBLIC ${CMAKE_SOURCE_DIR}/platform/include)
target_include_directories(ardowin32 PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(ardowin32 PRIVATE ${ARDO_WARNINGS})
target_link_libraries(ardowin32 PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(ardowin32 PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The dialog resource travels inside the library as its script, as a Windows library carries
# its compiled resources; the window layer reads it from there.
set(ARDO_RESOURCE_CPP ${CMAKE_BINARY_DIR}/generated/resource_script.cpp)
add_custom_command(
  OUTPUT ${ARDO_RESOURCE_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ARDO_RESOURCE_SCRIPT} -DOUTPUT=${ARDO_RESOURCE_CPP}
          -P ${CMAKE_SOURCE_DIR}/cmake/embed_resource.cmake
  DEPENDS ${ARDO_RESOURCE_SCRIPT} ${CMAKE_SOURCE_DIR}/cmake/embed_resource.cmake
  COMMENT "Embedding the dialog resource script")
# Compiled once, here, where the rule that writes it lives: targets in other folders (the
# reference plug-in of tests/differential) take the object and so the dependency on the rule,
# which a generated source named in another folder does not carry under every generator. The
# test programs that link the plug-in's code in carry it too, as the library does, so that its
# string tables are found in them.
add_library(ardo_resource_script OBJECT ${ARDO_RESOURCE_CPP})

# The plug-in's code as a static library: the loadable plug-in and the tests both use it. The
# task routines that the differential test (tests/differential) runs against reference
# routines are kept apart, so that the reference plug-in is built from the same objects with
# only those replaced.
set(ARDO_DIFFERENTIAL_SOURCES ${CMAKE_SOURCE_DIR}/tasks/joinadjacent.cpp ${CMAKE_SOURCE_DIR}/tasks/positionalignment.cpp)
set(ARDO_COMMON_PLUGIN_SOURCES ${ARDO_PLUGIN_SOURCES})
list(REMOVE_ITEM ARDO_COMMON_PLUGIN_SOURCES ${ARDO_DIFFERENTIAL_SOURCES})
add_library(ardo_plugin_common OBJECT ${ARDO_COMMON_PLUGIN_SOURCES})
add_library(ardo_plugin_core STATIC $<TARGET_OBJECTS:ardo_plugin_common> ${ARDO_DIFFERENTIAL_SOURCES})
foreach(target ardo_plugin_common ardo_plugin_core)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${ARDO_WARNINGS} -fvisibility=hidden)
  target_link_libraries(${target} PUBLIC ardowin32)
endforeach()

add_library(ardomeasurenumbers MODULE ${CMAKE_SOURCE_DIR}/shell/exports.cpp
  $<TARGET_OBJECTS:ardo_resource_script>)
target_compile_options(ardomeasurenumbers PRIVATE ${ARDO_WARNINGS} -fvisibility=hidden)
target_link_libraries(ardomeasurenumbers PRIVATE ardo_plugin_core)
target_link_options(ardomeasurenumbers PRIVATE -Wl,-Bsymbolic)
# Every symbol the plug-in needs must be in what it links. Under clang's sanitizers the
# runtime lives in the program that loads the library, so the check cannot hold there.
if(NOT ARDO_FUZZ)
  target_link_options(ardomeasurenumbers PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(ardomeasurenumbers PROPERTIES PREFIX "" SUFFIX ".fxt"
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The plug-in's entry points for tests that link its code directly.
add_library(ardo_plugin_exports STATIC ${CMAKE_SOURCE_DIR}/shell/exports.cpp
  $<TARGET_OBJECTS:ardo_resource_script>)
target_compile_options(ardo_plugin_exports PRIVATE ${ARDO_WARNINGS})
target_link_libraries(ardo_plugin_exports PUBLIC ardo_plugin_core)

# The host: its core as a library (mnhost and the tests use it) and the program.
add_library(mnhost_core STATIC ${ARDO_HOST_SOURCES})
target_include_directories(mnhost_core PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(mnhost_core PRIVATE ${ARDO_GENERATED_DIR})
target_include_directories(mnhost_core SYSTEM PUBLIC ${ARDO_JSON_INCLUDE} ${ARDO_CLI11_INCLUDE})
target_compile_options(mnhost_core PRIVATE ${ARDO_WARNINGS})
target_link_libraries(mnhost_core PUBLIC ardowin32)

file(GLOB ARDO_MNHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/mnhost/*.cpp)
add_executable(mnhost ${ARDO_MNHOST_SOURCES})
target_compile_options(mnhost PRIVATE ${ARDO_WARNINGS})
target_link_libraries(mnhost PRIVATE mnhost_core)
set_target_properties(mnhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  BUILD_RPATH "$ORIGIN")
add_dependencies(mnhost ardomeasurenumbers)

# The call probe (times and logs the plug-in's calls to the host) and the benchmark on it.
add_library(mnhost_probe STATIC ${CMAKE_SOURCE_DIR}/host/bench/probe.cpp)
target_compile_options(mnhost_probe PRIVATE ${ARDO_WARNINGS})
target_link_libraries(mnhost_probe PUBLIC mnhost_core)
add_executable(mnbench ${CMAKE_SOURCE_DIR}/host/bench/main.cpp)
target_compile_options(mnbench PRIVATE ${ARDO_WARNINGS})
target_link_libraries(mnbench PRIVATE mnhost_probe)
set_target_properties(mnbench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
  BUILD_RPATH "$ORIGIN")
add_dependencies(mnbench ardomeasurenumbers)

if(ARDO_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_subdirectory(tests)
endif()

if(ARDO_FUZZ)
  add_subdirectory(tests/fuzz)
endif()
