#!/usr/bin/env bash
# Prepares the Wine prefix the Windows build runs in (WINEPREFIX, default ~/.velmora-wine64):
# a 64-bit prefix whose temporary directory is the Linux one, so that test directories and
# the build tree lie on the same drive (Z:) and the build's Linux paths name them.
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-$HOME/.velmora-wine64}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
wine64=/usr/lib/wine/wine64
command -v wine64 >/dev/null 2>&1 && wine64=$(command -v wine64)
wineserver=/usr/lib/wine/wineserver
command -v wineserver >/dev/null 2>&1 && wineserver=$(command -v wineserver)

mkdir -p "$(dirname "$WINEPREFIX")"
# Several runs may start at once (ctest -j): one prepares, the others wait for it.
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.velmora-ready" ] && exit 0

"$wine64" wineboot --init >/dev/null 2>&1 || true
temp_dir="${TMPDIR:-/tmp}"
temp_windows="Z:${temp_dir//\//\\}"
for name in TEMP TMP; do
  "$wine64" reg add 'HKCU\Environment' /v "$name" /t REG_SZ /d "$temp_windows" /f >/dev/null 2>&1
done
# No crash dialog of Wine's own: a crashing program ends, as in an unattended run.
"$wine64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
"$wineserver" -w
touch "$WINEPREFIX/.velmora-ready"
