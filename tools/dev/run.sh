#!/usr/bin/env bash
# Installs what is needed, builds what the session needs (not the test programs) and plays a
# sample session: the development game server on the loopback address and the client on a
# copy of the sample install tree (build/session), started with a launcher command line.
# Without a display it runs under a virtual X display for VELMORA_RUN_SECONDS seconds
# (default 20), saves a screenshot, checks that the game area shows a drawn map and ends by
# itself.
#   tools/dev/run.sh [--windows]
# --windows plays the session with the Windows build (build-windows-x64; its third-party
# libraries come from tools/dev/windows-test.sh) under Wine, beside the Linux game server, in
# build/session-windows (default 30 s: Wine starts slower).
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."
source_dir="$PWD"
windows=0
[[ "${1:-}" == "--windows" ]] && windows=1
tools/dev/install-deps.sh

# Only what the session needs (the target velmora_session: the executable, the stand-ins, the
# tools and the sample data), not the test programs; ninja's status shows how far it is.
build_session() {
  echo "Building the client, its stand-ins, the tools and the sample data ($1)."
  cmake --preset "$1" >/dev/null
  NINJA_STATUS="[%p %f/%t] " cmake --build --preset "$1" --target velmora_session
}
build_session default

# A copy, so that the session's settings, trace and screenshots leave the install tree as built.
session="$source_dir/build/session"
install_tree=build/bin
game=(./VelmoraGame.exe)
default_seconds=20
if [ "$windows" = 1 ]; then
  build_session windows-x64
  session="$source_dir/build/session-windows"
  install_tree=build-windows-x64/bin
  game=("$source_dir/tools/dev/wine-run.sh" "$session" ./VelmoraGame.exe)
  default_seconds=30
fi
rm -rf "$session"
cp -a "$install_tree" "$session"
rm -rf "$session/Log" "$session/Screenshots"
mkdir -p "$session/Log"

server_pid=""
stop_server() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap stop_server EXIT

build/tools/velmora-devserver --port 0 --port-file "$session/devserver.port" \
  --log "$session/devserver.log" --accept-timeout-ms 120000 >/dev/null &
server_pid=$!
for _ in $(seq 100); do
  [ -s "$session/devserver.port" ] && break
  sleep 0.1
done
port="$(cat "$session/devserver.port" 2>/dev/null || true)"
if [ -z "$port" ]; then
  echo "The development game server did not start; see $session/devserver.log" >&2
  exit 1
fi
# config.ini holds the section Option only, so the keys can follow it.
printf 'GameServer=127.0.0.1\nGamePort=%s\n' "$port" >>"$session/config.ini"
echo "Development game server on 127.0.0.1:$port (log: $session/devserver.log)."

# Whether the screenshot shows a drawn map: the game centres its window on the 1280x1024
# screen, so the middle 700x500 of the screen lies inside the 800x600 game area, which shows
# the map's tiles, things and chat lines in a dozen colours or more where an empty or black
# area has one or two.
check_screenshot() {
  local colours
  colours="$(convert "$screenshot" -gravity center -crop 700x500+0+0 -format %k info:)"
  echo "The game area of the screenshot has $colours colours."
  [ "$colours" -ge 8 ]
}

cd "$session"
status=0
if [ -z "${DISPLAY:-}" ]; then
  seconds="${VELMORA_RUN_SECONDS:-$default_seconds}"
  screenshot="$session/Screenshots/session.png"
  echo "No DISPLAY: running under a virtual X display (xvfb-run) for ${seconds} s."
  export VELMORA_QUIT_AFTER_MS=$((seconds * 1000))
  export SESSION_SECONDS="$seconds" SCREENSHOT="$screenshot"
  # The game in the background; the cursor over the map and a picture of the screen shortly
  # before the game ends by itself.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$@" -q 123 & game=$!
    sleep $((SESSION_SECONDS - 3))
    xdotool mousemove 480 400 2>/dev/null || true
    sleep 1
    mkdir -p "$(dirname "$SCREENSHOT")"
    import -window root "$SCREENSHOT" 2>/dev/null || echo "No screenshot could be taken." >&2
    wait "$game"' session "${game[@]}" || status=$?
else
  "${game[@]}" -q 123 || status=$?
fi
echo "VelmoraGame.exe ended with exit code ${status}. Trace: $session/Log/trace.txt"
if [ -n "${screenshot:-}" ] && [ "$status" -eq 0 ]; then
  if [ -f "$screenshot" ]; then
    echo "Screenshot of the session: $screenshot"
    check_screenshot || status=1
  else
    status=1
  fi
fi
tail -n 30 Log/trace.txt 2>/dev/null || true
echo "Last messages of the game server:"
tail -n 8 devserver.log 2>/dev/null || true
# The session includes the server's map change: two maps loaded.
if [ "$status" -eq 0 ] && [ -n "${screenshot:-}" ]; then
  loads="$(grep -ac '载入地图耗时' Log/trace.txt || true)"
  echo "Maps loaded: $loads"
  [ "$loads" -ge 2 ] || status=1
fi
exit "$status"
