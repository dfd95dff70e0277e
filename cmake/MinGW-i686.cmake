# Cross-compiling for 32-bit Windows, the original client's architecture, with Debian's
# mingw-w64 (posix thread model).
set(VELMORA_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-common.cmake)
