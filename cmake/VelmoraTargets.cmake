# Shared settings for every target of the project.

add_library(velmora_options INTERFACE)
target_compile_options(velmora_options INTERFACE -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Texts inside the program are GBK: narrow literals in the UTF-8 sources become GBK bytes.
  # GB18030 encodes every GBK character with the same bytes and, unlike GBK, also the few
  # characters the standard headers use (the "µs" of <chrono>).
  target_compile_options(velmora_options INTERFACE -finput-charset=UTF-8 -fexec-charset=GB18030)
endif()

# velmora_include_view(<directory variable> <name> <folders...>)
# A directory of links to the given folders of the source tree, for the include path of a
# layer that may see only those folders: "#include \"host/...\"" then fails to compile there.
function(velmora_include_view out name)
  set(view ${CMAKE_BINARY_DIR}/include-views/${name})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  set(${out} ${view} PARENT_SCOPE)
endfunction()

# velmora_module(<target> <file name> <sources...>)
# A stand-in for an outside library: a shared library under the exact file name the host
# loads (for example "Trace.dll"), placed in the install tree.
function(velmora_module target file_name)
  add_library(${target} SHARED ${ARGN})
  get_filename_component(stem ${file_name} NAME_WE)
  get_filename_component(ext ${file_name} EXT)
  get_filename_component(subdir ${file_name} DIRECTORY)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${stem} SUFFIX ${ext})
  if(subdir)
    set_target_properties(${target} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${VELMORA_BIN_DIR}/${subdir}
      RUNTIME_OUTPUT_DIRECTORY ${VELMORA_BIN_DIR}/${subdir}
      BUILD_RPATH "$ORIGIN/..")
  else()
    set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
  endif()
  target_link_libraries(${target} PRIVATE velmora_options velmora_platform)
  add_dependencies(VelmoraGame ${target})
endfunction()

# velmora_test(<target> SOURCES <files...> LIBS <libraries...> [LABELS <labels...>])
# A GoogleTest program whose cases ctest runs one by one (natively) or all at once (under an
# emulator).
function(velmora_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE velmora_options ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    VELMORA_BIN_DIR="${VELMORA_BIN_DIR}"
    VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  set(properties "LABELS [==[${ARG_LABELS}]==]")
  if("e2e" IN_LIST ARG_LABELS)
    # Runs of the game count the running copies of each other: one at a time.
    string(APPEND properties " RESOURCE_LOCK velmora_game_processes")
    add_dependencies(${target} VelmoraGame)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Under an emulator (Wine) every start of a program costs seconds: ctest runs each program
    # once, with all its cases, instead of once per case.
    add_test(NAME ${target} COMMAND ${target})
    set_property(TEST ${target} PROPERTY LABELS ${ARG_LABELS})
    if("e2e" IN_LIST ARG_LABELS)
      set_property(TEST ${target} PROPERTY RESOURCE_LOCK velmora_game_processes)
    endif()
    return()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests flattens list values, so properties with lists (several labels) are
  # set on the discovered tests afterwards.
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake)
  file(WRITE ${properties_file}
    "if(DEFINED ${target}_TESTS)\n  set_tests_properties(\${${target}_TESTS} PROPERTIES ${properties})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()
