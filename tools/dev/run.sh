#!/usr/bin/env bash
# Installs what is needed, builds, and starts the client on the sample install tree
# (build/bin) with a launcher command line. Without a display it runs under a virtual X
# display for a while and then ends by itself.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/dev/install-deps.sh
tools/dev/build.sh default

cd build/bin
if [ -z "${DISPLAY:-}" ]; then
  seconds="${VELMORA_RUN_SECONDS:-10}"
  echo "No DISPLAY: running under a virtual X display (xvfb-run) for ${seconds} s."
  export VELMORA_QUIT_AFTER_MS="${VELMORA_QUIT_AFTER_MS:-$((seconds * 1000))}"
  status=0
  xvfb-run -a -s "-screen 0 1280x1024x24" ./VelmoraGame.exe -q 123 || status=$?
else
  status=0
  ./VelmoraGame.exe -q 123 || status=$?
fi
echo "VelmoraGame.exe ended with exit code ${status}. Trace: $(pwd)/Log/trace.txt"
tail -n 40 Log/trace.txt 2>/dev/null || true
exit "$status"
