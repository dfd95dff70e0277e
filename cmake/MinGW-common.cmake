# What both mingw-w64 toolchains share; VELMORA_MINGW_TRIPLET names the target.
set(CMAKE_SYSTEM_NAME Windows)
if(VELMORA_MINGW_TRIPLET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR X86)
endif()

# The posix thread model: std::thread and std::mutex need it.
set(CMAKE_C_COMPILER ${VELMORA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMORA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELMORA_MINGW_TRIPLET}-windres)
# DWARF 4: lldb's reader of PE files finds source file names only there, not in gcc's default
# DWARF 5, and crash reports should name the file of each frame.
set(CMAKE_C_FLAGS_INIT "-gdwarf-4")
set(CMAKE_CXX_FLAGS_INIT "-gdwarf-4")

# The third-party libraries the stand-ins use, built for this target by
# tools/dev/windows-deps.sh, live in their own prefix beside the system's mingw files.
set(VELMORA_WINDOWS_DEPS_PREFIX "/opt/velmora-mingw/${VELMORA_MINGW_TRIPLET}" CACHE PATH
  "Prefix of the third-party libraries built for ${VELMORA_MINGW_TRIPLET}")
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORA_MINGW_TRIPLET} ${VELMORA_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for the target's libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "${VELMORA_WINDOWS_DEPS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
