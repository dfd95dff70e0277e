#!/usr/bin/env bash
# Builds the Windows presets and tests the 64-bit one under Wine: installs mingw-w64, Wine,
# Xvfb and openbox, builds the third-party libraries for Windows (tools/dev/windows-deps.sh),
# builds windows-x86 (compile and link only: 32-bit programs cannot run on these machines)
# and windows-x64, runs the unit suite of windows-x64 under wine64 on a virtual display with
# a window manager, then starts the game headless ("VelmoraGame.exe -q 123") under Wine until
# it has loaded its scripts. Each step prints how long it took. VELMORA_WINDOWS_X86=0 leaves
# out the 32-bit libraries and build.
#   tools/dev/windows-test.sh [ctest arguments...]
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."
source_dir="$PWD"

# Runs a step and says how long it took.
timed() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "windows-test: $name took $((SECONDS - start)) s"
  return "$status"
}

build_x86="${VELMORA_WINDOWS_X86:-1}"
packages=(
  cmake ninja-build pkg-config googletest dpkg-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  wine64 xvfb xauth x11-utils openbox lldb
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
install_missing() {
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
if [ ${#missing[@]} -gt 0 ]; then timed "apt install" install_missing; fi

triplets=(x86_64-w64-mingw32)
[ "$build_x86" != 0 ] && triplets+=(i686-w64-mingw32)
timed "libraries" tools/dev/windows-deps.sh "${triplets[@]}"
timed "windows-x64 build" tools/dev/build.sh windows-x64
if [ "$build_x86" != 0 ]; then timed "windows-x86 build" tools/dev/build.sh windows-x86; fi

# A virtual display with a window manager for the windows the tests make, unless a display
# is given. Wine's own prefix is prepared once, before the tests start in parallel.
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${WINEPREFIX:-}" ]; then /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  started+=($!)
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  started+=($!)
fi
export WINEPREFIX="${WINEPREFIX:-$HOME/.velmora-wine64}"
tools/dev/wine-prefix.sh

# The unit suite, one Wine start per test program. A program that hangs under Wine ends at
# the time limit; the game is started either way.
failed=0
timed "unit suite under Wine" ctest --preset windows-x64 -L unit -j 2 --timeout 300 "$@" ||
  failed=1

# The game itself: a headless start in a copy of the install tree, which ends by itself.
game_dir="$(mktemp -d)"
trap 'cleanup; rm -rf "$game_dir"' EXIT
cp -r build-windows-x64/bin/. "$game_dir"
rm -rf "$game_dir/Log"
echo "Starting VelmoraGame.exe -q 123 under Wine (headless)"
(
  cd "$game_dir"
  VELMORA_HEADLESS=1 VELMORA_QUIT_AFTER_MS=15000 timeout 120 \
    "$source_dir/tools/dev/wine-run.sh" "$game_dir" ./VelmoraGame.exe -q 123
) >"$game_dir/run.txt" 2>&1 || true
if grep -q "Finish load all script" "$game_dir/Log/trace.txt" 2>/dev/null; then
  echo "VelmoraGame.exe under Wine: Finish load all script"
else
  echo "VelmoraGame.exe under Wine did not load its scripts:"
  cat "$game_dir/run.txt"
  cat "$game_dir/Log/trace.txt" 2>/dev/null || true
  failed=1
fi
exit "$failed"
