#!/usr/bin/env bash
# The Windows job: builds the Windows presets and tests the 64-bit one under Wine. Installs
# mingw-w64, Wine, Xvfb, openbox and a zh_CN.GBK locale (Wine's code page 936), builds the
# third-party libraries for Windows (tools/dev/windows-deps.sh), builds windows-x64 and
# windows-x86 (compile and link only: 32-bit programs cannot run on these machines) and checks
# both install trees' imports (tools/dev/windows-imports.sh). Then, under wine64 on a virtual
# display with a window manager: the unit suite, the end-to-end programs, a headless start of
# "VelmoraGame.exe -q 123" to its first frame and a normal quit, and the sample session of
# tools/dev/run.sh played by the Windows build, with a screenshot. Each step prints how long
# it took; any failure fails the job. VELMORA_WINDOWS_X86=0 leaves out the 32-bit libraries
# and build. Arguments are passed on to ctest (both suites).
#   tools/dev/windows-test.sh [ctest arguments...]
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."
source_dir="$PWD"

source tools/dev/timed.sh

build_x86="${VELMORA_WINDOWS_X86:-1}"
packages=(
  cmake ninja-build pkg-config ccache googletest dpkg-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  wine64 xvfb xauth x11-utils openbox lldb locales python3 imagemagick xdotool
)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
install_missing() {
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
if [ ${#missing[@]} -gt 0 ]; then timed "apt install" install_missing; fi
# Wine takes its code page from the locale: GBK gives the "A" functions code page 936, as on
# a Chinese Windows (tools/dev/wine-run.sh uses it when it is there).
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.gbk'; then
  timed "zh_CN.GBK locale" $sudo localedef -i zh_CN -f GBK zh_CN.GBK
fi

triplets=(x86_64-w64-mingw32)
[ "$build_x86" != 0 ] && triplets+=(i686-w64-mingw32)
timed "libraries" tools/dev/windows-deps.sh "${triplets[@]}"
timed "windows-x64 build" tools/dev/build.sh windows-x64
timed "windows-x64 imports" tools/dev/windows-imports.sh build-windows-x64/bin x86-64
if [ "$build_x86" != 0 ]; then
  timed "windows-x86 build" tools/dev/build.sh windows-x86
  timed "windows-x86 imports" tools/dev/windows-imports.sh build-windows-x86/bin i386
fi

# A virtual display with a window manager for the windows the tests make, unless a display
# is given. Wine's own prefix is prepared once, before the tests start in parallel.
started=()
game_dir=""
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${WINEPREFIX:-}" ]; then /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
  [ -n "$game_dir" ] && rm -rf "$game_dir"
  return 0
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
timed "Wine prefix" tools/dev/wine-prefix.sh

# The unit suite and the end-to-end programs, one Wine start per test program. A program that
# hangs under Wine ends at the time limit; the later steps run either way. The crash program
# writes whole-process dumps, which Wine makes slowly on a busy machine: up to 300 s was seen.
failed=0
timed "unit suite under Wine" ctest --preset windows-x64 -L unit -j 2 --timeout 600 "$@" ||
  failed=1
timed "end-to-end programs under Wine" ctest --preset windows-x64 -L e2e --timeout 900 "$@" ||
  failed=1

# The game itself: a headless start in a copy of the install tree, which quits by itself.
headless_start() {
  game_dir="$(mktemp -d)"
  cp -r build-windows-x64/bin/. "$game_dir"
  rm -rf "$game_dir/Log"
  local status=0
  (
    cd "$game_dir"
    VELMORA_HEADLESS=1 VELMORA_QUIT_AFTER_MS=15000 timeout 120 \
      "$source_dir/tools/dev/wine-run.sh" "$game_dir" ./VelmoraGame.exe -q 123
  ) >"$game_dir/run.txt" 2>&1 || status=$?
  if [ "$status" -eq 0 ] && grep -q "First frame presented" "$game_dir/Log/trace.txt" 2>/dev/null
  then
    echo "VelmoraGame.exe -q 123 under Wine: first frame presented, quit with exit code 0"
    return 0
  fi
  echo "VelmoraGame.exe -q 123 under Wine ended with exit code $status:"
  cat "$game_dir/run.txt"
  cat "$game_dir/Log/trace.txt" 2>/dev/null || true
  return 1
}
timed "headless start under Wine" headless_start || failed=1

# The sample session of run.sh played by the Windows build, on a virtual display of its own:
# the Wine processes of the steps before have ended, so that it starts on that display.
/usr/lib/wine/wineserver -w 2>/dev/null || true
timed "sample session under Wine" env -u DISPLAY tools/dev/run.sh --windows || failed=1
exit "$failed"
