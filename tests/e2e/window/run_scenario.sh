#!/usr/bin/env bash
# Runs the window test client on the X display of the caller (xvfb-run) and drives it with
# xdotool. Usage: run_scenario.sh <client> <output directory> <scenario>
# Writes client.log (the client's messages) and, by scenario, screen.ppm and geometry.txt.
set -u
client="$1"
out="$2"
scenario="$3"

"$client" "$scenario" >"$out/client.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT

# The client says "ready <client x> <client y>" once its window is shown.
for _ in $(seq 1 100); do
  grep -q '^ready ' "$out/client.log" && break
  sleep 0.1
done
grep -q '^ready ' "$out/client.log" || { echo "client not ready"; exit 1; }
sleep 0.5

window_id() { xdotool search --classname VelmoraWindowTest | head -n 1; }
# The outer window's place as X sees it: "x y".
geometry() {
  xwininfo -id "$(window_id)" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}

case "$scenario" in
  shape)
    import -window root -depth 8 "ppm:$out/screen.ppm"
    ;;
  drag)
    # Press on the frame's top band, move in steps, release.
    xdotool mousemove 200 110
    sleep 0.2
    xdotool mousedown 1
    for step in 1 2 3 4 5; do
      xdotool mousemove $((200 + step * 20)) $((110 + step * 10))
      sleep 0.1
    done
    xdotool mouseup 1
    sleep 0.5
    geometry >"$out/geometry.txt"
    ;;
  hotkey)
    xdotool key F10
    sleep 0.5
    geometry >"$out/geometry-hidden.txt" 2>/dev/null
    xdotool key F10
    sleep 0.5
    ;;
  key)
    xdotool key a
    sleep 0.2
    xdotool key shift+b
    sleep 0.2
    xdotool key alt+x
    sleep 0.2
    # A character outside ASCII: typed text, GBK bytes. xdotool types it by remapping a spare
    # key for a moment; when the key event overtakes the remapping at the client, nothing is
    # typed, so it tries again until the character has arrived.
    for _ in 1 2 3; do
      xdotool type '中'
      sleep 0.5
      grep -q '^char 0xd0' "$out/client.log" && break
    done
    ;;
  modes)
    ;;
  *)
    echo "unknown scenario $scenario"
    exit 1
    ;;
esac
exit 0
