#!/usr/bin/env bash
# Configures and builds one preset (default: "default", into build/).
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."
preset="${1:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
