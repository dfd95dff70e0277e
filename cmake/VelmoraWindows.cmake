# What a Windows build adds: the compiler's run-time libraries beside the programs of the
# install tree, and Wine to run the built programs on Linux (the build's own generators,
# gtest_discover_tests and ctest).

# mingw-w64's C++ run-time, its unwinder and its threads, as DLLs: every module shares one
# copy of them, so that exceptions and the heap work across the libraries.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${runtime_path}")
    # Not one of this compiler's: the search answers the bare name.
    find_file(runtime_path_${runtime} ${runtime}
      PATHS /usr/${VELMORA_MINGW_TRIPLET}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(runtime_path "${runtime_path_${runtime}}")
  endif()
  if(EXISTS "${runtime_path}")
    file(COPY "${runtime_path}" DESTINATION ${VELMORA_BIN_DIR})
  endif()
endforeach()

# The run-time is found beside the programs on Windows; under Wine the wrapper also names the
# install tree, so that the tools and tests outside it find the platform library.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "AMD64" AND CMAKE_HOST_UNIX)
  find_program(VELMORA_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine
    NO_CMAKE_FIND_ROOT_PATH)
  if(VELMORA_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_SOURCE_DIR}/tools/dev/wine-run.sh ${VELMORA_BIN_DIR})
  endif()
endif()
# Whether the build can run what it builds (the generators of the sample data and the
# resources): 32-bit programs cannot run on these machines.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(VELMORA_CAN_RUN_TARGET_PROGRAMS OFF)
else()
  set(VELMORA_CAN_RUN_TARGET_PROGRAMS ON)
endif()

# A DLL is a run-time output on Windows, where Linux has a library output: every shared
# library goes where its LIBRARY_OUTPUT_DIRECTORY puts it on Linux, and its import library
# into a folder of its own (several test fixtures share one file name).
function(velmora_windows_place_dlls directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      get_target_property(library_directory ${target} LIBRARY_OUTPUT_DIRECTORY)
      if(library_directory)
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${library_directory})
      endif()
      set_target_properties(${target} PROPERTIES
        ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    velmora_windows_place_dlls(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL velmora_windows_place_dlls ${CMAKE_SOURCE_DIR})
