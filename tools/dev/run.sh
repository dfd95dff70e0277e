#!/usr/bin/env bash
# Installs what is needed, builds, and plays a sample session: the development game server on
# the loopback address and the client on a copy of the sample install tree (build/session),
# started with a launcher command line. Without a display it runs under a virtual X display
# for VELMORA_RUN_SECONDS seconds (default 20), saves a screenshot and ends by itself.
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."
source_dir="$PWD"
tools/dev/install-deps.sh
tools/dev/build.sh default

# A copy, so that the session's settings, trace and screenshots leave build/bin as built.
session="$source_dir/build/session"
rm -rf "$session"
cp -a build/bin "$session"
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

cd "$session"
status=0
if [ -z "${DISPLAY:-}" ]; then
  seconds="${VELMORA_RUN_SECONDS:-20}"
  screenshot="$session/Screenshots/session.png"
  echo "No DISPLAY: running under a virtual X display (xvfb-run) for ${seconds} s."
  export VELMORA_QUIT_AFTER_MS=$((seconds * 1000))
  export SESSION_SECONDS="$seconds" SCREENSHOT="$screenshot"
  # The game in the background; the cursor over the map and a picture of the screen shortly
  # before the game ends by itself.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    ./VelmoraGame.exe -q 123 & game=$!
    sleep $((SESSION_SECONDS - 3))
    xdotool mousemove 480 400 2>/dev/null || true
    sleep 1
    mkdir -p "$(dirname "$SCREENSHOT")"
    import -window root "$SCREENSHOT" 2>/dev/null || echo "No screenshot could be taken." >&2
    wait "$game"' || status=$?
  [ -f "$screenshot" ] && echo "Screenshot of the session: $screenshot"
else
  ./VelmoraGame.exe -q 123 || status=$?
fi
echo "VelmoraGame.exe ended with exit code ${status}. Trace: $session/Log/trace.txt"
tail -n 30 Log/trace.txt 2>/dev/null || true
echo "Last messages of the game server:"
tail -n 8 devserver.log 2>/dev/null || true
exit "$status"
