# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model).
set(VELMORA_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-common.cmake)
