#!/usr/bin/env bash
# Runs a Windows program of the x86_64 build under wine64: the cross-compiling emulator of
# the windows-x64 preset (build-time generators, test discovery, ctest).
#   tools/dev/wine-run.sh <install tree (bin)> <program.exe> [arguments...]
# The program finds the platform library and the C++ run-time in the install tree. Wine's
# own prefix is WINEPREFIX (default ~/.velmora-wine64), prepared on first use. Wine takes its
# code page from the locale: VELMORA_WINE_LOCALE (default zh_CN.GBK, code page 936 as on a
# Chinese Windows) is used when the system has it (tools/dev/windows-test.sh makes it).
set -euo pipefail
bin_dir=$1
shift
export WINEPREFIX="${WINEPREFIX:-$HOME/.velmora-wine64}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
wine_locale="${VELMORA_WINE_LOCALE:-zh_CN.GBK}"
if locale -a 2>/dev/null | grep -qix "$wine_locale"; then
  export LC_ALL="$wine_locale" LANG="$wine_locale"
fi
wine64=/usr/lib/wine/wine64
command -v wine64 >/dev/null 2>&1 && wine64=$(command -v wine64)

if [ ! -f "$WINEPREFIX/.velmora-ready" ]; then
  "$(dirname "$0")/wine-prefix.sh"
fi
# Libraries beside the install tree's programs, for the programs outside it.
bin_dir_windows="Z:${bin_dir//\//\\}"
export WINEPATH="$bin_dir_windows${WINEPATH:+;$WINEPATH}"
exec "$wine64" "$@"
