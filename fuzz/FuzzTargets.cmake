# libFuzzer targets, built by clang with the preset "fuzz" and run by tools/dev/fuzz.sh.
# Every target is named fuzz_<name>, lands in <build>/fuzz/ and has seeds in corpus/<name>/.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "The fuzz targets need clang's libFuzzer: configure with the preset \"fuzz\".")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VELMORA_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELMORA_FUZZ_BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz)

# velmora_gbk_sources(<variable> <sources...>)
# clang has no -fexec-charset for GBK: these copies of the sources spell their narrow
# literals as octal escapes of the GBK bytes that g++ makes of them.
function(velmora_gbk_sources variable)
  set(converted)
  foreach(source ${ARGN})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    set(output ${VELMORA_FUZZ_BINARY_DIR}/gbk/${relative})
    add_custom_command(
      OUTPUT ${output}
      COMMAND Python3::Interpreter ${VELMORA_FUZZ_DIR}/gbk_literals.py ${source} ${output}
      DEPENDS ${source} ${VELMORA_FUZZ_DIR}/gbk_literals.py
      COMMENT "GBK literals of ${relative}")
    list(APPEND converted ${output})
  endforeach()
  set(${variable} ${converted} PARENT_SCOPE)
endfunction()

# velmora_fuzz_target(<name> SOURCES <files...> LIBS <libraries...>)
function(velmora_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  # Undefined behaviour in the code compiled into the target is a finding as well. The vptr
  # check is left out: the libraries' types are hidden, so it cannot match them across
  # library borders.
  set(sanitizers -fsanitize=fuzzer,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined)
  target_compile_options(fuzz_${name} PRIVATE ${sanitizers})
  target_link_options(fuzz_${name} PRIVATE ${sanitizers})
  target_link_libraries(fuzz_${name} PRIVATE velmora_options ${ARG_LIBS})
  set_target_properties(fuzz_${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${VELMORA_FUZZ_BINARY_DIR}
    BUILD_RPATH "${VELMORA_BIN_DIR}")
  add_dependencies(velmora_fuzz fuzz_${name})
endfunction()

add_custom_target(velmora_fuzz)

# The login object's command-line check, compiled from a GBK copy of its source instead of
# linking velmora_login.
velmora_gbk_sources(login_sources ${PROJECT_SOURCE_DIR}/login/LoginInfo.cpp)
velmora_fuzz_target(check_command_line
  SOURCES ${VELMORA_FUZZ_DIR}/CheckCommandLineFuzz.cpp ${login_sources}
  LIBS velmora_platform velmora_interfaces velmora_diag iigw_client_api_module)

# The five receivers of the server's world messages, over the host's g and world; the
# receivers are compiled from a GBK copy of their source instead of velmora_world's own.
velmora_gbk_sources(receiver_sources ${PROJECT_SOURCE_DIR}/world/DataReceivers.cpp)
velmora_fuzz_target(data_receivers
  SOURCES ${VELMORA_FUZZ_DIR}/DataReceiversFuzz.cpp ${receiver_sources}
  LIBS velmora_world velmora_host)

# A fresh working directory for targets whose code reads or writes files.
add_library(velmora_fuzz_work_directory STATIC ${VELMORA_FUZZ_DIR}/FuzzWorkDirectory.cpp)
target_link_libraries(velmora_fuzz_work_directory PRIVATE velmora_options)

# The script component's column files (CSV) and tree files (XML).
velmora_gbk_sources(script_text_sources ${PROJECT_SOURCE_DIR}/modules/ScriptUpdate/ScriptText.cpp)
velmora_gbk_sources(column_file_sources ${PROJECT_SOURCE_DIR}/modules/ScriptUpdate/ColumnFile.cpp)
velmora_fuzz_target(column_file
  SOURCES ${VELMORA_FUZZ_DIR}/ColumnFileFuzz.cpp ${column_file_sources} ${script_text_sources}
  LIBS velmora_interfaces)

find_package(pugixml REQUIRED)
velmora_gbk_sources(tree_file_sources ${PROJECT_SOURCE_DIR}/modules/ScriptUpdate/TreeFile.cpp)
velmora_fuzz_target(tree_file
  SOURCES ${VELMORA_FUZZ_DIR}/TreeFileFuzz.cpp ${tree_file_sources} ${script_text_sources}
  LIBS velmora_interfaces pugixml::pugixml)

# The settings files, read and written through the platform library.
velmora_fuzz_target(settings
  SOURCES ${VELMORA_FUZZ_DIR}/SettingsFuzz.cpp
  LIBS velmora_platform velmora_fuzz_work_directory)

# The drawing library's BMP and TGA decoding.
velmora_gbk_sources(image_decoder_sources ${PROJECT_SOURCE_DIR}/modules/Canvas/ImageDecoder.cpp)
velmora_fuzz_target(image_decoder
  SOURCES ${VELMORA_FUZZ_DIR}/ImageDecoderFuzz.cpp ${image_decoder_sources}
  LIBS velmora_interfaces)

# The game window's shape from its mask bitmap.
velmora_gbk_sources(bitmap_region_sources ${PROJECT_SOURCE_DIR}/windowing/BitmapRegion.cpp)
velmora_fuzz_target(bitmap_region
  SOURCES ${VELMORA_FUZZ_DIR}/BitmapRegionFuzz.cpp ${bitmap_region_sources}
  LIBS velmora_platform)

# The message archive with its alarm to the agent and its forced dump.
velmora_gbk_sources(data_archive_sources
  ${PROJECT_SOURCE_DIR}/world/DataArchive.cpp
  ${PROJECT_SOURCE_DIR}/world/AgentReport.cpp
  ${PROJECT_SOURCE_DIR}/diag/MiniDump.cpp)
velmora_fuzz_target(data_archive
  SOURCES ${VELMORA_FUZZ_DIR}/DataArchiveFuzz.cpp ${data_archive_sources}
  LIBS velmora_platform velmora_fuzz_work_directory)
