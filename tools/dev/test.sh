#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite.
set -euo pipefail
# --help shows the comment above.
if [[ "${1:-}" == "--help" ]]; then sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0"; exit 0; fi
cd "$(dirname "$0")/../.."
tools/dev/install-deps.sh
tools/dev/build.sh default
# The soak test runs for minutes and stands apart: ctest --preset default -L soak.
ctest --preset default -LE soak -j "$(nproc)"
# Every fuzz target for a bounded time; a finding fails the run.
FUZZ_SECONDS="${FUZZ_SECONDS:-30}" tools/dev/fuzz.sh
# The unit suite under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded parts
# under ThreadSanitizer; a report fails the run.
tools/dev/sanitize.sh
